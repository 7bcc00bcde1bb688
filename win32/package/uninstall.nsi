; The uninstaller of the ORVEX converter, installed as uninstall.exe beside both
; programs: a program of its own rather than NSIS's built-in uninstaller, whose
; start returns before the work is done and which takes any folder it is given.
; makensis -DVERSION=... -DPRODUCT=... -DPUBLISHER=... -DCOPYRIGHT=... -DRUNNING_MUTEX=...
;          -DSTAGE=<folder with orvex.ico> -DOUTFILE=<uninstall.exe> uninstall.nsi
;
; uninstall.exe [/S] [/LOG=file] [_?=folder]
; Started in the installation's folder (as the uninstall entry starts it), it copies
; itself into a temporary folder, starts the copy with _?= that folder, waits for
; it and ends with its status. With _?= it removes the installation in that folder,
; which must be the one recorded in the registry (or, with none recorded, hold the
; programs); else it changes nothing and ends with status 4.
!include "common.nsh"

!include "MUI2.nsh"

Name "${PRODUCT}"
Caption "${PRODUCT}: odinstalowanie"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ORVEX"
ShowInstDetails show

!insertmacro VersionInformation "Deinstalator programu ${PRODUCT}"

!define MUI_ICON "${STAGE}\orvex.ico"
!define MUI_CUSTOMFUNCTION_ABORT LogCancelled
!define MUI_WELCOMEPAGE_TITLE "Odinstalowanie programu ${PRODUCT}"
!define MUI_WELCOMEPAGE_TEXT "Z folderu $INSTDIR zostaną usunięte oba programy, plik CZYTAJ.txt \
  i ten deinstalator, a także skróty w menu Start i na pulpicie oraz wpis na liście programów.$\r$\n$\r$\n\
  Dane programu ORVEX nie są zmieniane.$\r$\n$\r$\nKliknij Odinstaluj, aby kontynuować."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW UninstallButton
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "Odinstalowywanie"
!define MUI_PAGE_HEADER_SUBTEXT "Proszę czekać: program ${PRODUCT} jest usuwany."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Odinstalowanie zakończone"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Program ${PRODUCT} został usunięty z komputera."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Odinstalowanie przerwane"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Program ${PRODUCT} nie został usunięty."
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

Function UninstallButton
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:&Odinstaluj"
FunctionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext all
  Call ReadCommandLine
  ${Log} "${PRODUCT} ${VERSION}, deinstalator $EXEPATH: $Arguments"
  ${HasSwitch} "/?" $0
  ${If} $0 = 1
    Push "${PRODUCT} ${VERSION}: deinstalator$\r$\n$\r$\n\
uninstall.exe [/S] [/LOG=plik] [_?=folder]$\r$\n  \
/S         bez okien i pytań; kończy się, gdy wszystko jest usunięte$\r$\n  \
_?=folder  usuwa instalację z tego folderu (tylko zapisaną w rejestrze): ostatni$\r$\n             \
w wierszu, bez cudzysłowu, albo w cudzysłowie: $\"_?=C:\Program Files\ORVEX$\"$\r$\n${HELP_STATUS}"
    Call ShowHelp
    SetErrorLevel 0
    Quit
  ${EndIf}

  ; The folder to remove: the one of _?=, else this program's own.
  Push "_?="
  Push rest
  Call FindArgument
  Pop $1
  Pop $0
  ${If} $1 == ""
    StrCpy $0 $EXEDIR
  ${ElseIf} $1 == last
    Push "_?="
    Push $0
    Call RefuseSwitchAfter
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "(pusty)"
  ${EndIf}
  !insertmacro FullPath "$0\." $INSTDIR
  !insertmacro LongPath $INSTDIR

  ; Only the installation is removed: the folder recorded in the registry, or with
  ; none recorded (an entry removed by hand), a folder that holds the programs.
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
    !insertmacro SameFolder $1 $INSTDIR $2
    ${If} $2 = 0
      ${Fail} ${STATUS_COMMAND_LINE} "Folder $\"$0$\" nie jest instalacją programu ${PRODUCT}: \
        program jest zainstalowany w folderze $\"$1$\".$\r$\n$\r$\nNic nie zostało zmienione."
    ${EndIf}
  ${ElseIfNot} ${FileExists} "$INSTDIR\orvex-workbench.exe"
  ${AndIfNot} ${FileExists} "$INSTDIR\orvex-convert.exe"
    ${Fail} ${STATUS_COMMAND_LINE} "W folderze $\"$0$\" nie ma programu ${PRODUCT}.$\r$\n$\r$\nNic nie zostało zmienione."
  ${EndIf}

  ; Started in that folder: the work is done by a copy outside it, which can remove
  ; this file and the folder; this one waits and hands on its status.
  !insertmacro SameFolder $INSTDIR $EXEDIR $2
  ${If} $2 = 1
    InitPluginsDir
    System::Call 'kernel32::CopyFileW(w "$EXEPATH", w "$PLUGINSDIR\orvex-uninstall.exe", i 0) i .r2'
    ${If} $2 = 0
      ${Fail} ${STATUS_RUNNING} "Nie można skopiować deinstalatora do folderu tymczasowego $PLUGINSDIR.$\r$\n$\r$\nNic nie zostało zmienione."
    ${EndIf}
    StrCpy $2 '"$PLUGINSDIR\orvex-uninstall.exe"'
    ${If} ${Silent}
      StrCpy $2 "$2 /S"
    ${EndIf}
    ${If} $LogFile != ""
      StrCpy $2 '$2 "/LOG=$LogFile"'
    ${EndIf}
    ClearErrors
    ExecWait '$2 "_?=$INSTDIR"' $3
    ${If} ${Errors}
      ${Fail} ${STATUS_RUNNING} "Nie można uruchomić kopii deinstalatora $PLUGINSDIR\orvex-uninstall.exe.$\r$\n$\r$\nNic nie zostało zmienione."
    ${EndIf}
    ${If} $3 = 0
      Call LeaveFolder
    ${EndIf}
    ${Log} "Status $3."
    SetErrorLevel $3
    Quit
  ${EndIf}
  Call WaitForPrograms
FunctionEnd

; The copy removed everything but this file, which it cannot while this runs.
; Windows lets a running program be renamed on its drive, never moved to another:
; it goes into the temporary folder when that is on the same drive, else it takes
; a name in its folder that no installation has; either way the deletion queued
; for the next restart is of that name only, which a later installation cannot
; have. Where it cannot be renamed at all (Wine), its own name and the folder are
; queued; the setup program forgets those before it writes into the folder again.
Function LeaveFolder
  System::Call 'kernel32::MoveFileExW(w "$EXEPATH", w "$PLUGINSDIR\uninstall-done.exe", i 0) i .r2'
  ${If} $2 <> 0
    Delete /REBOOTOK "$PLUGINSDIR\uninstall-done.exe"
    RMDir "$INSTDIR"
    Return
  ${EndIf}
  System::Call 'kernel32::GetTickCount() i .r2'
  StrCpy $2 "$INSTDIR\~orvex-usuniety-$2.tmp"
  System::Call 'kernel32::MoveFileExW(w "$EXEPATH", w "$2", i 0) i .r4'
  ${If} $4 = 0
    StrCpy $2 $EXEPATH
  ${EndIf}
  Delete /REBOOTOK "$2"
  RMDir /REBOOTOK "$INSTDIR"
  ${Log} "Plik $2 i folder $INSTDIR zostaną usunięte przy ponownym uruchomieniu komputera."
FunctionEnd

Section "Usuń"
  ; Once more: a program may have been started while the page was open.
  Call WaitForPrograms
  ; The programs first: one that cannot be removed (started meanwhile) ends the
  ; uninstall with its entry and shortcuts in place, so that it can be run again.
  ClearErrors
  Delete "$INSTDIR\orvex-workbench.exe"
  Delete "$INSTDIR\orvex-convert.exe"
  ${If} ${Errors}
    ${Fail} ${STATUS_RUNNING} "Nie można usunąć programu ${PRODUCT} z folderu $INSTDIR: jest uruchomiony. Zamknij go i odinstaluj ponownie."
  ${EndIf}
  Delete "$INSTDIR\CZYTAJ.txt"
  Delete "${STARTMENU}\${PRODUCT}.lnk"
  Delete "${STARTMENU}\CZYTAJ.txt.lnk"
  RMDir "${STARTMENU}"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Removed here when this program runs from elsewhere; else by itself once its
  ; copy has ended (.onInit).
  Delete "$INSTDIR\uninstall.exe"
  ; Out of the folder, which cannot be removed while it is this program's current one.
  SetOutPath "$TEMP"
  RMDir "$INSTDIR"
  ${Log} "Usunięto program ${PRODUCT} z folderu $INSTDIR."
SectionEnd

Function .onInstSuccess
  ${Log} "Status 0."
FunctionEnd

Function LogCancelled
  ${Log} "Anulowane przez użytkownika.$\r$\nStatus 1."
FunctionEnd

; The installer of the ORVEX converter for Windows: both programs, the read-me and
; the uninstaller (uninstall.nsi, made first) in Program Files, a Start-menu folder
; with the window and the read-me, a desktop shortcut when asked for.
; makensis -DVERSION=x.y.z -DPRODUCT=... -DPUBLISHER=... -DCOPYRIGHT=... -DRUNNING_MUTEX=...
;          -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> orvex.nsi
; scripts/package-windows passes the texts of the build's orvex_version.h.
; The switches and exit statuses are those of /? (HELP_STATUS in common.nsh).
!include "common.nsh"

!include "MUI2.nsh"
!include "WinVer.nsh"

; Where the shortcuts start the window: the user's own Documents, so that a relative
; folder typed in a box never lands among the program's files.
!define WORKING_FOLDER "%USERPROFILE%\Documents"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ORVEX"
; A file that cannot be replaced (its program started meanwhile) is never skipped:
; the installation ends and the files that were there are put back.
AllowSkipFiles off

!insertmacro VersionInformation "Instalator programu ${PRODUCT}"

!define MUI_ICON "${STAGE}\orvex.ico"
!define MUI_CUSTOMFUNCTION_ABORT LogCancelled
!insertmacro MUI_PAGE_WELCOME
; An upgrade goes into the folder of the earlier installation, without asking again.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckChosenFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsSignedInUser
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Utwórz skrót na &pulpicie"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CreateDesktopShortcut
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "Polish"

Var PreviousFolder
Var PreviousVersion
Var Backup  ; the files that were there, until every new one is written

Function .onInit
  SetRegView 64
  SetShellVarContext all
  Call ReadCommandLine
  ${Log} "${PRODUCT} ${VERSION}, instalator: $Arguments"
  ${HasSwitch} "/?" $0
  ${If} $0 = 1
    Push "${PRODUCT} ${VERSION}: instalator$\r$\n$\r$\n\
orvex-${VERSION}-setup.exe [/S] [/FORCE] [/LOG=plik] [/D=folder]$\r$\n  \
/S         bez okien i pytań$\r$\n  \
/D=folder  folder pierwszej instalacji (uaktualnienie idzie do folderu poprzedniej): ostatni$\r$\n             \
w wierszu, bez cudzysłowu, albo w cudzysłowie: $\"/D=C:\Programy\ORVEX Biuro$\"$\r$\n  \
/FORCE     instaluje też starszą wersję w miejsce nowszej$\r$\n${HELP_STATUS}"
    Call ShowHelp
    SetErrorLevel 0
    Quit
  ${EndIf}
  ${IfNot} ${AtLeastBuild} 18362
    ${Fail} ${STATUS_OLD_WINDOWS} "Program ${PRODUCT} wymaga systemu Windows 10 w wersji 1903 (aktualizacja z maja 2019 r.) \
      lub nowszego albo systemu Windows 11.$\r$\n$\r$\nInstalacja została przerwana; nic nie zostało zmienione."
  ${EndIf}
  Call ReadFolderArgument
  ; An earlier installation: this one replaces it in its folder, unless it is newer.
  ReadRegStr $PreviousFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $PreviousVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $PreviousFolder != ""
  ${AndIf} ${FileExists} "$PreviousFolder\*.*"
    StrCpy $INSTDIR $PreviousFolder
    ${VersionCompare} $PreviousVersion ${VERSION} $0
    ${HasSwitch} "/FORCE" $1
    ${If} $0 = 1
    ${AndIf} $1 = 0
      ${Fail} ${STATUS_DOWNGRADE} "W folderze $PreviousFolder jest zainstalowana nowsza wersja $PreviousVersion programu ${PRODUCT}; \
        ta instalacja (wersja ${VERSION}) zastąpiłaby ją starszą.$\r$\n$\r$\nNic nie zostało zmienione. \
        Starszą wersję instaluje tylko polecenie z przełącznikiem /FORCE."
    ${EndIf}
  ${Else}
    StrCpy $PreviousFolder ""
  ${EndIf}
  Call WaitForPrograms
FunctionEnd

; /D=: the installation's folder, checked before anything is changed. NSIS itself
; reads it only last on the line and unquoted; the quoted forms are read here.
Function ReadFolderArgument
  Push "/D="
  Push rest
  Call FindArgument
  Pop $1
  Pop $0
  ${If} $1 == ""
    Return
  ${EndIf}
  ${If} $1 == last
    Push "/D="
    Push $0
    Call RefuseSwitchAfter
  ${EndIf}
  Push $0
  Call FolderProblem
  Pop $2
  ${If} $2 != ""
    ${Fail} ${STATUS_COMMAND_LINE} "Nie można instalować w folderze $\"$0$\": $2.$\r$\n$\r$\nNic nie zostało zmienione."
  ${EndIf}
  !insertmacro FullPath "$0\." $INSTDIR
FunctionEnd

Function SkipFolderOnUpgrade
  ${If} $PreviousFolder != ""
    Abort
  ${EndIf}
FunctionEnd

Function CheckChosenFolder
  Push $INSTDIR
  Call FolderProblem
  Pop $0
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "Nie można instalować w folderze $\"$INSTDIR$\": $0."
    Abort
  ${EndIf}
FunctionEnd

; The window started from the finish page runs as the signed-in user, through the
; shell, which opens the Start-menu shortcut: a child of this installer would have
; the administrator's rights and not see the user's mapped network drives, and the
; shortcut starts it in the user's Documents.
Function RunAsSignedInUser
  Exec '"$WINDIR\explorer.exe" "${STARTMENU}\${PRODUCT}.lnk"'
FunctionEnd

Function CreateDesktopShortcut
  StrCpy $OUTDIR "${WORKING_FOLDER}"
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\orvex-workbench.exe"
FunctionEnd

!macro BackUpFile FILE
  ${If} ${FileExists} "$INSTDIR\${FILE}"
    System::Call 'kernel32::CopyFileW(w "$INSTDIR\${FILE}", w "$Backup\${FILE}", i 1) i .r0'
    ${If} $0 = 0
      StrCpy $Backup ""
      ${Fail} ${STATUS_RUNNING} "Nie można zachować kopii pliku $INSTDIR\${FILE} przed jego zastąpieniem.$\r$\n$\r$\nNic nie zostało zmienione."
    ${EndIf}
  ${EndIf}
!macroend
!macro InstallFile FILE
  File "${STAGE}\${FILE}"
!macroend
!macro RestoreFile FILE
  ${If} ${FileExists} "$Backup\${FILE}"
    System::Call 'kernel32::CopyFileW(w "$Backup\${FILE}", w "$INSTDIR\${FILE}", i 0)'
  ${Else}
    Delete "$INSTDIR\${FILE}"
  ${EndIf}
!macroend

Section "ORVEX"
  ; Once more: a program may have been started while the pages were open.
  Call WaitForPrograms
  InitPluginsDir
  StrCpy $Backup "$PLUGINSDIR\poprzednie"
  CreateDirectory "$Backup"
  !insertmacro ForEachInstalledFile BackUpFile
  ; Every file is replaced, or the installation ends (AllowSkipFiles off) and
  ; .onInstFailed puts back the files that were there.
  SetOutPath "$INSTDIR"
  !insertmacro ForEachInstalledFile InstallFile

  ; The first version's shortcut stood in the Start menu itself.
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  CreateDirectory "${STARTMENU}"
  CreateShortcut "${STARTMENU}\CZYTAJ.txt.lnk" "$INSTDIR\CZYTAJ.txt"
  ; The working folder of a shortcut is $OUTDIR, set here without creating it:
  ; the shell expands it for each user.
  StrCpy $OUTDIR "${WORKING_FOLDER}"
  CreateShortcut "${STARTMENU}\${PRODUCT}.lnk" "$INSTDIR\orvex-workbench.exe"
  SetOutPath "$INSTDIR"

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\CZYTAJ.txt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvex-workbench.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  ; The uninstaller waits for its own work whatever way it is started (uninstall.nsi).
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} $PreviousFolder != ""
    ${Log} "Uaktualniono wersję $PreviousVersion do ${VERSION} w folderze $INSTDIR."
  ${Else}
    ${Log} "Zainstalowano wersję ${VERSION} w folderze $INSTDIR."
  ${EndIf}
SectionEnd

Function .onInstSuccess
  ${Log} "Status 0."
FunctionEnd

; A file could not be written: the ones written before it give way to the files
; that were there, and a first installation leaves no folder behind.
Function .onInstFailed
  ${If} $Backup != ""
    !insertmacro ForEachInstalledFile RestoreFile
    RMDir "$INSTDIR"
  ${EndIf}
  ${Log} "Nie można zapisać pliku w folderze $INSTDIR; przywrócono pliki, które tam były.$\r$\nStatus 2."
FunctionEnd

Function LogCancelled
  ${Log} "Anulowane przez użytkownika.$\r$\nStatus 1."
FunctionEnd

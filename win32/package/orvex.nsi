; The installer of the ORVEX converter for Windows: both programs and the read-me in
; Program Files, a Start-menu folder with the window and the read-me, a desktop
; shortcut when asked for, and an uninstaller.
; makensis -DVERSION=x.y.z -DPRODUCT=... -DPUBLISHER=... -DCOPYRIGHT=... -DRUNNING_MUTEX=...
;          -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> orvex.nsi
; scripts/package-windows passes the texts of the build's orvex_version.h.
;
; Exit status (silent or not): 0 installed or removed; 1 cancelled by the user;
; 2 a program of the product runs (or a file of it could not be replaced), nothing
; changed; 3 Windows older than 10 version 1903, nothing changed.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVEX-konwersja"
!define STARTMENU "$SMPROGRAMS\${PRODUCT}"
; Where the shortcuts start the window: the user's own Documents, so that a relative
; folder typed in a box never lands among the program's files.
!define WORKING_FOLDER "%USERPROFILE%\Documents"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ORVEX"
RequestExecutionLevel admin
; A file that cannot be replaced (its program started meanwhile) is never skipped:
; the installation ends instead of leaving the old file in place.
AllowSkipFiles off

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1045 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1045 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1045 "FileDescription" "Instalator programu ${PRODUCT}"
VIAddVersionKey /LANG=1045 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1045 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${STAGE}\orvex.ico"
!define MUI_UNICON "${STAGE}\orvex.ico"
!insertmacro MUI_PAGE_WELCOME
; An upgrade goes into the folder of the earlier installation, without asking again.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsSignedInUser
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Utwórz skrót na &pulpicie"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION CreateDesktopShortcut
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

!define SYNCHRONIZE 0x00100000
!define ERROR_ACCESS_DENIED 5

Var PreviousFolder

; Pushes 1 when either program runs, else 0: while they run they hold the named
; mutex; one that exists but may not be opened is held by a program too.
!macro DefineProgramRunning un
Function ${un}ProgramRunning
  Push $0
  Push $1
  System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "Global\${RUNNING_MUTEX}") p.r0 ?e'
  Pop $1
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $0 1
  ${ElseIf} $1 = ${ERROR_ACCESS_DENIED}
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; Returns once neither program runs, asking the user to close them; "Anuluj", and
; every silent run that finds one, ends with status 2 before anything is changed.
Function ${un}WaitForPrograms
  Push $0
  ${Do}
    Call ${un}ProgramRunning
    Pop $0
    ${If} $0 = 0
      Pop $0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Program ${PRODUCT} jest uruchomiony: jego okno albo orvex-convert.exe w wierszu poleceń, \
      także u innego użytkownika tego komputera.$\r$\n$\r$\nZamknij program i ponów próbę. \
      Anulowanie kończy pracę bez żadnych zmian." /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro DefineProgramRunning ""
!insertmacro DefineProgramRunning "un."

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ${IfNot} ${AtLeastBuild} 18362
    MessageBox MB_OK|MB_ICONSTOP \
      "Program ${PRODUCT} wymaga systemu Windows 10 w wersji 1903 (aktualizacja z maja 2019 r.) \
      lub nowszego albo systemu Windows 11.$\r$\n$\r$\nInstalacja została przerwana; nic nie zostało zmienione." /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
  ; An earlier installation: this one replaces it in its folder.
  ReadRegStr $PreviousFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $PreviousFolder != ""
  ${AndIf} ${FileExists} "$PreviousFolder\*.*"
    StrCpy $INSTDIR $PreviousFolder
  ${Else}
    StrCpy $PreviousFolder ""
  ${EndIf}
  Call WaitForPrograms
FunctionEnd

Function SkipFolderOnUpgrade
  ${If} $PreviousFolder != ""
    Abort
  ${EndIf}
FunctionEnd

; The window started from the finish page runs as the signed-in user, through the
; shell: a child of this installer would have the administrator's rights and not
; see the user's mapped network drives.
Function RunAsSignedInUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\orvex-workbench.exe"'
FunctionEnd

Function CreateDesktopShortcut
  StrCpy $OUTDIR "${WORKING_FOLDER}"
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\orvex-workbench.exe"
FunctionEnd

Section "ORVEX"
  ; Once more: a program may have been started while the pages were open.
  Call WaitForPrograms
  ; Every file is replaced, or the installation ends (AllowSkipFiles off) and the
  ; uninstall entry still names the earlier version.
  SetOutPath "$INSTDIR"
  File "${STAGE}\orvex-workbench.exe"
  File "${STAGE}\orvex-convert.exe"
  File "${STAGE}\CZYTAJ.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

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
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.WaitForPrograms
FunctionEnd

Section "Uninstall"
  ; The programs first: one that cannot be removed (started meanwhile) ends the
  ; uninstall with its entry and shortcuts in place, so that it can be run again.
  ClearErrors
  Delete "$INSTDIR\orvex-workbench.exe"
  Delete "$INSTDIR\orvex-convert.exe"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP \
      "Nie można usunąć programu ${PRODUCT}: jest uruchomiony. Zamknij go i odinstaluj ponownie." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Delete "$INSTDIR\CZYTAJ.txt"
  Delete "${STARTMENU}\${PRODUCT}.lnk"
  Delete "${STARTMENU}\CZYTAJ.txt.lnk"
  RMDir "${STARTMENU}"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; Left in place when it runs from here (the waiting form _?= without a copy).
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd

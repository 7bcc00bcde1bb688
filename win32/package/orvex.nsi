; The installer of the ORVEX converter for Windows: both programs, the read-me and
; the uninstaller (uninstall.nsi, made first) in Program Files, a Start-menu folder
; with the window and the read-me, a desktop shortcut when asked for.
; makensis -DVERSION=x.y.z -DPRODUCT=... -DPUBLISHER=... -DCOPYRIGHT=... -DRUNNING_MUTEX=...
;          -DMSI_UPGRADE_CODE={...} -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> orvex.nsi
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
Var MsiProduct  ; the product code of the MSI's installation of the product, if any
Var MsiVersion
Var TopMadeFolder  ; the uppermost of the folders this run makes for the installation, if any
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
  ; An earlier installation, this program's or the MSI's: this one replaces it in
  ; its folder, unless it is newer.
  ReadRegStr $PreviousFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $PreviousVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${IfNot} ${FileExists} "$PreviousFolder\*.*"
    StrCpy $PreviousFolder ""
  ${EndIf}
  Call FindMsiInstallation
  ${If} $PreviousFolder != ""
    StrCpy $INSTDIR $PreviousFolder
    ${VersionCompare} $PreviousVersion ${VERSION} $0
    ${HasSwitch} "/FORCE" $1
    ${If} $0 = 1
    ${AndIf} $1 = 0
      ${Fail} ${STATUS_DOWNGRADE} "W folderze $PreviousFolder jest zainstalowana nowsza wersja $PreviousVersion programu ${PRODUCT}; \
        ta instalacja (wersja ${VERSION}) zastąpiłaby ją starszą.$\r$\n$\r$\nNic nie zostało zmienione. \
        Starszą wersję instaluje tylko polecenie z przełącznikiem /FORCE."
    ${EndIf}
  ${EndIf}
  Call WaitForPrograms
FunctionEnd

; The MSI's installation of the product, found by the MSI's UpgradeCode: it is
; removed before this one is written (the Section), so that one installation and
; one uninstall entry are left, and its version counts for the downgrade check.
; With no installation of this program's own, its folder is the one to install into.
Function FindMsiInstallation
  StrCpy $MsiProduct ""
  System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .r0) i .r1'
  ${If} $1 <> 0
    Return
  ${EndIf}
  StrCpy $MsiProduct $0
  System::Call 'msi::MsiGetProductInfoW(w r0, w "VersionString", w .r2, *i ${NSIS_MAX_STRLEN}) i .r1'
  ${IfThen} $1 <> 0 ${|} StrCpy $2 "" ${|}
  StrCpy $MsiVersion $2
  System::Call 'msi::MsiGetProductInfoW(w r0, w "InstallLocation", w .r3, *i ${NSIS_MAX_STRLEN}) i .r1'
  ${If} $1 <> 0
  ${OrIf} $3 == ""
    StrCpy $3 "$PROGRAMFILES64\ORVEX"
  ${EndIf}
  !insertmacro FullPath "$3\." $3
  ${If} $PreviousVersion == ""
    StrCpy $PreviousVersion $MsiVersion
  ${Else}
    ${VersionCompare} $MsiVersion $PreviousVersion $1
    ${IfThen} $1 = 1 ${|} StrCpy $PreviousVersion $MsiVersion ${|}
  ${EndIf}
  ${If} $PreviousFolder == ""
    StrCpy $PreviousFolder $3
  ${EndIf}
FunctionEnd

; The folders a first installation makes for $INSTDIR: the uppermost one that is
; not there yet, removed again (with the ones below it) when the installation fails.
Function FindFoldersToMake
  Push $0
  Push $1
  StrCpy $TopMadeFolder ""
  StrCpy $0 $INSTDIR
  ${Do}
    ${IfThen} ${FileExists} "$0\*.*" ${|} ${ExitDo} ${|}
    StrCpy $TopMadeFolder $0
    ${GetParent} $0 $1
    ${If} $1 == ""
    ${OrIf} $1 == $0
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $1
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd

; Removes the folders FindFoldersToMake found, from $INSTDIR up, each only when it
; is empty, and none while it is this program's current folder.
Function RemoveMadeFolders
  ${If} $TopMadeFolder == ""
    Return
  ${EndIf}
  SetOutPath "$TEMP"
  StrCpy $0 $INSTDIR
  ${Do}
    RMDir $0
    ${IfThen} $0 == $TopMadeFolder ${|} ${ExitDo} ${|}
    ${GetParent} $0 $1
    ${IfThen} $1 == "" ${|} ${ExitDo} ${|}
    ${IfThen} $1 == $0 ${|} ${ExitDo} ${|}
    StrCpy $0 $1
  ${Loop}
FunctionEnd

; The MSI's installation goes first, by Windows Installer itself (which rolls back
; a removal that fails): status 2 then, nothing changed.
Function RemoveMsiInstallation
  ${If} $MsiProduct == ""
    Return
  ${EndIf}
  ClearErrors
  ExecWait '"$SYSDIR\msiexec.exe" /x $MsiProduct /qn' $0
  ${If} ${Errors}
    StrCpy $0 "nie uruchomiono"
  ${EndIf}
  ${If} $0 != 0
    ${Fail} ${STATUS_RUNNING} "Nie można usunąć wersji $MsiVersion programu ${PRODUCT} zainstalowanej z pakietu MSI \
      (msiexec: $0).$\r$\n$\r$\nNic nie zostało zmienione."
  ${EndIf}
  ${Log} "Usunięto wersję $MsiVersion zainstalowaną z pakietu MSI."
FunctionEnd

; An uninstaller that could not move itself out of the folder queued its file and
; the folder for deletion at the next restart; a restart after this installation
; would delete it. Such operations in the folder are forgotten before it is written.
Function ForgetQueuedOperations
  File "/oname=$PLUGINSDIR\queued_operations.dll" "${STAGE}\queued_operations.dll"
  System::Call '$PLUGINSDIR\queued_operations.dll::ForgetQueuedOperations(w "$INSTDIR") i .r0 ?u'
  ${If} $0 < 0
    ${Fail} ${STATUS_RUNNING} "Nie można odwołać operacji na plikach folderu $INSTDIR zaplanowanych \
      na ponowne uruchomienie komputera.$\r$\n$\r$\nNic nie zostało zmienione."
  ${ElseIf} $0 > 0
    ${Log} "Odwołano $0 operacji na plikach folderu $INSTDIR zaplanowanych na ponowne uruchomienie komputera."
  ${EndIf}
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
  Call RemoveMsiInstallation
  Call ForgetQueuedOperations
  Call FindFoldersToMake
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
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Readme" "$INSTDIR\CZYTAJ.txt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvex-workbench.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  ; The uninstaller waits for its own work whatever way it is started (uninstall.nsi).
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${VersionCompare} "$PreviousVersion" "${VERSION}" $0
  ${If} $PreviousFolder == ""
  ${OrIf} $PreviousVersion == ""
    ${Log} "Zainstalowano wersję ${VERSION} w folderze $INSTDIR."
  ${ElseIf} $0 = 0
    ${Log} "Zainstalowano ponownie wersję ${VERSION} w folderze $INSTDIR."
  ${ElseIf} $0 = 1
    ${Log} "Zastąpiono wersję $PreviousVersion starszą wersją ${VERSION} w folderze $INSTDIR."
  ${Else}
    ${Log} "Uaktualniono wersję $PreviousVersion do ${VERSION} w folderze $INSTDIR."
  ${EndIf}
SectionEnd

Function .onInstSuccess
  ${Log} "Status 0."
FunctionEnd

; A file could not be written: the ones written before it give way to the files
; that were there, and a first installation leaves none of the folders it made.
Function .onInstFailed
  ${If} $Backup != ""
    !insertmacro ForEachInstalledFile RestoreFile
  ${EndIf}
  Call RemoveMadeFolders
  ${Log} "Nie można zapisać pliku w folderze $INSTDIR; przywrócono pliki, które tam były.$\r$\nStatus 2."
FunctionEnd

Function LogCancelled
  ${Log} "Anulowane przez użytkownika.$\r$\nStatus 1."
FunctionEnd

; What the installer (orvex.nsi) and the uninstaller (uninstall.nsi) share: the
; uninstall entry, the installed files, the check that a program of the product
; runs, the command line as an administrator writes it, the log and the end of a
; run with its status.
;
; Exit status of both:
;   0 installed, upgraded or removed (also /? printed)
;   1 cancelled by the user
;   2 a program of the product runs, or a file could not be replaced or removed;
;     an upgrade is rolled back to the files that were there
;   3 Windows older than 10 version 1903; nothing changed
;   4 the command line: a folder that cannot be used (/D=) or that is not the
;     installation (_?=), a log (/LOG=) that cannot be written, /D= or _?= not
;     last; nothing changed
;   5 a newer version is installed (a downgrade needs /FORCE); nothing changed
Unicode true
SetCompressor /SOLID lzma
Target amd64-unicode
ManifestSupportedOS all
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVEX-konwersja"
!define STARTMENU "$SMPROGRAMS\${PRODUCT}"
!define SYNCHRONIZE 0x00100000
!define ERROR_ACCESS_DENIED 5
!define FILE_ATTRIBUTE_DIRECTORY 0x10

!define STATUS_RUNNING 2
!define STATUS_OLD_WINDOWS 3
!define STATUS_COMMAND_LINE 4
!define STATUS_DOWNGRADE 5

; The files of an installation, in the order they are written: the programs first.
!macro ForEachInstalledFile MACRO
  !insertmacro ${MACRO} "orvex-workbench.exe"
  !insertmacro ${MACRO} "orvex-convert.exe"
  !insertmacro ${MACRO} "CZYTAJ.txt"
  !insertmacro ${MACRO} "uninstall.exe"
!macroend

Var Arguments   ; the command line without the program's own name
Var LogFile     ; /LOG=file, empty without it

; --- The command line -------------------------------------------------------

; The full path of a file or folder (relative to the current folder), which need
; not exist yet.
!macro FullPath PATH RESULT
  System::Call 'kernel32::GetFullPathNameW(w "${PATH}", i ${NSIS_MAX_STRLEN}, w .s, p 0)'
  Pop ${RESULT}
!macroend

; The long name of a path that exists, whichever short (8.3) names it was given
; with (C:\PROGRA~1\ORVEX); any other path as it is.
!macro LongPath VARIABLE
  Push $R6
  Push $R7
  System::Call 'kernel32::GetLongPathNameW(w "${VARIABLE}", w .R7, i ${NSIS_MAX_STRLEN}) i .R6'
  ${If} $R6 > 0
  ${AndIf} $R6 < ${NSIS_MAX_STRLEN}
    StrCpy ${VARIABLE} $R7
  ${EndIf}
  Pop $R7
  Pop $R6
!macroend

; Reads the command line as it was given (the NSIS stub cuts a trailing /D= off
; $CMDLINE) and the log file it names.
Function ReadCommandLine
  Push $0
  Push $1
  System::Call 'kernel32::GetCommandLineW() w .s'
  Pop $Arguments
  ; The program's own name, quoted or not, ends at its quote or at a space.
  StrCpy $1 $Arguments 1
  ${If} $1 == '"'
    Push 1
    Call EndOfQuoted
  ${Else}
    Push 0
    Call EndOfToken
  ${EndIf}
  Pop $0
  ${Do}
    IntOp $0 $0 + 1
    StrCpy $1 $Arguments 1 $0
  ${LoopWhile} $1 == " "
  StrCpy $Arguments $Arguments "" $0
  Push "/LOG="
  Push token
  Call FindArgument
  Pop $1  ; form
  Pop $0  ; value
  ${If} $1 != ""
    !insertmacro FullPath $0 $0
    Push $0
    Call CheckLogFile
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Finds the argument that starts with PREFIX (any letter case) and pushes its
; value, then its form: "" absent, "quoted" ("/D=C:\a b" or /D="C:\a b"),
; "last" (unquoted in mode "rest": everything after the prefix to the end of the
; line, as NSIS reads /D= and _?=), "token" (unquoted in mode "token": up to the
; next space).
; Usage: Push PREFIX, Push MODE, Call FindArgument, Pop FORM, Pop VALUE.
Function FindArgument
  Exch $R1  ; mode
  Exch
  Exch $R0  ; prefix
  Push $R2  ; position
  Push $R3  ; character, then value
  Push $R4  ; form
  Push $R5
  Push $R6
  StrLen $R5 $R0
  StrCpy $R2 0
  StrCpy $R4 ""
  StrCpy $R3 ""
  ${Do}
    StrCpy $R6 $Arguments 1 $R2
    ${If} $R6 == ""
      ${ExitDo}
    ${ElseIf} $R6 == " "
      IntOp $R2 $R2 + 1
      ${Continue}
    ${EndIf}
    ${If} $R6 == '"'
      ; "PREFIXvalue": up to the closing quote.
      IntOp $R2 $R2 + 1
      StrCpy $R6 $Arguments $R5 $R2
      Push $R2
      Call EndOfQuoted
      Pop $R3
      ${If} $R6 == $R0
        IntOp $R6 $R2 + $R5
        IntOp $R3 $R3 - $R6
        StrCpy $R3 $Arguments $R3 $R6
        StrCpy $R4 quoted
        ${ExitDo}
      ${EndIf}
      IntOp $R2 $R3 + 1
      ${Continue}
    ${EndIf}
    StrCpy $R6 $Arguments $R5 $R2
    ${If} $R6 == $R0
      IntOp $R2 $R2 + $R5
      StrCpy $R6 $Arguments 1 $R2
      ${If} $R6 == '"'
        ; PREFIX"value"
        IntOp $R2 $R2 + 1
        Push $R2
        Call EndOfQuoted
        Pop $R3
        IntOp $R3 $R3 - $R2
        StrCpy $R3 $Arguments $R3 $R2
        StrCpy $R4 quoted
      ${ElseIf} $R1 == rest
        StrCpy $R3 $Arguments "" $R2
        ${Do}
          StrCpy $R6 $R3 1 -1
          ${IfThen} $R6 != " " ${|} ${ExitDo} ${|}
          StrCpy $R3 $R3 -1
        ${Loop}
        StrCpy $R4 last
      ${Else}
        Push $R2
        Call EndOfToken
        Pop $R3
        IntOp $R3 $R3 - $R2
        StrCpy $R3 $Arguments $R3 $R2
        StrCpy $R4 token
      ${EndIf}
      ${ExitDo}
    ${EndIf}
    ; Another argument: on to the next space.
    Push $R2
    Call EndOfToken
    Pop $R2
  ${Loop}
  StrCpy $R0 $R3
  StrCpy $R1 $R4
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Exch $R1
  Exch
  Exch $R0
  Exch
FunctionEnd

; Pushes the position of the quote that closes a quoted argument (or the end of
; the line), from the position on the stack.
Function EndOfQuoted
  Exch $0
  Push $1
  ${Do}
    StrCpy $1 $Arguments 1 $0
    ${IfThen} $1 == '"' ${|} ${ExitDo} ${|}
    ${IfThen} $1 == "" ${|} ${ExitDo} ${|}
    IntOp $0 $0 + 1
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

; The same for an unquoted argument: the position of the next space or the end.
Function EndOfToken
  Exch $0
  Push $1
  ${Do}
    StrCpy $1 $Arguments 1 $0
    ${IfThen} $1 == " " ${|} ${ExitDo} ${|}
    ${IfThen} $1 == "" ${|} ${ExitDo} ${|}
    IntOp $0 $0 + 1
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

; Sets RESULT to 1 when the command line holds the switch as a whole argument, else 0.
!macro HasSwitch SWITCH RESULT
  Push "${SWITCH}"
  Push token
  Call FindArgument
  Exch
  Pop ${RESULT}  ; the value: a switch has none
  ${If} ${RESULT} == ""
    Pop ${RESULT}
    ${If} ${RESULT} != ""
      StrCpy ${RESULT} 1
    ${Else}
      StrCpy ${RESULT} 0
    ${EndIf}
  ${Else}
    Pop ${RESULT}
    StrCpy ${RESULT} 0
  ${EndIf}
!macroend
!define HasSwitch "!insertmacro HasSwitch"

; The version resource: the version and the names of the build, and what the file is.
!macro VersionInformation DESCRIPTION
  VIProductVersion "${VERSION}.0"
  VIFileVersion "${VERSION}.0"
  VIAddVersionKey /LANG=1045 "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=1045 "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=1045 "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=1045 "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=1045 "CompanyName" "${PUBLISHER}"
  VIAddVersionKey /LANG=1045 "LegalCopyright" "${COPYRIGHT}"
!macroend

; --- The log and the end of a run -------------------------------------------

; Appends a line to the log of /LOG= (UTF-16, as Notepad reads it everywhere).
Function WriteLog
  Exch $0
  Push $1
  ${If} $LogFile != ""
    ClearErrors
    FileOpen $1 $LogFile a
    ${IfNot} ${Errors}
      FileSeek $1 0 END
      FileWriteUTF16LE /BOM $1 "$0$\r$\n"
      FileClose $1
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd
!define Log "!insertmacro Log"
!macro Log TEXT
  Push "${TEXT}"
  Call WriteLog
!macroend

; Ends the run with STATUS: the message in a box (none when silent) and in the log.
!define Fail "!insertmacro Fail"
!macro Fail STATUS MESSAGE
  ${Log} "${MESSAGE}"
  ${Log} "Status ${STATUS}."
  MessageBox MB_OK|MB_ICONSTOP "${MESSAGE}" /SD IDOK
  SetErrorLevel ${STATUS}
  Quit
!macroend

; The log of /LOG= (a full path, on the stack) becomes the run's log once it opens:
; one that cannot be written (its folder is not there, no rights) ends the run
; before anything is done, rather than the run going unrecorded.
Function CheckLogFile
  Exch $0
  Push $1
  ClearErrors
  FileOpen $1 $0 a
  ${If} ${Errors}
    ${Fail} ${STATUS_COMMAND_LINE} "Nie można zapisywać przebiegu do pliku $\"$0$\" (/LOG=): jego folder nie istnieje \
      albo nie pozwala zapisywać.$\r$\n$\r$\nNic nie zostało zmienione."
  ${EndIf}
  FileClose $1
  StrCpy $LogFile $0
  Pop $1
  Pop $0
FunctionEnd

; Prints the help of /? into the console it was started from, or into the file or
; pipe its output goes to (UTF-8); else it shows it in a box.
Function ShowHelp
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $1 0
  System::Call 'kernel32::AttachConsole(i -1) i .r3'
  System::Call 'kernel32::GetStdHandle(i -11) p .r2'
  ${If} $2 P<> 0
  ${AndIf} $2 P<> -1
    ${If} $3 <> 0
      StrLen $3 $0
      System::Call 'kernel32::WriteConsoleW(p r2, w r0, i r3, *i .r3, p 0) i .r1'
    ${EndIf}
    ${If} $1 = 0
      System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p 0, i 0, p 0, p 0) i .r3'
      System::Alloc $3
      Pop $1
      System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p r1, i r3, p 0, p 0) i .r3'
      IntOp $3 $3 - 1
      System::Call 'kernel32::WriteFile(p r2, p r1, i r3, *i .r3, p 0) i .s'
      System::Free $1
      Pop $1
    ${EndIf}
  ${EndIf}
  ${If} $1 = 0
    MessageBox MB_OK|MB_ICONINFORMATION "$0" /SD IDOK
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The switches of both, after the ones of each.
!define HELP_STATUS "  \
/LOG=plik  dopisuje przebieg i wynik do pliku (UTF-16)$\r$\n  \
/?         ta pomoc$\r$\n$\r$\n\
Kody wyjścia (%ERRORLEVEL%), przy 1-5 nic nie zostało zmienione:$\r$\n  \
0  gotowe$\r$\n  \
1  anulowane przez użytkownika$\r$\n  \
2  program jest uruchomiony albo pliku nie można zastąpić lub usunąć$\r$\n  \
3  Windows starszy niż 10 w wersji 1903$\r$\n  \
4  folder, którego nie można użyć, plik /LOG=, którego nie można zapisać,$\r$\n     \
albo /D= lub _?= nie na końcu wiersza$\r$\n  \
5  zainstalowana jest nowsza wersja (starszą instaluje tylko /FORCE)$\r$\n"

; An unquoted /D= or _?= takes the rest of the line, as NSIS reads it: a switch
; after it (no folder name holds "/") ends the run with status 4, and without a
; window when /S is among them, so that a silent run never waits for a click.
; Usage: Push NAME ("/D=" or "_?="), Push VALUE, Call RefuseSwitchAfter
Function RefuseSwitchAfter
  Exch $0
  Exch
  Exch $1
  Push $2
  ClearErrors
  ${WordFind} $0 " /" "E*" $2
  ${IfNot} ${Errors}
    ${WordFind} "$0 " " /S " "E*" $2
    ${IfNot} ${Errors}
      SetSilent silent
    ${EndIf}
    ${Fail} ${STATUS_COMMAND_LINE} "$1 musi być ostatni w wierszu poleceń albo w cudzysłowie ($\"$1folder$\"): \
      $1$0$\r$\n$\r$\nNic nie zostało zmienione."
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; --- Folders and programs ---------------------------------------------------

; Pushes the attributes of a path, -1 when it is not there.
!macro Attributes PATH RESULT
  System::Call 'kernel32::GetFileAttributesW(w "${PATH}") i .s'
  Pop ${RESULT}
!macroend

; The same folder, whatever its letter case, its short names or a backslash at its end.
!macro SameFolder A B RESULT
  Push $R8
  Push $R9
  StrCpy $R8 "${A}"
  StrCpy $R9 "${B}"
  ${If} "$R8" != ""
    !insertmacro FullPath "$R8\." $R8
    !insertmacro LongPath $R8
  ${EndIf}
  ${If} "$R9" != ""
    !insertmacro FullPath "$R9\." $R9
    !insertmacro LongPath $R9
  ${EndIf}
  ${If} "$R8" == "$R9"
  ${AndIf} "$R8" != ""
    StrCpy $R8 1
  ${Else}
    StrCpy $R8 0
  ${EndIf}
  Pop $R9
  Exch $R8
  Pop ${RESULT}
!macroend

; Pushes 1 when either program runs, else 0: while they run they hold the named
; mutex; one that exists but may not be opened is held by a program too.
Function ProgramRunning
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
Function WaitForPrograms
  Push $0
  ${Do}
    Call ProgramRunning
    Pop $0
    ${If} $0 = 0
      Pop $0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Program ${PRODUCT} jest uruchomiony: jego okno albo orvex-convert.exe w wierszu poleceń, \
      także u innego użytkownika tego komputera.$\r$\n$\r$\nZamknij program i ponów próbę. \
      Anulowanie kończy pracę bez żadnych zmian." /SD IDCANCEL IDRETRY retry
    ${Fail} ${STATUS_RUNNING} "Program ${PRODUCT} jest uruchomiony; nic nie zostało zmienione."
    retry:
  ${Loop}
FunctionEnd

; Sets RESULT to why PATH cannot be an installation folder, or to "" when it can:
; a full path (C:\... or \\server\share\...) below a drive's root, on a drive
; that is there, whose nearest existing folder accepts a new file. Nothing is left
; changed: the trial file is deleted at once.
Function FolderProblem
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $1 ""
  StrCpy $2 $0 2
  StrCpy $3 $0 2 1
  ${If} $2 != "\\"
  ${AndIf} $3 != ":\"
    StrCpy $1 "nie jest pełną ścieżką folderu (na przykład C:\Programy\ORVEX)"
  ${Else}
    ; Characters that no Windows name holds.
    StrCpy $2 2
    ${Do}
      StrCpy $3 $0 1 $2
      ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
      ${If} $3 == "*"
      ${OrIf} $3 == "?"
      ${OrIf} $3 == '"'
      ${OrIf} $3 == "<"
      ${OrIf} $3 == ">"
      ${OrIf} $3 == "|"
      ${OrIf} $3 == "/"
      ${OrIf} $3 == ":"
        StrCpy $1 "zawiera znak $\"$3$\", którego nie może mieć nazwa folderu"
        ${ExitDo}
      ${EndIf}
      IntOp $2 $2 + 1
    ${Loop}
  ${EndIf}
  ${If} $1 == ""
    ${GetRoot} $0 $2
    !insertmacro FullPath "$0\." $3
    ${If} $3 == "$2\"
    ${OrIf} $3 == $2
      StrCpy $1 "to katalog główny dysku; program instaluje się w folderze"
    ${EndIf}
  ${EndIf}
  ${If} $1 == ""
    ; The nearest folder that is there: the folder itself or one above it, up to
    ; the drive's root or the share (with their backslash).
    StrCpy $2 $3
    ${Do}
      !insertmacro Attributes "$2" $3
      ${IfThen} $3 <> -1 ${|} ${ExitDo} ${|}
      ${GetParent} $2 $1
      ${GetRoot} $1 $0
      ${IfThen} $1 == $0 ${|} StrCpy $1 "$1\" ${|}
      ${If} $1 == $2
      ${OrIf} $1 == "\"
        ${ExitDo}
      ${EndIf}
      StrCpy $2 $1
    ${Loop}
    StrCpy $1 ""
    ${If} $3 = -1
      StrCpy $1 "leży na dysku albo w udziale sieciowym, którego nie ma"
    ${ElseIf} $3 & ${FILE_ATTRIBUTE_DIRECTORY}
      ; A new file, deleted again when closed.
      System::Call 'kernel32::GetTickCount() i .r3'
      System::Call 'kernel32::CreateFileW(w "$2\~orvex-$3.tmp", i 0x40000000, i 0, p 0, i 1, i 0x04000000, p 0) p .r3'
      ${If} $3 P= -1
        StrCpy $1 "nie pozwala zapisywać plików (brak uprawnień albo dysk tylko do odczytu)"
      ${Else}
        System::Call 'kernel32::CloseHandle(p r3)'
      ${EndIf}
    ${Else}
      StrCpy $1 "jest plikiem, a nie folderem"
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

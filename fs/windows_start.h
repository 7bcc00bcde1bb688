// What both programs do first on Windows: make sure that the system runs them with
// UTF-8 as their code page, and mark, for the installer, that they are running.
#pragma once

#include <string_view>

namespace orvex::fs {

// Windows before 10 version 1903 ignores the UTF-8 code page that the programs'
// manifests ask for: their Polish texts would show garbled and names with letters
// outside the system's code page could not be reached. The programs then say so,
// through the system's UTF-16 calls so that it reads right, and end with this status.
inline constexpr std::string_view kOldWindowsTitle = "ORVEX - konwersja danych";
inline constexpr std::string_view kOldWindowsText =
    "Ten program wymaga systemu Windows 10 w wersji 1903 (aktualizacja z maja 2019 r.) lub nowszego "
    "albo systemu Windows 11.\n\n"
    "Ten system nie pozwala programowi używać kodowania UTF-8, więc polskie litery w oknie i w nazwach "
    "plików byłyby przekłamane. Zaktualizuj system Windows albo użyj programu na nowszym komputerze.";
inline constexpr int kOldWindowsStatus = 1;

#ifdef _WIN32
// Whether the process's code page (GetACP) is UTF-8.
bool CodePageIsUtf8();

// For its lifetime the program holds the named mutex "Global\" ORVEX_RUNNING_MUTEX,
// which the installer and the uninstaller look for before they touch a file. Every
// user may open it (to wait on it, nothing more), so that a program started by one
// user of a terminal server keeps it in place for another's as well.
class RunningMark {
 public:
  RunningMark();
  ~RunningMark();
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;

 private:
  void* mutex_ = nullptr;
};
#endif

}  // namespace orvex::fs

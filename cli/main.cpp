#ifdef _WIN32
#include "fs/windows_api.h"
#else
#include <unistd.h>
#endif

#include <iostream>

#include "fs/windows_start.h"
#include "cli/command_line.h"
#include "cli/console_stream.h"
#include "cli/terminal_progress.h"

#ifdef _WIN32
// Names with * and ? are expanded to the files they match before main, as
// Windows commands do (cmd.exe leaves that to the program): "C:\ORVEX.210\*"
// names every file of the folder. A quoted name is taken as it is.
extern "C" int _dowildcard;
int _dowildcard = -1;
#endif

namespace {

// Questions are asked only when standard input is a terminal.
bool StandardInputIsTerminal() {
#ifdef _WIN32
  // A console only: _isatty() also says yes for NUL and other character devices.
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
  return ::isatty(STDIN_FILENO) == 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The texts are UTF-8 (the program's code page, see its manifest).
  const orvex::cli::ConsoleStream out(std::cout, STD_OUTPUT_HANDLE);
  const orvex::cli::ConsoleStream err(std::cerr, STD_ERROR_HANDLE);
  // Without UTF-8 as its code page (Windows before 10 1903) names would be garbled.
  if (!orvex::fs::CodePageIsUtf8()) {
    std::cerr << orvex::fs::kOldWindowsText << '\n';
    return orvex::fs::kOldWindowsStatus;
  }
  const orvex::fs::RunningMark running;
#endif
  return orvex::cli::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr, StandardInputIsTerminal(),
                                    orvex::cli::StandardErrorIsTerminal());
}

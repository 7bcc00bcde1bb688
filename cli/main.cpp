#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <iostream>

#include "cli/command_line.h"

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
  return orvex::cli::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr, StandardInputIsTerminal());
}

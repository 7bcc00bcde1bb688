#ifdef _WIN32
#include "convert/windows_api.h"
#else
#include <unistd.h>
#endif

#include <iostream>

#include "cli/command_line.h"
#include "cli/terminal_progress.h"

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

#ifdef _WIN32
// The texts are UTF-8 (the program's code page, see its manifest); the console
// shows them as such while the program runs, and gets its own code page back.
class Utf8Console {
 public:
  Utf8Console() : previous_(::GetConsoleOutputCP()) { ::SetConsoleOutputCP(CP_UTF8); }
  ~Utf8Console() {
    if (previous_ != 0) ::SetConsoleOutputCP(previous_);
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT previous_;
};
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  const Utf8Console console;
#endif
  return orvex::cli::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr, StandardInputIsTerminal(),
                                    orvex::cli::StandardErrorIsTerminal());
}

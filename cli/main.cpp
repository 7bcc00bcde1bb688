#ifdef _WIN32
#include "fs/windows_api.h"
#include <string>
#include <vector>

#include "cli/wildcards.h"
#include "fs/windows_text.h"
#else
#include <csignal>
#include <unistd.h>
#endif

#include <iostream>

#include "fs/windows_start.h"
#include "cli/command_line.h"
#include "cli/console_stream.h"
#include "cli/terminal_progress.h"

#ifdef _WIN32
// Names with * and ? are expanded by the program itself (cli/wildcards.h), not
// by the C runtime, whose matching goes by the system's short names too.
extern "C" int _dowildcard;
int _dowildcard = 0;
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

#ifdef _WIN32
// The command line as typed, in UTF-8, with its wildcards expanded.
orvex::cli::ExpandedWords ExpandedCommandLine() {
  return orvex::cli::ExpandWildcards(orvex::cli::SplitWindowsCommandLine(orvex::fs::NarrowText(::GetCommandLineW())));
}
#else
// A reader gone (a closed pipe) is an error of writing, told and ended with
// status 1, not a silent death by SIGPIPE.
void WritesToAClosedPipeFail() { ::signal(SIGPIPE, SIG_IGN); }
#endif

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
  const orvex::cli::ExpandedWords expanded = ExpandedCommandLine();
  std::vector<const char*> words;
  for (const std::string& word : expanded.words) words.push_back(word.c_str());
  (void)argc, (void)argv;
  return orvex::cli::RunCommandLine(static_cast<int>(words.size()), words.data(), std::cin, std::cout, std::cerr,
                                    StandardInputIsTerminal(), orvex::cli::StandardErrorIsTerminal(),
                                    expanded.backupsLeftOut);
#else
  WritesToAClosedPipeFail();
  return orvex::cli::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr, StandardInputIsTerminal(),
                                    orvex::cli::StandardErrorIsTerminal());
#endif
}

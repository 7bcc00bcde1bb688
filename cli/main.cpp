#include <unistd.h>

#include <iostream>

#include "cli/command_line.h"

int main(int argc, char** argv) {
  return orvex::cli::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1);
}

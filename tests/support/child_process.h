// orvex-convert run as a child process, as a script runs it: the program beside
// the test program, its input from nothing, both output streams caught in files.
#pragma once

#include <string>
#include <vector>

namespace orvex::testing {

struct ChildRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Where the child's standard output goes.
enum class ChildOutput {
  File,        // caught, in ChildRun::out
  FullDevice,  // /dev/full: every write fails with "no space" (posix only)
  ClosedPipe,  // a pipe whose reading end is closed (posix only)
};

// Runs orvex-convert with `args`. On Windows each argument is quoted as the C
// runtime reads it back, unless it holds no blank, so that a "*" in it reaches
// the program as a wildcard typed in cmd.exe; `quoteAll` quotes every one.
ChildRun RunConvert(const std::vector<std::string>& args, ChildOutput output = ChildOutput::File,
                    bool quoteAll = false);

}  // namespace orvex::testing

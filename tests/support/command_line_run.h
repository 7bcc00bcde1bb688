// orvex-convert run in-process, as a test sees it: its status and both streams.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace orvex::testing {

struct CommandLineRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the command line with `args` after the program's name; `typed` is what the
// user types, `interactive` whether questions can be asked.
inline CommandLineRun RunWith(std::vector<std::string> args, const std::string& typed = "", bool interactive = false) {
  args.insert(args.begin(), "orvex-convert");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in(typed);
  std::ostringstream out, err;
  const int status = cli::RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err, interactive);
  return {status, out.str(), err.str()};
}

}  // namespace orvex::testing

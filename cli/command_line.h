// orvex-convert: the workbench's batch from a terminal or a script.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvex::cli {

enum ExitStatus : int {
  kExitDone = 0,         // every file handled
  kExitFailed = 1,       // an I/O error (one file's with -k), a failed copy, or standard output failed
  kExitUsage = 2,        // bad arguments: nothing touched
  kExitSkipped = 3,      // no error, but some file was skipped or refused
  kExitFolderInUse = 4,  // another run changes the target folder: nothing touched
};

// Runs the command line; `interactive` tells whether questions can be asked on
// `in`, `errIsTerminal` whether a batch's progress can be drawn on `err`;
// `backupsLeftOut` are the backups that the program's own wildcards matched
// and left out, told as left alone.
int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
                   bool interactive, bool errIsTerminal = false, const std::vector<std::string>& backupsLeftOut = {});

}  // namespace orvex::cli

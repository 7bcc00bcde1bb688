// What the command line checks before a batch begins, so that a mistyped name
// ends the run at once (status 2, nothing touched) rather than as a question or
// an error in the middle of a batch.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvex::cli {

// A path as typed, with forward slashes as separators on Windows.
std::string WithNativeSeparators(std::string path);

// Every file named that is not there, is a folder, or whose path is longer than
// the system allows, is reported on `err`. True when there is none such.
bool EveryOperandIsAFile(const std::vector<std::string>& typed, std::ostream& err);

// The target folder's path fits the system's limits, the folder exists, is a
// folder, and a file can be made in it; reported on `err` when not.
bool TargetFolderUsable(const std::string& typed, std::ostream& err);

// A file the run writes its report to (--summary, --cuts), as typed with its option.
struct ReportFile {
  const char* option;
  std::string typed;
};

// No report file is a data file of the batch: a file named, what one becomes in
// the target folder (its name there, a backup name there), or the other report,
// under any name for it; it is emptied before the batch, so such a report would
// destroy the data. Reported on `err`; true when there is none such.
bool ReportFilesApart(const std::vector<ReportFile>& reports, const std::vector<std::string>& typed,
                      const std::string& targetDir, std::ostream& err);

}  // namespace orvex::cli

#include "cli/up_front_checks.h"

#ifdef _WIN32
#include "fs/windows_api.h"
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "app/file_backups.h"
#include "app/folder_strings.h"
#include "cli/cli_messages.h"
#include "cli/tsv_field.h"
#include "fs/file_layer.h"

namespace orvex::cli {
namespace {

// A file can be made in the folder. On Windows a folder's read-only attribute
// says nothing of that, so a file is made there and gone at once.
bool FolderWritable(const std::string& folder) {
#ifdef _WIN32
  const std::string probe = folder + (folder.ends_with(fs::kSeparator) ? "" : "\\") + ".orvex-convert-" +
                            std::to_string(::GetCurrentProcessId());
  const HANDLE file = ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return true;
  }
  const DWORD error = ::GetLastError();
  return error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT;
#else
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

void Report(std::ostream& err, const std::string& text) {
  err << messages::kProgram << ": " << ShownText(text) << '\n';
}

// Two full paths name one file: the same name (on Windows in any letter case),
// or, both there, one file under two names (a link).
bool SameFile(const std::string& one, const std::string& other) {
  if (fs::NameKey(one) == fs::NameKey(other)) return true;
  std::error_code unknown;
  return std::filesystem::equivalent(std::filesystem::path(one), std::filesystem::path(other), unknown) && !unknown;
}

}  // namespace

std::string WithNativeSeparators(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', fs::kSeparator);
#endif
  return path;
}

bool EveryOperandIsAFile(const std::vector<std::string>& typed, std::ostream& err) {
  bool all = true;
  for (const std::string& path : typed) {
    const std::string full = fs::FullPath(WithNativeSeparators(path));
    // A path too long is looked up in vain: it is named for what it is, not as missing.
    const bool fits = fs::PathFits(full);
    const fs::EntryLook entry = fits ? fs::LookAtEntry(full) : fs::EntryLook{};
    if (!fits)
      Report(err, messages::PathTooLong(path));
    else if (entry.folder)
      Report(err, messages::IsAFolder(path));
    // A name that an in-place conversion killed between its renames left
    // missing, its original under the backup name: the batch finishes it.
    else if (!entry.exists && !app::InterruptedConversion(full))
      Report(err, messages::NoSuchFile(path));
    else
      continue;
    all = false;
  }
  return all;
}

bool TargetFolderUsable(const std::string& typed, std::ostream& err) {
  const std::string full = fs::FullPath(WithNativeSeparators(typed));
  // As for the files: a path too long is named for what it is, not as missing.
  if (!fs::PathFits(full)) {
    Report(err, messages::PathTooLong(typed));
    return false;
  }
  if (fs::FolderExists(full)) {
    if (FolderWritable(full)) return true;
    Report(err, messages::FolderNotWritable(typed));
  } else {
    Report(err, fs::EntryExists(full) ? messages::NotAFolder(typed) : messages::NoSuchFolder(typed));
  }
  return false;
}

bool ReportFilesApart(const std::vector<ReportFile>& reports, const std::vector<std::string>& typed,
                      const std::string& targetDir, std::ostream& err) {
  if (std::all_of(reports.begin(), reports.end(), [](const ReportFile& report) { return report.typed.empty(); }))
    return true;
  const std::string targetFolder = app::FolderString(fs::FullPath(WithNativeSeparators(targetDir)));
  // Each data file and its name in the target folder, made as a report is
  // compared with them: a list of them all would be 40,000 paths for 20,000 files.
  const auto isDataFile = [&](const std::string& report) {
    for (const std::string& path : typed) {
      const std::string full = fs::FullPath(WithNativeSeparators(path));
      if (SameFile(report, full) || SameFile(report, targetFolder + app::SplitSelectedPath(full).fileName)) return true;
    }
    return false;
  };
  bool apart = true;
  std::vector<std::string> reportPaths;
  for (const ReportFile& report : reports) {
    if (report.typed.empty()) continue;
    const std::string full = fs::FullPath(WithNativeSeparators(report.typed));
    const app::SelectedFile where = app::SplitSelectedPath(full);
    const bool backupInTarget = app::IsBackupName(where.fileName) && SameFile(where.sourceDir, targetFolder);
    const bool data = backupInTarget || isDataFile(full);
    const bool twice = std::any_of(reportPaths.begin(), reportPaths.end(),
                                   [&](const std::string& other) { return SameFile(full, other); });
    if (data) Report(err, messages::ReportIsADataFile(report.option, report.typed));
    if (twice) Report(err, messages::kReportsOneFile);
    apart = apart && !data && !twice;
    reportPaths.push_back(full);
  }
  return apart;
}

}  // namespace orvex::cli

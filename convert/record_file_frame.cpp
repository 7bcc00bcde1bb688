#include "convert/record_file_frame.h"

#include "convert/backup_name.h"
#include "convert/fs.h"
#include "convert/io_error.h"
#include "convert/record_blocks.h"

namespace orvex::convert {
namespace {

// The folder strings name one folder: equal as text, or one folder reached by two
// roads (a link, "..", a doubled separator). Converting there without a backup
// would cut the source to zero before it is read.
bool SameFolder(const std::string& sourceDir, const std::string& targetDir) {
  return sourceDir == targetDir || fs::SameEntry(sourceDir, targetDir);
}

}  // namespace

void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir,
                       const std::string& targetDir, const records::FieldMap& map,
                       RecordBuilder build, const ProgressHook& progress) {
  std::string sourcePath = sourceDir + fileName;
  const std::string targetPath = targetDir + fileName;

  if (SameFolder(sourceDir, targetDir)) {
    const std::string backupPath = BackupPathFor(sourcePath);
    if (!fs::PathFits(backupPath) || !fs::PathFits(targetPath)) throw IoError(kErrorFilenameTooLong);
    // Not checked: a failed rename leaves no file at the backup name, and the
    // open below reports it.
    fs::Rename(sourcePath, backupPath);
    sourcePath = backupPath;
  } else if (!fs::PathFits(sourcePath) || !fs::PathFits(targetPath)) {
    throw IoError(kErrorFilenameTooLong);
  }

  // A target that is the source under another name (a hard link) must not be cut
  // before the source is read: that name is removed and a new file created there.
  // Windows keeps every name of an open file, so this comes before the source is
  // opened; a name that cannot be removed stops the conversion.
  if (fs::SameEntry(sourcePath, targetPath)) {
    if (const int code = fs::RemoveFile(targetPath); code != 0) throw IoError(code);
  }
  fs::RecordFile source = fs::RecordFile::OpenExisting(sourcePath);
  fs::RecordFile target = fs::RecordFile::CreateAlways(targetPath);

  ConvertRecords(source, target, map, build, progress);
  source.Close();
  target.Close();
}

}  // namespace orvex::convert

#include "convert/conversion_paths.h"

#include "convert/backup_name.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"

namespace orvex::convert {
namespace {

// The folder strings name one folder: equal as text, or one folder reached by two
// roads (a link, "..", a doubled separator). Converting there without a backup
// would cut the source to zero before it is read.
bool SameFolder(const std::string& sourceDir, const std::string& targetDir) {
  return sourceDir == targetDir || fs::SameEntry(sourceDir, targetDir);
}

// The file at `path` converted where it stands: its content goes to its backup
// name first, and the converted file takes its name.
ConversionPaths InPlace(const std::string& path) {
  if (!fs::PathFits(path)) throw IoError(kErrorFilenameTooLong);
  // A pipe, a socket or a device would be refused once moved: it keeps its name.
  if (fs::IsSpecialFile(path)) throw IoError(kErrorAccessDenied);
  return {MoveToBackup(path), path};
}

}  // namespace

ConversionPaths PrepareConversion(const std::string& fileName, const std::string& sourceDir,
                                  const std::string& targetDir) {
  const std::string sourcePath = sourceDir + fileName;
  const std::string targetPath = targetDir + fileName;
  if (!fs::PathFits(sourcePath) || !fs::PathFits(targetPath)) throw IoError(kErrorFilenameTooLong);

  if (SameFolder(sourceDir, targetDir)) return InPlace(sourcePath);
  if (!fs::SameEntry(sourcePath, targetPath)) return {sourcePath, targetPath};

  // One file by two names in two folders.
  if (fs::IsLink(sourcePath) || fs::IsLink(targetPath)) {
    // Removing either name could leave the file with no name at all, or the
    // source path leading nowhere.
    return InPlace(fs::RealPath(targetPath));
  }
  // Two hard links: the source keeps its name and its records; the target's
  // name is removed and a new file created under it. Windows keeps every name
  // of an open file, so this comes before the source is opened.
  if (const int code = fs::RemoveFile(targetPath); code != 0) throw IoError(code);
  return {sourcePath, targetPath};
}

}  // namespace orvex::convert

#include "convert/conversion_paths.h"

#include "convert/file_backup_name.h"
#include "fs/io_error.h"

namespace orvex::convert {

// The file layer's errors (fs/io_error.h), as the conversion raises them.
using fs::IoError;
using fs::kErrorAccessDenied;
using fs::kErrorFilenameTooLong;
namespace {

// The final path stays unset here; OneFile asks for it only when an identity is missing.
FileFacts FactsOf(const std::string& path) { return {fs::IdentityOf(path), std::nullopt}; }

// The file at `path` converted where it lies: through a link, the file it
// leads to, its backup beside it, and the link stays a link.
ConversionPaths InPlace(const std::string& named) {
  const std::string path = fs::IsLink(named) ? fs::RealPath(named) : named;
  if (!fs::PathFits(path)) throw IoError(kErrorFilenameTooLong);
  // A pipe, a socket or a device is no file to convert: it keeps its name.
  if (fs::IsSpecialFile(path)) throw IoError(kErrorAccessDenied);
  if (!fs::PathFits(BackupPathFor(path))) throw IoError(kErrorFilenameTooLong);
  return {path, path, true};
}

}  // namespace

bool OneFile(const FileFacts& a, const FileFacts& b) {
  // An identity on one side only settles nothing, so the final paths are compared next.
  if (a.identity && b.identity) return a.identity == b.identity;
  if (a.finalPath && b.finalPath) return fs::SameNameText(*a.finalPath, *b.finalPath);
  return true;
}

bool OneFile(const std::string& a, const std::string& b) {
  if (fs::IndexesDiffer(a, b)) return false;
  FileFacts factsA = FactsOf(a), factsB = FactsOf(b);
  if (factsA.identity && factsB.identity) return OneFile(factsA, factsB);
  factsA.finalPath = fs::FinalPathOf(a);
  factsB.finalPath = fs::FinalPathOf(b);
  return OneFile(factsA, factsB);
}

bool OneFolder(const std::string& sourceDir, const std::string& targetDir) {
  if (sourceDir == targetDir) return true;
  // Both must exist, because OneFile takes two entries it can learn nothing about for one.
  return fs::FolderExists(sourceDir) && fs::FolderExists(targetDir) && OneFile(sourceDir, targetDir);
}

bool OneFolderOfPair::operator()(const std::string& sourceDir, const std::string& targetDir) {
  if (!asked_ || sourceDir != sourceDir_ || targetDir != targetDir_) {
    one_ = OneFolder(sourceDir, targetDir);
    sourceDir_ = sourceDir;
    targetDir_ = targetDir;
    asked_ = true;
  }
  return one_;
}

bool OntoItself(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                bool targetExists, std::optional<bool> oneFolder) {
  const std::string source = sourceDir + fileName, target = targetDir + fileName;
  return (oneFolder ? *oneFolder : OneFolder(sourceDir, targetDir)) ||
         (targetExists && fs::EntryExists(source) && OneFile(source, target));
}

ConversionPaths PlanConversion(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                               fs::TargetName target) {
  const std::string sourcePath = sourceDir + fileName;
  const std::string targetPath = targetDir + fileName;
  if (!fs::PathFits(sourcePath) || !fs::PathFits(targetPath)) throw IoError(kErrorFilenameTooLong);
  if (target == fs::TargetName::Free) return {sourcePath, targetPath, false};

  if (OneFolder(sourceDir, targetDir)) return InPlace(sourcePath);
  // The target's name is looked at once where nothing is there (under Wine
  // every look at a missing name reads the whole folder).
  if (!fs::EntryExists(targetPath)) return {sourcePath, targetPath, false};
  // A link at the target that leads nowhere is no name of the source.
  const bool bothThere = fs::EntryExists(sourcePath) && !(fs::IsLink(targetPath) && !fs::IdentityOf(targetPath));
  if (bothThere && OneFile(sourcePath, targetPath) && (fs::IsLink(sourcePath) || fs::IsLink(targetPath))) {
    // Replacing either name could leave the file with no name at all, or the
    // source path leading nowhere.
    return InPlace(fs::RealPath(targetPath));
  }
  return {sourcePath, fs::IsLink(targetPath) ? fs::LinkedPath(targetPath) : targetPath, false};
}

}  // namespace orvex::convert

// Where one conversion reads and writes, and whether it writes onto its own
// source: the one place that decides it, for the frame and the copy alike.
// Deciding changes nothing on disk.
#pragma once

#include <optional>
#include <string>

#include "fs/file_layer.h"

namespace orvex::convert {

struct ConversionPaths {
  std::string source;    // the file to read
  std::string target;    // the name the result takes
  bool inPlace = false;  // target is source: the original is kept under its backup name
};

// What tells two files apart: the identity the system gives, and the path of
// the open file as the system resolves it; either may be unknown.
struct FileFacts {
  std::optional<fs::FileId> identity;
  std::optional<std::string> finalPath;
};

// Two existing entries are one file: by identity where both have one; else by
// their final paths (without letter case on Windows); where neither tells,
// they are taken for one, so that nothing is ever written over a source
// mistaken for another file.
bool OneFile(const FileFacts& a, const FileFacts& b);
bool OneFile(const std::string& a, const std::string& b);

// Two folder strings name one folder: equal as text, or one folder reached by
// two roads (a link, "..", a doubled separator, another letter case on
// Windows), also where the system gives the folders no identity.
bool OneFolder(const std::string& sourceDir, const std::string& targetDir);

// OneFolder asked once for each pair of folders in a row: a batch's files
// mostly share their two folders, and each answer looks at both of them.
class OneFolderOfPair {
 public:
  bool operator()(const std::string& sourceDir, const std::string& targetDir);

 private:
  std::string sourceDir_, targetDir_;
  bool asked_ = false;
  bool one_ = false;
};

// Writing `targetDir + fileName` would write over `sourceDir + fileName`
// itself: what the copy refuses. `targetExists` says whether an entry has the
// target's name, as the caller has just looked: on Windows another look at a
// missing name can cost a read of the whole folder. `oneFolder`, where given,
// is OneFolder(sourceDir, targetDir) as the caller has just asked it.
bool OntoItself(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                bool targetExists, std::optional<bool> oneFolder = std::nullopt);

// The paths of converting `sourceDir + fileName` into `targetDir + fileName`
// (folder strings end with the separator):
// - in place (one folder), the result takes the file's name and the original
//   its backup name; through a symbolic link, those of the file it leads to
//   (the link stays a link);
// - a symbolic link on either side that makes the target the source: in place
//   where the file really lies, its content kept under its backup name there;
// - otherwise the result takes the target's name, replacing what is there (a
//   link at the target is followed: the file it leads to is replaced, or
//   written where it leads nowhere; two hard
//   links of one file: only the target's name gets the new file).
// Throws IoError before anything on disk changes: 206 for a path (the backup's
// too) past the system's limits, 5 for a pipe, socket or device in place.
// `target` Free: the caller found the target's name free in a folder that is
// not the source's; neither is looked at again (the name is taken only while
// it stays free).
ConversionPaths PlanConversion(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                               fs::TargetName target = fs::TargetName::Unknown);

}  // namespace orvex::convert

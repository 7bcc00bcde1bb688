// Where one conversion reads and writes: settled, and the backup made, before
// either file is opened.
#pragma once

#include <string>

namespace orvex::convert {

struct ConversionPaths {
  std::string source;  // the file to read
  std::string target;  // the file to create, or to cut and write
};

// The paths of converting `sourceDir + fileName` into `targetDir + fileName`
// (folder strings end with the separator), with what must happen on disk first:
// - in place (both folder strings name one folder, by text or by identity), the
//   file is moved to its backup name and read from there;
// - the target is the source file under another name in another folder: a hard
//   link is removed from the target folder, so that a new file is written there
//   while the source keeps its own name; when a symbolic link on either side
//   makes them one file, that file is converted in place where it really lies,
//   its content kept under its backup name. The only copy is never cut or
//   unlinked before it is read.
// Throws IoError (206 for a path too long) before anything on disk changes.
ConversionPaths PrepareConversion(const std::string& fileName, const std::string& sourceDir,
                                  const std::string& targetDir);

}  // namespace orvex::convert

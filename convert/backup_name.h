// The name under which an in-place conversion keeps the file's ORVEX-B content.
#pragma once

#include <string>

namespace orvex::convert {

inline constexpr const char* kBackupSuffix = "_210";

// NAME_210 when no entry of that name exists in the folder; otherwise NAME_210_N
// with N one more than the highest such number already there, so an earlier
// backup is never replaced and the numbers follow the order of the conversions.
std::string BackupPathFor(const std::string& sourcePath);

}  // namespace orvex::convert

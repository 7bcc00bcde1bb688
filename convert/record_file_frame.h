// The record file conversion frame: one ORVEX-B record file in, one ORVEX-A
// record file out, one record at a time, through a kind's field map.
#pragma once

#include <string>

#include "records/field_map.h"

namespace orvex::convert {

// Converts `sourceDir + fileName` into `targetDir + fileName` (folder strings end
// with the separator). When both name the same folder, the source is first
// renamed to its backup name and read from there. Throws IoError on the first
// failed file operation; both files are closed on the way out.
void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir,
                       const std::string& targetDir, const records::FieldMap& map);

}  // namespace orvex::convert

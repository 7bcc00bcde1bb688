// The record file conversion frame: one ORVEX-B record file in, one ORVEX-A
// record file out, record by record, through a kind's field map.
#pragma once

#include <span>
#include <string>

#include "convert/progress_hook.h"
#include "records/field_map.h"
#include "records/unrolled_map.h"

namespace orvex::convert {

// Builds one target record from one source record.
using RecordBuilder = void (*)(std::span<const records::Byte> source, std::span<records::Byte> target);

// Converts `sourceDir + fileName` into `targetDir + fileName` (folder strings end
// with the separator). When both name the same folder, or the target is the
// source file itself, the file is first moved to its backup name and read from
// there (see PrepareConversion). The target is cut only once the open target is
// known not to be the open source; one that is (a road the paths did not show)
// is refused with 32, nothing touched. Throws IoError on the first
// failed file operation; both files are closed on the way out. `map` gives the
// record sizes, `build` makes each record. `progress` hears the source bytes
// done as the conversion goes on.
void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir,
                       const std::string& targetDir, const records::FieldMap& map,
                       RecordBuilder build, const ProgressHook& progress = {});

// The same, with the kind's map unrolled at compile time: what the converters use.
template <const records::FieldMap& map>
void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir,
                       const std::string& targetDir, const ProgressHook& progress = {}) {
  ConvertRecordFile(fileName, sourceDir, targetDir, map, &records::ApplyUnrolledMap<map>, progress);
}

}  // namespace orvex::convert

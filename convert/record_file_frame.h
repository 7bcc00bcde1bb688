// The record file conversion frame: one ORVEX-B record file in, one ORVEX-A
// record file out, record by record, through a kind's field map.
#pragma once

#include <span>
#include <string>

#include "convert/cut_hook.h"
#include "convert/progress_hook.h"
#include "fs/file_layer.h"
#include "records/field_map.h"
#include "records/unrolled_map.h"

namespace orvex::convert {

// Builds one target record from one source record; true when it cut a text.
using RecordBuilder = bool (*)(std::span<const records::Byte> source, std::span<records::Byte> target);

// Converts `sourceDir + fileName` into `targetDir + fileName` (folder strings end
// with the separator). The source is opened for reading only; the result is
// written aside in the target folder, written to the disk, and given its name
// whole with one rename (at once, or with the group of files of a batch, see
// fs/aside_group.h): to a name found free only while it is still free (a file
// that came there meanwhile is kept, and 183 is thrown), over an existing target, or in place (both folder
// strings name one folder, see PlanConversion) with the original kept under
// its backup name, the name holding the original or the whole result at every
// instant (see in_place_replace.h). Throws IoError on the first failed file
// operation; on any failure or exception both folders are left as they were
// and both files are closed. `map` gives the record sizes, `build` makes each
// record. `progress` hears the source bytes done as the conversion goes on;
// an exception it throws ends the conversion the same way. `cuts` hears of
// every text cut to the ORVEX-A capacity (convert/cut_hook.h). `target` Free:
// the caller found no entry with the target's name a moment ago, in a folder
// that is not the source's (a batch's list of its target folder's names):
// the name is not looked at again (under Wine every look at a missing name
// reads the whole folder) and is taken only while it is still free, as ever.
void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                       const records::FieldMap& map, RecordBuilder build, const ProgressHook& progress = {},
                       const CutHook& cuts = {}, fs::TargetName target = fs::TargetName::Unknown);

// The same, with the kind's map unrolled at compile time: what the converters use.
template <const records::FieldMap& map>
void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                       const ProgressHook& progress = {}, const CutHook& cuts = {},
                       fs::TargetName target = fs::TargetName::Unknown) {
  ConvertRecordFile(fileName, sourceDir, targetDir, map, &records::ApplyUnrolledMap<map>, progress, cuts, target);
}

}  // namespace orvex::convert

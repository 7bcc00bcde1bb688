// The frame's record loop as the outcomes are defined by: before each record the
// end test (position and size in whole records), then one read, the field map
// (ApplyMap) and one write of exactly one record. The block loop must leave the
// same bytes and end with the same error. Header-only, for the tests and the fuzzer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "records/field_map.h"
#include "records/transfer.h"

namespace orvex::testing {

// `afterRecord` hears the source bytes done after each record.
template <class SourceFile, class TargetFile>
void ConvertRecordByRecord(SourceFile& source, TargetFile& target, const records::FieldMap& map,
                           const std::function<void(std::int64_t)>& afterRecord = {}) {
  const auto size = static_cast<std::int64_t>(map.sourceSize);
  std::vector<std::uint8_t> sourceRecord(map.sourceSize), targetRecord(map.targetSize);
  std::int64_t done = 0;
  while (source.Position() / size < source.Size() / size) {
    std::fill(targetRecord.begin(), targetRecord.end(), std::uint8_t{0});
    source.ReadRecord(sourceRecord);
    records::ApplyMap(map, sourceRecord, targetRecord);
    target.WriteRecord(targetRecord);
    done += size;
    if (afterRecord) afterRecord(done);
  }
}

}  // namespace orvex::testing

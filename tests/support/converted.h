// The expected ORVEX-A file for an ORVEX-B file, built record by record by the
// reference map routine (ApplyMap), independently of the frame.
#pragma once

#include <span>

#include "records/field_map.h"
#include "records/transfer.h"
#include "tests/support/temp_folder.h"

namespace orvex::testing {

// The target records of the first `records` whole records of `source`.
inline Bytes Converted(const records::FieldMap& map, const Bytes& source, std::size_t records) {
  Bytes target(records * map.targetSize, 0);
  for (std::size_t r = 0; r < records; ++r)
    records::ApplyMap(map, std::span(source).subspan(r * map.sourceSize, map.sourceSize),
                      std::span(target).subspan(r * map.targetSize, map.targetSize));
  return target;
}

// The target file of the whole of `source`: its whole records, trailing bytes left out.
inline Bytes Converted(const records::FieldMap& map, const Bytes& source) {
  return Converted(map, source, source.size() / map.sourceSize);
}

}  // namespace orvex::testing

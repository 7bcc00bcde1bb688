// What a conversion would cut, found without converting: --detect tells it
// before the user converts anything.
#pragma once

#include <cstdint>
#include <string>

#include "records/field_map.h"

namespace orvex::convert {

// The number of texts that converting the file at `path` by `map` would cut,
// over its whole records (bytes after the last one are never converted).
// Reads the file only; throws IoError when it cannot be read.
std::int64_t CountTextCuts(const std::string& path, const records::FieldMap& map);

}  // namespace orvex::convert

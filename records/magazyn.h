// Stock record: 699 bytes in ORVEX-B, 463 bytes in ORVEX-A.
//
// The ORVEX-A record is the first 463 bytes of the ORVEX-B record, moved as one
// block: nothing inside it is interpreted (no string is cut, no real normalised).
// The last 236 bytes of the source (463-698) are not read.
#pragma once

#include "records/field_map.h"
#include "records/layout_check.h"

namespace orvex::records {

inline constexpr std::size_t kMagazynSourceSize = 699;
inline constexpr std::size_t kMagazynTargetSize = 463;

//                                         target  field  source
inline constexpr Transfer kMagazynRows[] = {
    bytes(0, 463, 0),
};

inline constexpr std::array<Group, 1> kMagazynGroups = {{
    {.rows = kMagazynRows},
}};

// Source bytes not read: the end of the record.
inline constexpr ByteRange kMagazynNotRead[] = {{463, 236}};

inline constexpr FieldMap kMagazynMap{
    .sourceSize = kMagazynSourceSize,
    .targetSize = kMagazynTargetSize,
    .groups = kMagazynGroups,
    .coverage = {.read = 463, .notRead = 236, .written = 463, .neverWritten = 0, .notReadAt = kMagazynNotRead},
};
static_assert(CheckLayout(kMagazynMap));

}  // namespace orvex::records

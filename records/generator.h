// Invoice generator record: 5469 bytes in ORVEX-B, 5341 bytes in ORVEX-A.
//
// Each record is an address record of its release (685 bytes in ORVEX-B, 557 in
// ORVEX-A) followed by the generator block of 4784 bytes, the same in both
// releases. The block is moved unchanged; the head is built by the address map,
// transfer for transfer and at the same offsets, so its unread bytes are the
// address record's: 179-204, 370-379, 411-420 and 503-584.
#pragma once

#include "records/adresy.h"
#include "records/field_map.h"
#include "records/layout_check.h"

namespace orvex::records {

inline constexpr std::size_t kGeneratorSourceSize = 5469;
inline constexpr std::size_t kGeneratorTargetSize = 5341;

//                                          target field source
inline constexpr Transfer kGeneratorBlock[] = {
    bytes(557, 4784, 685),
};

// Row 1, the generator block; row 2, the address map on the head.
inline constexpr std::array<Group, 1 + kAdresyGroups.size()> kGeneratorGroups =
    Join(std::array<Group, 1>{{{.rows = kGeneratorBlock}}}, kAdresyGroups);

inline constexpr FieldMap kGeneratorMap{
    .sourceSize = kGeneratorSourceSize,
    .targetSize = kGeneratorTargetSize,
    .groups = kGeneratorGroups,
    .coverage = {.read = 5341,
                 .notRead = 128,
                 .written = 5341,
                 .neverWritten = 0,
                 .notReadAt = kAdresyNotRead},  // all inside the address record
};
static_assert(CheckLayout(kGeneratorMap));

}  // namespace orvex::records

// Address record: 685 bytes in ORVEX-B, 557 bytes in ORVEX-A.
//
// The ORVEX-A record is the ORVEX-B record without four stretches that are not
// read: 179-204 (26 bytes), 370-379 (10), 411-420 (10) and 503-584 (82).
// Every invoice generator record starts with this record, so the map also serves
// the head of a larger record.
#pragma once

#include "records/field_map.h"
#include "records/layout_check.h"

namespace orvex::records {

inline constexpr std::size_t kAdresySourceSize = 685;
inline constexpr std::size_t kAdresyTargetSize = 557;

//                                        target  field      source
inline constexpr Transfer kAdresyHead[] = {
    bytes(0, 4, 0),       string(4, 40, 4),     string(45, 40, 45),   string(86, 40, 86),   string(127, 37, 127),
    string(165, 13, 165),  // source field up to 40 bytes wide, cut to 13
    string(179, 20, 205), string(200, 11, 226), string(212, 6, 238),  string(219, 20, 245), string(240, 30, 266),
    string(271, 20, 297), string(292, 20, 318), string(313, 30, 339),  // source field up to 41 bytes wide, cut to 30
    string(344, 30, 380),                                              // source field up to 41 bytes wide, cut to 30
    string(375, 40, 421), string(416, 40, 462),                        // source field up to 123 bytes wide, cut to 40
};

// Fifteen 4-byte fields at target 457 + 4i from source 585 + 4i.
inline constexpr Transfer kAdresyLongs[] = {bytes(0, 4, 0)};
// Five single bytes at target 517 + i from source 645 + i.
inline constexpr Transfer kAdresySingles[] = {bytes(0, 1, 0)};

inline constexpr Transfer kAdresyTail[] = {
    bytes(522, 4, 650),
    bytes(526, 1, 654),
    string(527, 15, 655),
    bytes(543, 14, 671),
};

inline constexpr std::array<Group, 4> kAdresyGroups = {{
    {.rows = kAdresyHead},
    {.rows = kAdresyLongs, .count = 15, .sourceBase = 585, .sourceStride = 4, .targetBase = 457, .targetStride = 4},
    {.rows = kAdresySingles, .count = 5, .sourceBase = 645, .sourceStride = 1, .targetBase = 517, .targetStride = 1},
    {.rows = kAdresyTail},
}};

// Source bytes not read, after the strings at 165, 339, 380 and 462.
inline constexpr ByteRange kAdresyNotRead[] = {{179, 26}, {370, 10}, {411, 10}, {503, 82}};

inline constexpr FieldMap kAdresyMap{
    .sourceSize = kAdresySourceSize,
    .targetSize = kAdresyTargetSize,
    .groups = kAdresyGroups,
    .coverage = {.read = 557, .notRead = 128, .written = 557, .neverWritten = 0, .notReadAt = kAdresyNotRead},
};
static_assert(CheckLayout(kAdresyMap));

}  // namespace orvex::records

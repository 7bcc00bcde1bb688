// Product record: 2311 bytes in ORVEX-B, 2075 bytes in ORVEX-A.
//
// The ORVEX-A record is the ORVEX-B record without source bytes 245-480.
// Not read: 101-107, 245-480 and 489-530. Never written, so zero in every
// record: target 101-107 and 253-294, although the source holds stretches of
// the same sizes at the matching places.
#pragma once

#include "records/field_map.h"
#include "records/layout_check.h"

namespace orvex::records {

inline constexpr std::size_t kWyrobySourceSize = 2311;
inline constexpr std::size_t kWyrobyTargetSize = 2075;

//                                       target field source
inline constexpr Transfer kWyrobyRows[] = {
    bytes(0, 4, 0),      string(4, 31, 4),   string(36, 13, 36),    string(50, 10, 50),
    string(61, 6, 61),   string(68, 31, 68), bytes(100, 1, 100),    bytes(108, 4, 108),
    bytes(112, 4, 112),  bytes(116, 2, 116), bytes(118, 2, 118),    bytes(120, 53, 120),  // block
    bytes(173, 72, 173),                                                                  // block
    bytes(245, 4, 481),  bytes(249, 4, 485), bytes(295, 1780, 531),  // block: the last 1780 bytes of both records
};

inline constexpr std::array<Group, 1> kWyrobyGroups = {{
    {.rows = kWyrobyRows},
}};

// Source bytes not read.
inline constexpr ByteRange kWyrobyNotRead[] = {{101, 7}, {245, 236}, {489, 42}};
// Target bytes never written, zero in every record: where the source holds 101-107
// and 489-530.
inline constexpr ByteRange kWyrobyNeverWritten[] = {{101, 7}, {253, 42}};

inline constexpr FieldMap kWyrobyMap{
    .sourceSize = kWyrobySourceSize,
    .targetSize = kWyrobyTargetSize,
    .groups = kWyrobyGroups,
    .coverage = {.read = 2026,
                 .notRead = 285,
                 .written = 2026,
                 .neverWritten = 49,
                 .notReadAt = kWyrobyNotRead,
                 .neverWrittenAt = kWyrobyNeverWritten},
};
static_assert(CheckLayout(kWyrobyMap));

}  // namespace orvex::records

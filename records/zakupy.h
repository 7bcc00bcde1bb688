// Purchase document record: 4330 bytes in ORVEX-B, 3941 bytes in ORVEX-A.
//
// In both releases: single fields and strings, a value table of 12 rows of
// 3 values of 8 bytes, more single fields, 40 items (90 bytes in ORVEX-B,
// 81 in ORVEX-A) and three single fields at the end. Not read: 6, 184-204,
// 700-711, item offsets 59 and 69-76 of every item, and 4319-4329. Never
// written, so zero in every record: target 678-689 and 3937-3940.
#pragma once

#include "records/field_map.h"
#include "records/layout_check.h"

namespace orvex::records {

inline constexpr std::size_t kZakupySourceSize = 4330;
inline constexpr std::size_t kZakupyTargetSize = 3941;

inline constexpr std::size_t kZakupyItemCount = 40;
inline constexpr std::size_t kZakupySourceItemsAt = 713;
inline constexpr std::size_t kZakupySourceItemSize = 90;
inline constexpr std::size_t kZakupyTargetItemsAt = 691;
inline constexpr std::size_t kZakupyTargetItemSize = 81;

// Rows 1 to 17.
//                                       target field source
inline constexpr Transfer kZakupyHead[] = {
    bytes(0, 4, 0),       bytes(4, 2, 4),       string(6, 20, 7),     bytes(27, 4, 28),
    bytes(31, 4, 32),     bytes(35, 4, 36),     string(39, 40, 40),   string(80, 40, 81),
    string(121, 40, 122), string(162, 20, 163),  // source field up to 42 bytes wide, cut to 20
    string(183, 6, 205),  string(190, 20, 212), string(211, 30, 233), string(242, 21, 264),
    string(264, 26, 286), string(291, 30, 313), string(322, 30, 344),
};

// Row 18, the value table: 12 rows of 3 values of 8 bytes, 24 bytes a row,
// from source 375 to target 353, row by row and within a row column by column.
// Offsets from the start of a table row.
inline constexpr Transfer kZakupyValueRow[] = {
    bytes(0, 8, 0),
    bytes(8, 8, 8),
    bytes(16, 8, 16),
};

// Rows 19 to 32.
inline constexpr Transfer kZakupyMiddle[] = {
    bytes(641, 4, 663),  bytes(645, 4, 667), bytes(649, 2, 671), bytes(651, 1, 673), bytes(652, 4, 674),
    bytes(656, 1, 678),  bytes(657, 1, 679), bytes(658, 4, 680), bytes(662, 2, 684), bytes(664, 1, 686),
    string(665, 6, 687), bytes(672, 4, 694), bytes(676, 2, 698), bytes(690, 1, 712),
};

// Row 33, one item; offsets from the start of the item. The source item's
// bytes 59 and 69-76 are not read.
inline constexpr Transfer kZakupyItem[] = {
    string(0, 31, 0), string(32, 10, 32), string(43, 6, 43), bytes(50, 4, 50), bytes(54, 4, 54),
    bytes(58, 1, 58), bytes(59, 1, 60),   bytes(60, 4, 61),  bytes(64, 4, 65), string(68, 12, 77),
};

// Rows 34 to 36.
inline constexpr Transfer kZakupyTail[] = {
    bytes(3931, 1, 4313),
    bytes(3932, 4, 4314),
    bytes(3936, 1, 4318),
};

inline constexpr std::array<Group, 5> kZakupyGroups = {{
    {.rows = kZakupyHead},
    {.rows = kZakupyValueRow,
     .count = 12,
     .sourceBase = 375,
     .sourceStride = 24,
     .targetBase = 353,
     .targetStride = 24},
    {.rows = kZakupyMiddle},
    {.rows = kZakupyItem,
     .count = kZakupyItemCount,
     .sourceBase = kZakupySourceItemsAt,
     .sourceStride = kZakupySourceItemSize,
     .targetBase = kZakupyTargetItemsAt,
     .targetStride = kZakupyTargetItemSize},
    {.rows = kZakupyTail},
}};

// Source bytes not read.
inline constexpr ByteRange kZakupyNotRead[] = {
    {6, 1},
    {184, 21},
    {700, 12},
    {.first = kZakupySourceItemsAt + 59, .size = 1, .count = kZakupyItemCount, .stride = kZakupySourceItemSize},
    {.first = kZakupySourceItemsAt + 69, .size = 8, .count = kZakupyItemCount, .stride = kZakupySourceItemSize},
    {4319, 11},
};
// Target bytes never written, zero in every record: where the source holds 700-711
// and 4319-4329.
inline constexpr ByteRange kZakupyNeverWritten[] = {{678, 12}, {3937, 4}};

inline constexpr FieldMap kZakupyMap{
    .sourceSize = kZakupySourceSize,
    .targetSize = kZakupyTargetSize,
    .groups = kZakupyGroups,
    .coverage = {.read = 3925,
                 .notRead = 405,
                 .written = 3925,
                 .neverWritten = 16,
                 .notReadAt = kZakupyNotRead,
                 .neverWrittenAt = kZakupyNeverWritten},
};
static_assert(CheckLayout(kZakupyMap));

}  // namespace orvex::records

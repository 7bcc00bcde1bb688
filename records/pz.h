// Warehouse document record (PZ, WZ, PW, RW, MM): 5612 bytes in ORVEX-B, 4332 in ORVEX-A.
//
// A header of 372 bytes, the same in both releases, then 40 items: 131 bytes
// from 372 + 131 i in ORVEX-B, 99 bytes from 372 + 99 i in ORVEX-A. The first 99
// bytes of a source item hold the target item at the same item offsets; the last
// 32 bytes of every source item are not read. Every target byte is written.
#pragma once

#include "records/field_map.h"
#include "records/layout_check.h"

namespace orvex::records {

inline constexpr std::size_t kPZSourceSize = 5612;
inline constexpr std::size_t kPZTargetSize = 4332;

inline constexpr std::size_t kPZItemCount = 40;
inline constexpr std::size_t kPZSourceItemsAt = 372;
inline constexpr std::size_t kPZSourceItemSize = 131;
inline constexpr std::size_t kPZTargetItemsAt = 372;
inline constexpr std::size_t kPZTargetItemSize = 99;

//                                     target field source
inline constexpr Transfer kPZHeader[] = {
    bytes(0, 4, 0),       bytes(4, 4, 4),       string(8, 10, 8),     bytes(19, 4, 19),
    string(23, 20, 23),   string(44, 40, 44),   string(85, 20, 85),   string(106, 6, 106),
    string(113, 20, 113), string(134, 30, 134), string(165, 40, 165), string(206, 23, 206),
    string(230, 29, 230), bytes(260, 1, 260),   bytes(261, 4, 261),   bytes(265, 1, 265),
    bytes(266, 1, 266),   bytes(267, 4, 267),   bytes(271, 4, 271),   bytes(275, 1, 275),
    string(276, 40, 276), string(317, 40, 317), bytes(358, 1, 358),   bytes(359, 4, 359),
    bytes(363, 9, 363),  // block of 9 single bytes: one move gives the same bytes
};

// Offsets from the start of the item.
//                                   target field source
inline constexpr Transfer kPZItem[] = {
    bytes(0, 4, 0),   string(4, 31, 4), string(36, 10, 36), string(47, 6, 47), real(54, 54),       bytes(60, 1, 60),
    bytes(61, 1, 61), real(62, 62),     real(68, 68),       real(74, 74),      string(80, 12, 80), real(93, 93),
};

inline constexpr std::array<Group, 2> kPZGroups = {{
    {.rows = kPZHeader},
    {.rows = kPZItem,
     .count = kPZItemCount,
     .sourceBase = kPZSourceItemsAt,
     .sourceStride = kPZSourceItemSize,
     .targetBase = kPZTargetItemsAt,
     .targetStride = kPZTargetItemSize},
}};

// Source bytes not read: the last 32 bytes of every item.
inline constexpr ByteRange kPZNotRead[] = {
    {.first = kPZSourceItemsAt + 99, .size = 32, .count = kPZItemCount, .stride = kPZSourceItemSize},
};

inline constexpr FieldMap kPZMap{
    .sourceSize = kPZSourceSize,
    .targetSize = kPZTargetSize,
    .groups = kPZGroups,
    .coverage = {.read = 4332, .notRead = 1280, .written = 4332, .neverWritten = 0, .notReadAt = kPZNotRead},
};
static_assert(CheckLayout(kPZMap));

}  // namespace orvex::records

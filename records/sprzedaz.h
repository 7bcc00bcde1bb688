// Sales document record (invoices, receipts): 5962 bytes in ORVEX-B, 4642 in ORVEX-A.
//
// A first header stretch at the same offsets (0-175), a second one moved 21 bytes
// towards the start (source 197-387), a block of 4240 bytes moved unchanged
// (source 394-4633) and a short tail (source 5914-5941). Not read: 176-196,
// 388-393, 4634-5913 and 5942-5961. Never written, so zero in every record:
// target 367-372 and 4641.
#pragma once

#include "records/field_map.h"
#include "records/layout_check.h"

namespace orvex::records {

inline constexpr std::size_t kSprzedazSourceSize = 5962;
inline constexpr std::size_t kSprzedazTargetSize = 4642;

//                                         target field source
inline constexpr Transfer kSprzedazRows[] = {
    bytes(0, 4, 0),         bytes(4, 4, 4),        string(8, 10, 8),      bytes(19, 4, 19),     bytes(23, 4, 23),
    bytes(27, 4, 27),       bytes(31, 1, 31),      string(32, 40, 32),    string(73, 40, 73),   string(114, 40, 114),
    string(155, 20, 155),  // source field up to 42 bytes wide, cut to 20
    string(176, 6, 197),    string(183, 20, 204),  string(204, 30, 225),  string(235, 21, 256), string(257, 19, 278),
    string(277, 23, 298),   string(301, 29, 322),  real(331, 352),        bytes(337, 4, 358),   bytes(341, 2, 362),
    bytes(343, 4, 364),     bytes(347, 1, 368),    bytes(348, 1, 369),    bytes(349, 2, 370),   bytes(351, 1, 372),
    bytes(352, 1, 373),     bytes(353, 1, 374),    real(354, 375),        bytes(360, 1, 381),   bytes(361, 1, 382),
    bytes(362, 1, 383),     bytes(363, 4, 384),    bytes(373, 4240, 394),  // block, not interpreted
    string(4613, 20, 5914), string(4634, 3, 5935), bytes(4638, 1, 5939),  bytes(4639, 1, 5940), bytes(4640, 1, 5941),
};

inline constexpr std::array<Group, 1> kSprzedazGroups = {{
    {.rows = kSprzedazRows},
}};

// Source bytes not read.
inline constexpr ByteRange kSprzedazNotRead[] = {{176, 21}, {388, 6}, {4634, 1280}, {5942, 20}};
// Target bytes never written, zero in every record: where the source holds 388-393
// and 5942.
inline constexpr ByteRange kSprzedazNeverWritten[] = {{367, 6}, {4641, 1}};

inline constexpr FieldMap kSprzedazMap{
    .sourceSize = kSprzedazSourceSize,
    .targetSize = kSprzedazTargetSize,
    .groups = kSprzedazGroups,
    .coverage = {.read = 4635,
                 .notRead = 1327,
                 .written = 4635,
                 .neverWritten = 7,
                 .notReadAt = kSprzedazNotRead,
                 .neverWrittenAt = kSprzedazNeverWritten},
};
static_assert(CheckLayout(kSprzedazMap));

}  // namespace orvex::records

// Must not compile: the byte counts add up, but the second field is read one
// byte too far, from a byte that the layout lists as not read. The build stops
// at the layout check with its message.
#include "records/layout_check.h"

namespace orvex::records {

inline constexpr Transfer kRows[] = {
    bytes(0, 4, 0), bytes(4, 4, 5),  // the layout reads 4 to 7 and leaves 8 alone
};
inline constexpr Group kGroups[] = {{.rows = kRows}};
inline constexpr ByteRange kNotRead[] = {{8, 1}};
inline constexpr FieldMap kMap{
    .sourceSize = 9,
    .targetSize = 8,
    .groups = kGroups,
    .coverage = {.read = 8, .notRead = 1, .written = 8, .neverWritten = 0, .notReadAt = kNotRead}};
static_assert(CheckLayout(kMap));

}  // namespace orvex::records

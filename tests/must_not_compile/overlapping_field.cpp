// Must not compile: the second field starts inside the first one. The build
// stops at the layout check with its message.
#include "records/layout_check.h"

namespace orvex::records {

inline constexpr Transfer kRows[] = {
    string(0, 10, 0), bytes(10, 4, 11),  // the string above is 11 bytes: 0 to 10
};
inline constexpr Group kGroups[] = {{.rows = kRows}};
inline constexpr FieldMap kMap{.sourceSize = 15,
                               .targetSize = 14,
                               .groups = kGroups,
                               .coverage = {.read = 15, .notRead = 0, .written = 15, .neverWritten = 0}};
static_assert(CheckLayout(kMap));

}  // namespace orvex::records

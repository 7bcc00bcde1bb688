// A field of a tab-separated line as scripts read it: a name may hold any byte
// but a NUL, so the tab, the line breaks and the backslash that would break the
// line apart are written as two-character escapes ("\t", "\n", "\r", "\\") and
// any other control character as "\xHH". Read back by undoing exactly those.
#pragma once

#include <string>
#include <string_view>

namespace orvex::cli {

std::string TsvField(std::string_view text);

}  // namespace orvex::cli

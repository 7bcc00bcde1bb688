// Names as they are written out, so that a line stays one line whatever bytes
// a name holds (any but a NUL).
//
// A field of a tab-separated line as scripts read it: the tab, the line breaks
// and the backslash that would break the line apart are written as
// two-character escapes ("\t", "\n", "\r", "\\") and any other control
// character as "\xHH". Read back by undoing exactly those.
//
// A name on the error stream, for people: the same escapes for the control
// characters (ESC, CR and the line break never reach the terminal raw, nor the
// C1 controls that some terminals obey), the backslash as it is: on Windows it
// separates the folders of a path, and is shown as typed.
#pragma once

#include <string>
#include <string_view>

namespace orvex::cli {

std::string TsvField(std::string_view text);

std::string ShownText(std::string_view text);

}  // namespace orvex::cli

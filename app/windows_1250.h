// The Windows-1250 code page of the data's texts, decoded: a text read from a
// record as UTF-8, for lists and boxes that show it.
#pragma once

#include <string>
#include <string_view>

namespace orvex::app {

// Every byte decoded as Windows decodes it: the five bytes the code page leaves
// unassigned (81, 83, 88, 90, 98) become the control characters of the same
// numbers, so no byte is lost.
std::string Windows1250ToUtf8(std::string_view text);

}  // namespace orvex::app

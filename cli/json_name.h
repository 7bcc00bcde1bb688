// A name as a JSON string, valid JSON whatever bytes the name holds. A name in
// UTF-8 is written as it is (quotes, backslashes and control characters
// escaped) with the encoding "utf-8". Any other name (on Linux a name is bytes:
// Latin-2 from an old system, say) is written byte for byte as the characters
// U+0000..U+00FF, "\u00XX" for each byte from 0x80, with the encoding
// "latin-1": a script gets the name's bytes back by encoding the string as
// Latin-1 (Python: name.encode("latin-1")).
#pragma once

#include <string>
#include <string_view>

namespace orvex::cli {

// The text is well-formed UTF-8: no stray continuation byte, no overlong form,
// no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

struct JsonName {
  std::string quoted;    // the JSON string, with its quotes
  const char* encoding;  // "utf-8" or "latin-1"
};

JsonName JsonNameOf(std::string_view name);

// A text known to be UTF-8 (the program's own words) as a JSON string.
std::string JsonString(std::string_view text);

}  // namespace orvex::cli

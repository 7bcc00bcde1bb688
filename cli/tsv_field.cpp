/*
 * Escapes a name byte by byte so that it stays one field.
 */
#include "cli/tsv_field.h"

namespace orvex::cli {

std::string TsvField(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string field;
  field.reserve(text.size());
  for (const char c : text) {
    // Unsigned, since bytes of UTF-8 letters may be negative as char and would then pass for
    // control characters below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\t': field += "\\t"; break;
      case '\n': field += "\\n"; break;
      case '\r': field += "\\r"; break;
      case '\\': field += "\\\\"; break;
      default:
        if (byte < 0x20 || byte == 0x7F)
          field += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
        else
          field += c;
    }
  }
  return field;
}

}  // namespace orvex::cli

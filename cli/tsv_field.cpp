#include "cli/tsv_field.h"

namespace orvex::cli {
namespace {

void AppendHex(std::string& to, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  to += "\\x";
  to += kHex[byte >> 4];
  to += kHex[byte & 0xF];
}

// The escapes of both forms; `backslash` says whether a backslash is doubled.
std::string Escaped(std::string_view text, bool backslash) {
  std::string field;
  field.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\t': field += "\\t"; break;
      case '\n': field += "\\n"; break;
      case '\r': field += "\\r"; break;
      case '\\': field += backslash ? "\\\\" : "\\"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          AppendHex(field, byte);
        } else if (!backslash && byte == 0xC2 && at + 1 < text.size() &&
                   (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0x80) {
          // U+0080..U+009F in UTF-8: a C1 control such as CSI.
          AppendHex(field, byte);
          AppendHex(field, static_cast<unsigned char>(text[++at]));
        } else {
          field += c;
        }
    }
  }
  return field;
}

}  // namespace

std::string TsvField(std::string_view text) { return Escaped(text, true); }

std::string ShownText(std::string_view text) { return Escaped(text, false); }

}  // namespace orvex::cli

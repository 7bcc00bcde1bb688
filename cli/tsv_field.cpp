#include "cli/tsv_field.h"

namespace orvex::cli {
namespace {

void AppendHex(std::string& to, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  to += "\\x";
  to += kHex[byte >> 4];
  to += kHex[byte & 0xF];
}

// The length of the whole UTF-8 sequence that starts at `at`, 0 where none does.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t next = at + 1; next < at + length; ++next)
    if ((static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) return 0;
  return length;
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
        } else if (const std::size_t length = backslash || byte < 0x80 ? 1 : Utf8Length(text, at); length > 1) {
          field.append(text.substr(at, length));
          at += length - 1;
        } else if (!backslash && byte >= 0x80 && byte <= 0x9F) {
          // A byte of no UTF-8 letter in a name of another code page (on
          // Linux a name is bytes): in that range an 8-bit terminal's C1
          // control, 0x9B its CSI.
          AppendHex(field, byte);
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

/*
 * Decides once for a whole name how its bytes are written: IsUtf8 checks it, and Quoted then
 * copies or escapes the bytes from 0x80 accordingly. One bad byte therefore turns even the valid
 * characters of that name into byte escapes.
 */
#include "cli/json_name.h"

namespace orvex::cli {
namespace {

// The JSON string of `text`; `latin1` writes every byte from 0x80 as one character.
std::string Quoted(std::string_view text, bool latin1) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      quoted += std::string("\\") + c;
    else if (byte < 0x20 || byte == 0x7F || (latin1 && byte >= 0x80))
      quoted += std::string("\\u00") + kHex[byte >> 4] + kHex[byte & 0xF];
    else
      quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    // The sequence's length and the bits of its first byte.
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0) return false;
    // The shift leaves the first byte's own bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
    char32_t code = lead & (0x7F >> length);
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length: C0 AF decodes to 0x2F, below the 0x80 that 2 bytes must reach, so it is
    // refused as overlong.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

JsonName JsonNameOf(std::string_view name) {
  const bool utf8 = IsUtf8(name);
  return {Quoted(name, !utf8), utf8 ? "utf-8" : "latin-1"};
}

// Nothing is checked here: bytes from 0x80 are copied as they are.
std::string JsonString(std::string_view text) { return Quoted(text, false); }

}  // namespace orvex::cli

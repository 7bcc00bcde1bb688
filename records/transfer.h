// The three transfer rules and the routine that applies a field map to one record.
// Pure functions on byte spans: no I/O, no allocation, no branch on anything but
// the rule itself and the string length byte that the rule cuts.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

#include "records/field_map.h"

namespace orvex::records {

using Byte = std::uint8_t;

// Counted string of target capacity n: copies min(L, n) characters after the
// length byte. The target bytes after the text are left as they are (the frame
// has zero-filled them). True when the text was cut.
inline bool TransferString(const Byte* source, Byte* target, std::size_t capacity) {
  const std::size_t length = source[0] < capacity ? source[0] : capacity;
  target[0] = static_cast<Byte>(length);
  std::memcpy(target + 1, source + 1, length);
  return source[0] > capacity;
}

// Six-byte real: a value whose exponent byte is 0 is zero, and arrives as six
// zero bytes whatever its sign and fraction bits hold; every other one is exact.
inline void TransferReal(const Byte* source, Byte* target) {
  if (source[0] == 0)
    std::memset(target, 0, kRealSize);
  else
    std::memcpy(target, source, kRealSize);
}

inline void TransferBytes(const Byte* source, Byte* target, std::size_t count) { std::memcpy(target, source, count); }

// True when the transfer cut a text.
inline bool ApplyTransfer(const Transfer& t, const Byte* source, Byte* target) {
  switch (t.rule) {
    case Rule::String: return TransferString(source + t.source, target + t.target, t.size);
    case Rule::Real: TransferReal(source + t.source, target + t.target); break;
    case Rule::Bytes: TransferBytes(source + t.source, target + t.target, t.size); break;
  }
  return false;
}

// Builds one target record from one source record. The spans may be longer than
// the map's records (a map applied to the head of a larger record); the target
// must already be zero-filled where the map leaves bytes unwritten. True when
// some text was cut (records/text_cuts.h tells which).
inline bool ApplyMap(const FieldMap& map, std::span<const Byte> source, std::span<Byte> target) {
  if (source.size() < map.sourceSize || target.size() < map.targetSize)
    throw std::length_error("record buffer smaller than the field map's record");
  bool cut = false;
  ForEachTransfer(map, [&](const Transfer& t) { cut |= ApplyTransfer(t, source.data(), target.data()); });
  return cut;
}

}  // namespace orvex::records

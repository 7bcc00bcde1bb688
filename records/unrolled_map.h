// ApplyMap unrolled at compile time for one field map.
//
// ApplyMap reads each row's sizes from the map while it runs, so every copy has a
// size known only then; for a string it is the length byte itself. Measured on
// the address map, those copies cost about ten times the bytes they move, a
// third of the converter's time. Here the rows of one map become template
// arguments: every size is a constant, a byte run or a real is a few fixed
// moves, and a string is copied whole in 16- or 8-byte pieces with the bytes
// past its length masked to zero. Item groups stay a counted loop. The result is
// byte for byte that of ApplyMap, which stays the reference in the tests.
#pragma once

#include <cstring>
#include <span>
#include <stdexcept>
#include <utility>

#include "records/field_map.h"
#include "records/transfer.h"

namespace orvex::records {
namespace unrolled {

// Byte vectors of the compiler (GCC and Clang): one element per byte, element-wise
// compare and mask, any alignment through memcpy.
typedef Byte Bytes16 __attribute__((vector_size(16)));
typedef Byte Bytes8 __attribute__((vector_size(8)));

// Copies the n bytes of `count`, and writes zeros over the rest of it, in pieces
// of the vector's width; the last piece overlaps the one before it.
template <std::size_t count, class Vector>
inline void CopyMasked(const Byte* source, Byte* target, Byte n) {
  constexpr std::size_t width = sizeof(Vector);
  Vector index{};
  for (std::size_t i = 0; i < width; ++i) index[i] = static_cast<Byte>(i);
  Vector limit{};
  limit += n;
  const auto piece = [&](std::size_t offset) {
    Vector bytes;
    std::memcpy(&bytes, source + offset, width);
    const Vector position = index + static_cast<Byte>(offset);
    bytes &= reinterpret_cast<Vector>(position < limit);
    std::memcpy(target + offset, &bytes, width);
  };
  for (std::size_t offset = 0; offset + width < count; offset += width) piece(offset);
  piece(count - width);
}

template <std::size_t capacity>
inline void String(const Byte* source, Byte* target) {
  const Byte length = source[0] < capacity ? source[0] : static_cast<Byte>(capacity);
  target[0] = length;
  if constexpr (capacity >= 16) {
    CopyMasked<capacity, Bytes16>(source + 1, target + 1, length);
  } else if constexpr (capacity >= 8) {
    CopyMasked<capacity, Bytes8>(source + 1, target + 1, length);
  } else {
    for (std::size_t i = 0; i < capacity; ++i) target[1 + i] = i < length ? source[1 + i] : Byte{0};
  }
}

inline void Real(const Byte* source, Byte* target) {
  Byte value[kRealSize];
  std::memcpy(value, source, kRealSize);
  const Byte keep = value[0] == 0 ? Byte{0} : Byte{0xFF};
  for (Byte& b : value) b &= keep;
  std::memcpy(target, value, kRealSize);
}

template <Transfer row>
inline void Apply(const Byte* source, Byte* target) {
  if constexpr (row.rule == Rule::String)
    String<row.size>(source + row.source, target + row.target);
  else if constexpr (row.rule == Rule::Real)
    Real(source + row.source, target + row.target);
  else
    std::memcpy(target + row.target, source + row.source, row.size);
}

template <const FieldMap& map, std::size_t g>
inline void ApplyGroup(const Byte* source, Byte* target) {
  static constexpr Group group = map.groups[g];
  [&]<std::size_t... r>(std::index_sequence<r...>) {
    for (std::size_t i = 0; i < group.count; ++i) {
      const Byte* from = source + group.sourceBase + i * group.sourceStride;
      Byte* to = target + group.targetBase + i * group.targetStride;
      (Apply<group.rows[r]>(from, to), ...);
    }
  }(std::make_index_sequence<group.rows.size()>());
}

}  // namespace unrolled

// ApplyMap(map, source, target), with the rows of `map` unrolled. The map
// argument must be `map` itself; it is there so that both routines fit one slot.
template <const FieldMap& map>
void ApplyUnrolledMap(const FieldMap&, std::span<const Byte> source, std::span<Byte> target) {
  if (source.size() < map.sourceSize || target.size() < map.targetSize)
    throw std::length_error("record buffer smaller than the field map's record");
  [&]<std::size_t... g>(std::index_sequence<g...>) {
    (unrolled::ApplyGroup<map, g>(source.data(), target.data()), ...);
  }(std::make_index_sequence<map.groups.size()>());
}

}  // namespace orvex::records

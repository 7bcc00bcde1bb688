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

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <utility>

#include "records/field_map.h"
#include "records/transfer.h"

namespace orvex::records {
namespace unrolled {

// The masks below take the first bytes of a word as its low bytes.
static_assert(std::endian::native == std::endian::little, "byte order of the masks");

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

// The same with 4-byte words, for fields of 4 to 7 bytes.
template <std::size_t count>
inline void CopyMaskedWords(const Byte* source, Byte* target, Byte n) {
  const auto piece = [&](std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, source + offset, 4);
    const std::size_t keep = n <= offset ? 0 : n - offset;  // leading bytes of the word to keep
    word &= keep >= 4 ? ~std::uint32_t{0} : (std::uint32_t{1} << (8 * keep)) - 1;
    std::memcpy(target + offset, &word, 4);
  };
  piece(0);
  piece(count - 4);
}

// 1 when the text was cut, else 0: the length byte is read here anyway, so
// telling costs one compare and no branch (the results join with a bitwise or).
template <std::size_t capacity>
inline unsigned String(const Byte* source, Byte* target) {
  const Byte length = source[0] < capacity ? source[0] : static_cast<Byte>(capacity);
  target[0] = length;
  if constexpr (capacity >= 16) {
    CopyMasked<capacity, Bytes16>(source + 1, target + 1, length);
  } else if constexpr (capacity >= 8) {
    CopyMasked<capacity, Bytes8>(source + 1, target + 1, length);
  } else if constexpr (capacity >= 4) {
    CopyMaskedWords<capacity>(source + 1, target + 1, length);
  } else {
    for (std::size_t i = 0; i < capacity; ++i) target[1 + i] = i < length ? source[1 + i] : Byte{0};
  }
  return source[0] > capacity ? 1u : 0u;
}

// In whole words, not byte by byte: a byte loop over a stored word stalls the
// load that follows it.
inline void Real(const Byte* source, Byte* target) {
  std::uint32_t low;
  std::uint16_t high;
  std::memcpy(&low, source, 4);
  std::memcpy(&high, source + 4, 2);
  const std::uint32_t keep = source[0] == 0 ? 0u : ~0u;
  low &= keep;
  high = static_cast<std::uint16_t>(high & keep);
  std::memcpy(target, &low, 4);
  std::memcpy(target + 4, &high, 2);
}

template <Transfer row>
inline unsigned Apply(const Byte* source, Byte* target) {
  if constexpr (row.rule == Rule::String)
    return String<row.size>(source + row.source, target + row.target);
  else if constexpr (row.rule == Rule::Real)
    Real(source + row.source, target + row.target);
  else if constexpr (row.size <= 64)
    std::memcpy(target + row.target, source + row.source, row.size);
  else
    std::memmove(target + row.target, source + row.source, row.size);
  return 0;
}

// Byte runs that follow each other on both sides move as one run; the result is
// the same, as no transfer reads the target or writes the source.
constexpr bool Adjoins(const Transfer& a, const Transfer& b) {
  return a.rule == Rule::Bytes && b.rule == Rule::Bytes && a.source + a.size == b.source &&
         a.target + a.size == b.target;
}

template <const FieldMap& map, std::size_t g>
constexpr std::size_t JoinedCount() {
  const std::span<const Transfer> rows = map.groups[g].rows;
  std::size_t count = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || !Adjoins(rows[i - 1], rows[i])) ++count;
  return count;
}

template <const FieldMap& map, std::size_t g>
constexpr auto JoinRows() {
  const std::span<const Transfer> rows = map.groups[g].rows;
  std::array<Transfer, JoinedCount<map, g>()> joined{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0 && Adjoins(rows[i - 1], rows[i]))
      joined[n - 1].size += rows[i].size;
    else
      joined[n++] = rows[i];
  }
  return joined;
}

template <const FieldMap& map, std::size_t g>
inline constexpr auto kJoinedRows = JoinRows<map, g>();

template <const FieldMap& map, std::size_t g>
inline unsigned ApplyGroup(const Byte* source, Byte* target) {
  static constexpr Group group = map.groups[g];
  static constexpr auto& rows = kJoinedRows<map, g>;
  const Byte* from = source + group.sourceBase;
  Byte* to = target + group.targetBase;
  if constexpr (rows.size() == 1 && rows[0].rule == Rule::Bytes && rows[0].source == 0 && rows[0].target == 0 &&
                (group.count == 1 || (group.sourceStride == rows[0].size && group.targetStride == rows[0].size))) {
    // Items of one byte run each, back to back on both sides: one run for all.
    std::memmove(to, from, group.count * rows[0].size);
    return 0;
  } else {
    // `|`, not `||`: every row runs, and the results join without a branch.
    return [&]<std::size_t... r>(std::index_sequence<r...>) {
      unsigned cut = 0;
      for (std::size_t i = 0; i < group.count; ++i)
        cut |= (0u | ... | Apply<rows[r]>(from + i * group.sourceStride, to + i * group.targetStride));
      return cut;
    }
    (std::make_index_sequence<rows.size()>());
  }
}

}  // namespace unrolled

// ApplyMap(map, source, target), with the rows of `map` unrolled; true when
// some text was cut.
template <const FieldMap& map>
bool ApplyUnrolledMap(std::span<const Byte> source, std::span<Byte> target) {
  if (source.size() < map.sourceSize || target.size() < map.targetSize)
    throw std::length_error("record buffer smaller than the field map's record");
  return [&]<std::size_t... g>(std::index_sequence<g...>) {
    return (0u | ... | unrolled::ApplyGroup<map, g>(source.data(), target.data())) != 0;
  }
  (std::make_index_sequence<map.groups.size()>());
}

}  // namespace orvex::records

// Field maps: how one ORVEX-A record is built from one ORVEX-B record.
//
// A map is data, written out per kind so that it reads like the layout tables:
// rows of {target offset, target field, source offset}, grouped where the layout
// repeats (the item tables of warehouse and purchase documents). The validator
// below runs at compile time over every map, so a mistyped offset fails the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvex::records {

enum class Rule : std::uint8_t {
  String,  // counted string: length byte cut to the target capacity, then the text
  Real,    // six-byte real: exponent byte 0 becomes six zero bytes, else unchanged
  Bytes,   // a run of bytes moved unchanged
};

// One transfer. For a string, `size` is the target capacity N (the field is N+1
// bytes); for a real it is 6; for bytes it is the byte count.
struct Transfer {
  std::size_t target;
  Rule rule;
  std::size_t size;
  std::size_t source;
};

inline constexpr std::size_t kRealSize = 6;

// Row builders, in the column order of the layout tables: target offset,
// target field, source offset.
constexpr Transfer bytes(std::size_t target, std::size_t count, std::size_t source) {
  return {target, Rule::Bytes, count, source};
}
constexpr Transfer string(std::size_t target, std::size_t capacity, std::size_t source) {
  return {target, Rule::String, capacity, source};
}
constexpr Transfer real(std::size_t target, std::size_t source) { return {target, Rule::Real, kRealSize, source}; }

// Bytes of the target record that a transfer writes.
constexpr std::size_t TargetWidth(const Transfer& t) { return t.rule == Rule::String ? t.size + 1 : t.size; }
// Bytes of the source record that a transfer may read (length byte and at most N characters).
constexpr std::size_t SourceWidth(const Transfer& t) { return TargetWidth(t); }

// Rows applied `count` times, the i-th time with the offsets of its rows moved by
// base + i * stride on each side. A run of single rows is a group with count 1.
struct Group {
  std::span<const Transfer> rows;
  std::size_t count = 1;
  std::size_t sourceBase = 0;
  std::size_t sourceStride = 0;
  std::size_t targetBase = 0;
  std::size_t targetStride = 0;
};

// Bytes that a layout names by place: `size` bytes from `first`, repeated `count`
// times `stride` apart (the same bytes of every item).
struct ByteRange {
  std::size_t first;
  std::size_t size;
  std::size_t count = 1;
  std::size_t stride = 0;
};

// What a layout states about its map: how many bytes are read and written, and
// where the bytes lie that are not. The validator checks the map against both, so
// a transfer moved onto bytes that the layout leaves alone fails the build even
// when the counts still add up.
struct Coverage {
  std::size_t read;                             // source bytes read
  std::size_t notRead;                          // source bytes no transfer reads
  std::size_t written;                          // target bytes written
  std::size_t neverWritten;                     // target bytes that stay zero in every record
  std::span<const ByteRange> notReadAt{};       // where the notRead bytes lie
  std::span<const ByteRange> neverWrittenAt{};  // where the neverWritten bytes lie
};

struct FieldMap {
  std::size_t sourceSize;  // ORVEX-B record size
  std::size_t targetSize;  // ORVEX-A record size
  std::span<const Group> groups;
  Coverage coverage;
};

// The groups of two maps one after the other: a map that builds the head of its
// record with another kind's map (the invoice generator over the address record).
template <std::size_t A, std::size_t B>
constexpr std::array<Group, A + B> Join(const std::array<Group, A>& first, const std::array<Group, B>& second) {
  std::array<Group, A + B> all{};
  for (std::size_t i = 0; i < A; ++i) all[i] = first[i];
  for (std::size_t i = 0; i < B; ++i) all[A + i] = second[i];
  return all;
}

// Calls f(transfer) for every transfer of the map in its order, with record offsets.
template <class F>
constexpr void ForEachTransfer(const FieldMap& map, F&& f) {
  for (const Group& g : map.groups) {
    for (std::size_t i = 0; i < g.count; ++i) {
      for (const Transfer& row : g.rows) {
        f(Transfer{g.targetBase + i * g.targetStride + row.target, row.rule, row.size,
                   g.sourceBase + i * g.sourceStride + row.source});
      }
    }
  }
}

}  // namespace orvex::records

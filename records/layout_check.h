// Compile-time check of a field map against its layout.
//
// static_assert(CheckLayout(kSomeMap)) in each layout header: a map whose fields
// leave the record, overlap, miss the layout's stated byte counts, or touch a byte
// that the layout lists as not read or never written stops the build at the
// failing check, with its message in the compiler's output.
// The same function runs in the tests, where a failure throws std::logic_error.
#pragma once

#include <array>
#include <stdexcept>

#include "records/field_map.h"

namespace orvex::records {

// Larger than every record of both releases.
inline constexpr std::size_t kMaxRecordSize = 8192;

// Deliberately not constexpr: reaching it while the compiler evaluates a check is
// what turns a bad map into a build error that shows the message.
[[noreturn]] inline void LayoutError(const char* what) { throw std::logic_error(what); }

// Marks the bytes of the listed ranges; each must lie inside the record and be
// left alone by the map (not yet marked). Returns how many bytes the list names.
constexpr std::size_t MarkListed(std::span<const ByteRange> ranges, std::array<bool, kMaxRecordSize>& marked,
                                 std::size_t recordSize, const char* touched) {
  std::size_t count = 0;
  for (const ByteRange& r : ranges) {
    if (r.size == 0 || r.count == 0) LayoutError("empty byte range");
    for (std::size_t i = 0; i < r.count; ++i) {
      const std::size_t first = r.first + i * r.stride;
      if (first + r.size > recordSize) LayoutError("listed byte range past the record");
      for (std::size_t b = first; b < first + r.size; ++b) {
        if (marked[b]) LayoutError(touched);
        marked[b] = true;
        ++count;
      }
    }
  }
  return count;
}

constexpr bool CheckLayout(const FieldMap& map) {
  if (map.sourceSize == 0 || map.sourceSize > kMaxRecordSize || map.targetSize == 0 || map.targetSize > kMaxRecordSize)
    LayoutError("record size out of range");

  std::array<bool, kMaxRecordSize> read{};
  std::array<bool, kMaxRecordSize> written{};
  std::size_t readCount = 0;
  std::size_t writtenCount = 0;

  for (const Group& g : map.groups) {
    if (g.count == 0 || g.rows.empty()) LayoutError("empty group");
  }
  ForEachTransfer(map, [&](const Transfer& t) {
    if (t.rule == Rule::Real && t.size != kRealSize) LayoutError("a six-byte real is not 6 bytes");
    if (t.rule == Rule::String && (t.size == 0 || t.size > 255)) LayoutError("string capacity outside 1 to 255");
    if (t.size == 0) LayoutError("empty transfer");
    if (t.source + SourceWidth(t) > map.sourceSize) LayoutError("transfer reads past the source record");
    if (t.target + TargetWidth(t) > map.targetSize) LayoutError("target field past the target record");
    for (std::size_t i = 0; i < SourceWidth(t); ++i) {
      if (read[t.source + i]) LayoutError("source byte read twice");
      read[t.source + i] = true;
      ++readCount;
    }
    for (std::size_t i = 0; i < TargetWidth(t); ++i) {
      if (written[t.target + i]) LayoutError("target field overlaps another");
      written[t.target + i] = true;
      ++writtenCount;
    }
  });

  const Coverage& c = map.coverage;
  if (c.read + c.notRead != map.sourceSize) LayoutError("stated source coverage does not add up");
  if (c.written + c.neverWritten != map.targetSize) LayoutError("stated target coverage does not add up");
  if (readCount != c.read) LayoutError("bytes read differ from the layout's count");
  if (writtenCount != c.written) LayoutError("bytes written differ from the layout's count");
  if (MarkListed(c.notReadAt, read, map.sourceSize, "a byte listed as not read is read") != c.notRead)
    LayoutError("listed unread bytes differ from the layout's count");
  if (MarkListed(c.neverWrittenAt, written, map.targetSize, "a byte listed as never written is written") !=
      c.neverWritten)
    LayoutError("listed never-written bytes differ from the layout's count");
  return true;
}

}  // namespace orvex::records

// The texts that a field map cuts: a string transfer whose source length byte
// is above the ORVEX-A capacity. Four address fields are wider in ORVEX-B and
// hold such texts for real; anywhere else a length byte above the capacity is
// a damaged record, worth naming as well.
//
// The block loop learns that a record had a cut from the map routine's result
// (the length bytes are read anyway), and only then looks here for which.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "records/field_map.h"
#include "records/transfer.h"

namespace orvex::records {

// A counted string of the source record, with the room its text has there.
struct StringField {
  std::size_t source;    // offset of the length byte in the ORVEX-B record
  std::size_t capacity;  // ORVEX-A capacity: characters kept
  std::size_t room;      // characters the ORVEX-B field holds: up to the next byte read, or the record's end
};

// Every string transfer of `map`, in the map's order. A field followed by bytes
// that no transfer reads is as wide as the stretch up to the next field read.
inline std::vector<StringField> StringFieldsOf(const FieldMap& map) {
  std::vector<std::size_t> starts;  // source offsets of every transfer, sorted
  std::vector<StringField> fields;
  ForEachTransfer(map, [&](const Transfer& t) {
    starts.push_back(t.source);
    if (t.rule == Rule::String) fields.push_back({t.source, t.size, t.size});
  });
  std::sort(starts.begin(), starts.end());
  for (StringField& field : fields) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), field.source);
    const std::size_t end = next == starts.end() ? map.sourceSize : *next;
    field.room = std::max(field.capacity, end - field.source - 1);
  }
  return fields;
}

// One cut text of one source record: the whole text as far as its field holds
// it, of which the first `field.capacity` bytes are kept.
struct CutText {
  const StringField& field;
  std::span<const Byte> text;
};

// Calls f(CutText) for every string of `record` that the map cuts, in the map's order.
template <class F>
void ForEachCut(std::span<const StringField> fields, std::span<const Byte> record, F&& f) {
  for (const StringField& field : fields) {
    const std::size_t length = record[field.source];
    if (length <= field.capacity) continue;
    f(CutText{field, record.subspan(field.source + 1, std::min(length, field.room))});
  }
}

// How many strings of `record` the map cuts.
inline std::size_t CutsIn(std::span<const StringField> fields, std::span<const Byte> record) {
  std::size_t count = 0;
  for (const StringField& field : fields) count += record[field.source] > field.capacity;
  return count;
}

}  // namespace orvex::records

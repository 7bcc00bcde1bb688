// How a conversion tells its caller of every text it cuts to the ORVEX-A
// capacity: the record (from 1), the field's offset in the ORVEX-B record, the
// capacity and the whole text as the ORVEX-B field holds it (Windows-1250
// bytes), of which the first `capacity` bytes are kept. Empty when nobody
// listens; the conversion is the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace orvex::convert {

struct TextCut {
  std::int64_t record;    // from 1
  std::size_t offset;     // of the length byte in the ORVEX-B record
  std::size_t capacity;   // characters the ORVEX-A field keeps
  std::string_view text;  // the whole text; valid during the call only
  std::string_view Kept() const { return text.substr(0, capacity); }
};

using CutHook = std::function<void(const TextCut&)>;

}  // namespace orvex::convert

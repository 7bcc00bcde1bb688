#include "convert/record_blocks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "convert/io_error.h"

namespace orvex::convert {
namespace {

// Writes whole target records. A write that stores less than it was given goes
// on where it stopped if that is a record boundary: a full disk then answers
// with its own code, as the next record's write would have. One that stops
// inside a record, or stores nothing, is the short write of that record.
void WriteWholeRecords(fs::RecordFile& target, std::span<const std::uint8_t> block, std::size_t recordSize) {
  while (!block.empty()) {
    const std::size_t stored = target.WriteBlock(block);
    if (stored == 0 || (stored < block.size() && stored % recordSize != 0)) throw IoError(kErrorDiskFull);
    block = block.subspan(stored);
  }
}

}  // namespace

void ConvertRecords(fs::RecordFile& source, fs::RecordFile& target, const records::FieldMap& map,
                    RecordBuilder build, const ProgressHook& progress, std::size_t blockBytes) {
  const std::size_t sourceSize = map.sourceSize;
  const std::size_t targetSize = map.targetSize;
  const auto recordBytes = static_cast<std::int64_t>(sourceSize);

  std::int64_t done = 0;  // records read, converted and written
  std::int64_t available = source.Size() / recordBytes;  // whole records in the source: the end test

  // The buffers are sized once, for a block of the capacity or of the whole
  // file as it is now when that is smaller; a file that grows is read in more blocks.
  const std::size_t capacity = std::max<std::size_t>(
      1, std::min(blockBytes / sourceSize, static_cast<std::size_t>(std::max<std::int64_t>(available, 1))));
  std::vector<std::uint8_t> sourceBlock(capacity * sourceSize);
  std::vector<std::uint8_t> targetBlock(capacity * targetSize);

  // Blocks start at one record and double up to the capacity: a file of a few
  // records takes no more calls than it has records, and the first records
  // reach the target as soon as they did one by one.
  std::size_t next = 1;
  while (done < available) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(next), available - done));
    next = std::min(next * 2, capacity);

    const std::size_t got = source.ReadBlockAt(done * recordBytes, std::span(sourceBlock).first(count * sourceSize));
    if (got < sourceSize) throw IoError(kErrorReadBeyondEnd);
    const std::size_t whole = std::min(count, got / sourceSize);

    std::fill_n(targetBlock.begin(), whole * targetSize, std::uint8_t{0});
    for (std::size_t i = 0; i < whole; ++i)
      build(std::span(sourceBlock).subspan(i * sourceSize, sourceSize),
            std::span(targetBlock).subspan(i * targetSize, targetSize));
    WriteWholeRecords(target, std::span(targetBlock).first(whole * targetSize), targetSize);

    done += static_cast<std::int64_t>(whole);
    if (progress) progress(done * recordBytes);
    available = source.Size() / recordBytes;
  }
  if (progress) progress(done * recordBytes);
}

}  // namespace orvex::convert

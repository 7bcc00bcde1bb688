// The record loop of the conversion frame, once both files are open: whole
// source records are read in blocks, converted record by record, and each
// converted block is written in one piece.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fs/file_layer.h"
#include "fs/io_error.h"
#include "convert/cut_hook.h"
#include "convert/progress_hook.h"
#include "convert/record_file_frame.h"
#include "records/field_map.h"
#include "records/text_cuts.h"

namespace orvex::convert {

// The file layer's errors (fs/io_error.h), as the conversion raises them.
using fs::IoError;
using fs::kErrorDiskFull;
using fs::kErrorReadBeyondEnd;

// About 1 MiB of source records per block: the system calls per record become
// few enough that a conversion runs at the speed of a copy, and the two block
// buffers stay small whatever the size of the file.
inline constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Converts every whole record of `source`, from its start, into `target` at its
// position. What the files hold afterwards, and the error that ends the loop,
// are those of reading, converting and writing one record at a time with the end
// test before each record, on any system, whether its calls that meet a full
// disk or a bad sector move part of what they were given (Linux) or fail whole
// and move nothing (Windows):
//   - the end test (the source's size in whole records) runs before each block,
//     so records that a growing source gains are converted, and a source that
//     shrinks ends at its new number of whole records; bytes after the last
//     whole record are never asked for;
//   - a block read that delivers less than the block's first record gives 100
//     (that record was cut under the reader); one that delivers more but less
//     than the block converts the whole records it delivered, and one that is
//     refused delivered none: the rest of the block goes one record at a time,
//     with the end test before each record but the block's first (the block's
//     own end test was its), a record read that delivers less than a record
//     giving 100 and a refused one its code;
//   - a block write that is refused (it stored nothing) or stores less than the
//     block on a record boundary is followed by the rest of the block one record
//     at a time, so that the first record that does not fit ends the conversion
//     with its own code (112 for a full disk) and every record before it is on
//     disk; a write that ends inside a record gives 101, with the part of that
//     record that fitted left on disk.
// `map` gives the record sizes, `build` makes each record. `progress` hears the
// source bytes done after each block and once at the end.
// `blockBytes` sets the block's capacity (at least one record); the first block
// is one record (see the definition). `cuts`, when set, hears of every text cut,
// record by record in order; a record whose build says it cut nothing costs
// nothing more.
//
// A source file gives Size() and ReadBlockAt(offset, bytes) -> count; a target
// gives WriteBlock(bytes) -> count stored and WriteRecord(bytes), which stores
// the whole record or throws (fs::RecordFile; a test's fake file).
template <class SourceFile, class TargetFile>
void ConvertRecords(SourceFile& source, TargetFile& target, const records::FieldMap& map, RecordBuilder build,
                    const ProgressHook& progress, std::size_t blockBytes = kBlockBytes, const CutHook& cuts = {});

namespace blocks {

// Tells `cuts` of the texts that record `number` (from 1) had cut.
inline void TellCuts(std::span<const records::StringField> fields, std::span<const std::uint8_t> record,
                     std::int64_t number, const CutHook& cuts) {
  records::ForEachCut(fields, record, [&](const records::CutText& cut) {
    cuts({number, cut.field.source, cut.field.capacity,
          std::string_view(reinterpret_cast<const char*>(cut.text.data()), cut.text.size())});
  });
}

// Writes whole target records in one call, and where that call is refused or
// stores less, the rest of them one record at a time.
template <class TargetFile>
void WriteWholeRecords(TargetFile& target, std::span<const std::uint8_t> block, std::size_t recordSize) {
  std::size_t stored = 0;
  try {
    stored = target.WriteBlock(block);
  } catch (const IoError&) {
    // A refused call stored nothing; whether the records fit one by one, the
    // record writes tell, each with its own code.
  }
  if (stored == block.size()) return;
  if (stored % recordSize != 0) throw IoError(kErrorDiskFull);
  for (block = block.subspan(stored); !block.empty(); block = block.subspan(recordSize))
    target.WriteRecord(block.first(recordSize));
}

}  // namespace blocks

template <class SourceFile, class TargetFile>
void ConvertRecords(SourceFile& source, TargetFile& target, const records::FieldMap& map, RecordBuilder build,
                    const ProgressHook& progress, std::size_t blockBytes, const CutHook& cuts) {
  const std::vector<records::StringField> stringFields =
      cuts ? records::StringFieldsOf(map) : std::vector<records::StringField>{};
  const std::size_t sourceSize = map.sourceSize;
  const std::size_t targetSize = map.targetSize;
  const auto recordBytes = static_cast<std::int64_t>(sourceSize);

  std::int64_t done = 0;                                 // records read, converted and written
  std::int64_t available = source.Size() / recordBytes;  // whole records in the source: the end test

  // The buffers are sized once, for a block of the capacity or of the whole
  // file as it is now when that is smaller; a file that grows is read in more blocks.
  const std::size_t capacity =
      std::max<std::size_t>(1, std::min(blockBytes / sourceSize,
                                        static_cast<std::size_t>(std::max<std::int64_t>(available, 1))));
  std::vector<std::uint8_t> sourceBlock(capacity * sourceSize);
  std::vector<std::uint8_t> targetBlock(capacity * targetSize);
  const auto sourceRecord = [&](std::size_t i) { return std::span(sourceBlock).subspan(i * sourceSize, sourceSize); };
  const auto targetRecord = [&](std::size_t i) { return std::span(targetBlock).subspan(i * targetSize, targetSize); };

  // The first block is one record, the rest are of the capacity: a file that
  // fits a block takes two reads and two writes whatever its size, and its
  // first record reaches the target (and a stop is heard) as soon as it did
  // one by one.
  std::size_t next = 1;
  bool ended = false;  // an end test inside a block found the end
  while (!ended && done < available) {
    const std::int64_t first = done;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(next), available - done));
    next = capacity;

    std::size_t got = 0;
    bool refused = false;
    try {
      got = source.ReadBlockAt(first * recordBytes, std::span(sourceBlock).first(count * sourceSize));
    } catch (const IoError&) {
      refused = true;  // it delivered nothing; the records are read one by one below
    }
    // Less than the block's first record, delivered: that record's own read
    // would have delivered no more.
    if (!refused && got < sourceSize) throw IoError(kErrorReadBeyondEnd);
    const std::size_t whole = std::min(count, got / sourceSize);
    std::fill_n(targetBlock.begin(), whole * targetSize, std::uint8_t{0});
    for (std::size_t i = 0; i < whole; ++i)
      if (build(sourceRecord(i), targetRecord(i)) && cuts) [[unlikely]]
        blocks::TellCuts(stringFields, sourceRecord(i), first + static_cast<std::int64_t>(i) + 1, cuts);
    blocks::WriteWholeRecords(target, std::span(targetBlock).first(whole * targetSize), targetSize);
    done += static_cast<std::int64_t>(whole);

    // The rest of a block that came back short or was refused, record by record.
    for (std::size_t i = whole; i < count; ++i) {
      if (done != first && source.Size() / recordBytes <= done) {
        ended = true;
        break;
      }
      if (source.ReadBlockAt(done * recordBytes, sourceRecord(0)) < sourceSize) throw IoError(kErrorReadBeyondEnd);
      std::fill_n(targetBlock.begin(), targetSize, std::uint8_t{0});
      if (build(sourceRecord(0), targetRecord(0)) && cuts)
        blocks::TellCuts(stringFields, sourceRecord(0), done + 1, cuts);
      target.WriteRecord(targetRecord(0));
      ++done;
    }

    if (progress) progress(done * recordBytes);
    if (!ended) available = source.Size() / recordBytes;
  }
  if (progress) progress(done * recordBytes);
}

extern template void ConvertRecords<fs::RecordFile, fs::RecordFile>(fs::RecordFile&, fs::RecordFile&,
                                                                    const records::FieldMap&, RecordBuilder,
                                                                    const ProgressHook&, std::size_t, const CutHook&);

}  // namespace orvex::convert

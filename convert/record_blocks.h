// The record loop of the conversion frame, once both files are open: whole
// source records are read in blocks, converted record by record, and each
// converted block is written in one piece.
#pragma once

#include <cstddef>

#include "convert/fs.h"
#include "convert/progress_hook.h"
#include "convert/record_file_frame.h"
#include "records/field_map.h"

namespace orvex::convert {

// About 1 MiB of source records per block: the system calls per record become
// few enough that a conversion runs at the speed of a copy, and the two block
// buffers stay small whatever the size of the file.
inline constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Converts every whole record of `source`, from its start, into `target` at its
// position. What the files hold afterwards, and the error that ends the loop,
// are those of reading, converting and writing one record at a time with the end
// test before each record:
//   - the end test (the source's size in whole records) runs before each block,
//     so records that a growing source gains are converted, and a source that
//     shrinks ends at its new number of whole records; bytes after the last
//     whole record are never asked for;
//   - a read that delivers less than the block's first record gives 100 (that
//     record was cut under the reader); the whole records of a shorter read are
//     converted and written, and the end test decides what comes next;
//   - a write that stores part of a block and ends inside a record gives 101,
//     with the part of that record that fitted left on disk; one that ends on a
//     record boundary is followed by a write of the rest, so that the system's
//     code of the failure (112 for a full disk) ends the conversion;
//   - a refused read or write throws the system's code.
// `map` gives the record sizes, `build` makes each record. `progress` hears the
// source bytes done after each block and once at the end.
// `blockBytes` sets the block's capacity (at least one record); the first blocks
// are smaller (see the definition).
void ConvertRecords(fs::RecordFile& source, fs::RecordFile& target, const records::FieldMap& map,
                    RecordBuilder build, const ProgressHook& progress, std::size_t blockBytes = kBlockBytes);

}  // namespace orvex::convert

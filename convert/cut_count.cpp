/*
 * Counts the texts a conversion would shorten by reading the source in blocks of whole records and
 * checking each record's string fields against the map, with nothing written.
 */
#include "convert/cut_count.h"

#include <algorithm>
#include <vector>

#include "convert/record_blocks.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"
#include "records/text_cuts.h"

namespace orvex::convert {

std::int64_t CountTextCuts(const std::string& path, const records::FieldMap& map) {
  const std::vector<records::StringField> fields = records::StringFieldsOf(map);
  if (fields.empty()) return 0;
  fs::RecordFile file = fs::RecordFile::OpenForReading(path);
  const std::size_t recordSize = map.sourceSize;
  const auto records = static_cast<std::size_t>(file.Size() / static_cast<std::int64_t>(recordSize));
  // The buffer holds whole records, at least one: with 300-byte records, 1048576 / 300 gives 3495
  // of them, 1048500 bytes.
  std::vector<std::uint8_t> block(std::max<std::size_t>(1, kBlockBytes / recordSize) * recordSize);
  std::int64_t cuts = 0;
  for (std::size_t done = 0; done < records;) {
    const std::size_t count = std::min(block.size() / recordSize, records - done);
    const std::span<std::uint8_t> wanted = std::span(block).first(count * recordSize);
    // The division drops a record delivered only in part; the next round asks for it again from
    // its start.
    const std::size_t got = file.ReadBlockAt(static_cast<std::int64_t>(done * recordSize), wanted) / recordSize;
    if (got == 0) break;  // the file became shorter meanwhile: its records are counted
    for (std::size_t i = 0; i < got; ++i)
      cuts += static_cast<std::int64_t>(records::CutsIn(fields, wanted.subspan(i * recordSize, recordSize)));
    done += got;
  }
  return cuts;
}

}  // namespace orvex::convert

#include "convert/record_file_frame.h"

#include <algorithm>
#include <vector>

#include "convert/conversion_paths.h"
#include "convert/fs.h"
#include "convert/io_error.h"

namespace orvex::convert {

void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir,
                       const std::string& targetDir, const records::FieldMap& map,
                       RecordBuilder build, const ProgressHook& progress) {
  const ConversionPaths paths = PrepareConversion(fileName, sourceDir, targetDir);
  fs::RecordFile source = fs::RecordFile::OpenExisting(paths.source);
  fs::RecordFile target = fs::RecordFile::CreateAlways(paths.target);

  const auto sourceSize = static_cast<std::int64_t>(map.sourceSize);
  std::vector<std::uint8_t> sourceRecord(map.sourceSize);
  std::vector<std::uint8_t> targetRecord(map.targetSize);
  // About once per MiB read, so that a listener costs nothing next to the copying.
  const std::int64_t recordsPerReport = std::max<std::int64_t>(1, (std::int64_t{1} << 20) / sourceSize);
  std::int64_t records = 0;
  while (source.Position() / sourceSize < source.Size() / sourceSize) {
    std::fill(targetRecord.begin(), targetRecord.end(), std::uint8_t{0});
    source.ReadRecord(sourceRecord);
    build(sourceRecord, targetRecord);
    target.WriteRecord(targetRecord);
    if (progress && ++records % recordsPerReport == 0) progress(records * sourceSize);
  }
  source.Close();
  target.Close();
  if (progress) progress(records * sourceSize);
}

}  // namespace orvex::convert

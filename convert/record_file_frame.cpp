#include "convert/record_file_frame.h"

#include "convert/conversion_paths.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"
#include "convert/record_blocks.h"

namespace orvex::convert {

void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir,
                       const std::string& targetDir, const records::FieldMap& map,
                       RecordBuilder build, const ProgressHook& progress) {
  const ConversionPaths paths = PrepareConversion(fileName, sourceDir, targetDir);
  fs::RecordFile source = fs::RecordFile::OpenExisting(paths.source);
  fs::RecordFile target = fs::RecordFile::OpenAlways(paths.target);
  // The last line of defence: whatever road the paths took (a link made since
  // they were checked, a file system whose names the checks cannot see through),
  // the target is cut only when the open target is not the open source. When it
  // is, the file is refused with nothing touched, as the copy refuses a file
  // onto itself.
  const auto sourceId = source.Identity();
  if (sourceId && sourceId == target.Identity()) throw IoError(kErrorSharingViolation);
  target.Cut();

  ConvertRecords(source, target, map, build, progress);
  source.Close();
  target.Close();
}

}  // namespace orvex::convert

#include "convert/record_file_frame.h"

#include "convert/conversion_paths.h"
#include "convert/fs.h"
#include "convert/io_error.h"
#include "convert/record_blocks.h"

namespace orvex::convert {

void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir,
                       const std::string& targetDir, const records::FieldMap& map,
                       RecordBuilder build, const ProgressHook& progress) {
  const ConversionPaths paths = PrepareConversion(fileName, sourceDir, targetDir);
  fs::RecordFile source = fs::RecordFile::OpenExisting(paths.source);
  fs::RecordFile target = fs::RecordFile::CreateAlways(paths.target);

  ConvertRecords(source, target, map, build, progress);
  source.Close();
  target.Close();
}

}  // namespace orvex::convert

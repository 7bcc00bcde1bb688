#include "convert/converters.h"

#include "convert/record_file_frame.h"
#include "records/adresy.h"

namespace orvex::convert {

void ConvertAdresy(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir) {
  ConvertRecordFile<records::kAdresyMap>(fileName, sourceDir, targetDir);
}

}  // namespace orvex::convert

#include "convert/record_blocks.h"

namespace orvex::convert {

// The frame's loop over the system's files, compiled once.
template void ConvertRecords<fs::RecordFile, fs::RecordFile>(fs::RecordFile&, fs::RecordFile&, const records::FieldMap&,
                                                             RecordBuilder, const ProgressHook&, std::size_t,
                                                             const CutHook&);

}  // namespace orvex::convert

// How a conversion tells its caller how far it has got: the number of source
// bytes read and converted so far, reported at least once per block of records
// and once more when the file is done. Empty when nobody listens.
//
// The hook is also where a stop reaches the conversion between two blocks: it
// may throw, and the exception ends the conversion at once, with both files
// closed, as an input/output error does.
#pragma once

#include <cstdint>
#include <functional>

namespace orvex::convert {

using ProgressHook = std::function<void(std::int64_t bytesDone)>;

}  // namespace orvex::convert

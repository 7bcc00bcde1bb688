// The Windows code of the input/output error that an action raises.
#pragma once

#include <functional>

#include "fs/io_error.h"

namespace orvex::testing {

// The code of the IoError that `action` throws, or 0 when it throws none.
inline int ErrorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const fs::IoError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace orvex::testing

// A conversion whose writes meet the file size limit: how the tests make a write
// store less than it was given, with the limit set in a child process only.
#pragma once

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "convert/converters.h"
#include "tests/support/error_code.h"

namespace orvex::testing {

// In a child process: converts the address file A.DAT with files limited to
// `limit` bytes, and exits with the error code (0 when none).
[[noreturn]] inline void ExitWithCodeOfConversionLimitedTo(rlim_t limit, const std::string& in,
                                                           const std::string& out) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit fileSize{limit, limit};
  ::setrlimit(RLIMIT_FSIZE, &fileSize);
  ::_exit(ErrorCodeOf([&] { convert::ConvertAdresy("A.DAT", in, out); }));
}

}  // namespace orvex::testing
#endif

// Fault tests stage real faults (a full file system in a mount namespace of its
// own, reads held by a file access permission watch). Where the means are
// missing such a test cannot run: on a developer's machine it skips and says
// why; where ORVEX_REQUIRE_FAULT_TESTS is set (CI sets it) it fails, so that no
// run passes with a safety net unexercised.
#pragma once

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace orvex::testing {

inline bool FaultTestsRequired() {
  const char* required = std::getenv("ORVEX_REQUIRE_FAULT_TESTS");
  return required != nullptr && std::string_view(required) != "" && std::string_view(required) != "0";
}

}  // namespace orvex::testing

// Ends the test because `reason` keeps the fault from being staged: a skip,
// or a failure where fault tests are required.
#define ORVEX_CANNOT_STAGE_FAULT(reason)                                                       \
  do {                                                                                         \
    if (::orvex::testing::FaultTestsRequired())                                                \
      GTEST_FAIL() << (reason) << ", and ORVEX_REQUIRE_FAULT_TESTS asks for every fault test"; \
    else                                                                                       \
      GTEST_SKIP() << (reason);                                                                \
  } while (false)

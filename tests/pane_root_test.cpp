// The root a pane keeps when it is set: letter case and drive names on Windows,
// exact names elsewhere.
#include <gtest/gtest.h>

#include "app/pane_root.h"

namespace orvex::app {
namespace {

struct RootCase {
  const char* current;
  const char* typed;
  const char* kept;
};

class PaneRoot : public ::testing::TestWithParam<RootCase> {};

TEST_P(PaneRoot, KeepsTheRootTheRuleGives) {
  EXPECT_EQ(NormalisedRoot(GetParam().current, GetParam().typed), GetParam().kept)
      << "current " << GetParam().current << ", typed " << GetParam().typed;
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(WindowsRoots, PaneRoot,
                         ::testing::Values(RootCase{"C:\\", "c:\\", "C:\\"},  // same root, other case: old text stays
                                           RootCase{"c:\\dane", "C:\\DANE", "c:\\dane"},
                                           RootCase{"C:\\Żółte", "c:\\ŻÓŁTE", "C:\\Żółte"},  // Polish letters fold too
                                           RootCase{"C:\\", "D:", "D:\\"},  // a drive name gets its backslash
                                           RootCase{"D:\\", "d:", "d:\\"},  // not equal before the backslash
                                           RootCase{"C:\\X", "C:\\X\\",
                                                    "C:\\X\\"},  // a trailing backslash makes another text
                                           RootCase{"C:\\X", "C:\\Y", "C:\\Y"}));
#else
INSTANTIATE_TEST_SUITE_P(LinuxRoots, PaneRoot,
                         ::testing::Values(RootCase{"/dane", "/DANE", "/DANE"},  // names are case-sensitive
                                           RootCase{"/Żółte", "/ŻÓŁTE", "/ŻÓŁTE"}, RootCase{"/dane", "/dane", "/dane"},
                                           RootCase{"/", "D:", "D:"},  // no drive letters
                                           RootCase{"/x", "/x/", "/x/"}));
#endif

}  // namespace
}  // namespace orvex::app

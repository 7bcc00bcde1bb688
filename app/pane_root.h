// The root that a file pane keeps when it is given a new one: the rule of the
// panes' root setting, apart from whether the folder can be listed, which the
// pane itself finds out.
#pragma once

#include <string>

namespace orvex::app {

// The root string a pane keeps after being set to `typed` while at `current`.
// On Windows a root that equals the current one when letter case is ignored
// changes nothing (the old text stays, with its letter case), and a drive name
// ending in a colon gets its backslash ("D:" becomes "D:\"). Elsewhere names are
// case-sensitive and there are no drives: the typed root is kept unless it is
// exactly the current one.
std::string NormalisedRoot(const std::string& current, const std::string& typed);

// Two roots name one pane folder: on Windows compared without letter case, as the
// file system compares names (Polish letters included), elsewhere exactly.
bool SameRootText(const std::string& a, const std::string& b);

}  // namespace orvex::app

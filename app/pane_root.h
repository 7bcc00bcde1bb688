// The roots of the file panes: where they start, and the root a pane keeps when
// it is given a new one (apart from whether the folder can be listed, which the
// pane itself finds out).
#pragma once

#include <string>

namespace orvex::app {

// Where both panes start, and what the labels above them say until a handler
// sets them: the root of drive C and "c:\" with a lower-case c on Windows, the
// root folder elsewhere.
#ifdef _WIN32
inline constexpr const char* kStartRoot = "C:\\";
inline constexpr const char* kStartLabel = "c:\\";
#else
inline constexpr const char* kStartRoot = "/";
inline constexpr const char* kStartLabel = "/";
#endif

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

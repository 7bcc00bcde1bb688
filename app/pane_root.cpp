/*
 * Picks the root text a pane keeps: the current spelling when both texts name the same root,
 * otherwise the typed one.
 */
#include "app/pane_root.h"

#include "fs/file_layer.h"

namespace orvex::app {

bool SameRootText(const std::string& a, const std::string& b) { return fs::SameNameText(a, b); }

std::string NormalisedRoot(const std::string& current, const std::string& typed) {
  if (SameRootText(current, typed)) return current;
#ifdef _WIN32
  if (!typed.empty() && typed.back() == ':') return typed + '\\';
#endif
  return typed;
}

}  // namespace orvex::app

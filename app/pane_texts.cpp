#include "app/pane_texts.h"

#include <utility>

#include "app/polish_numbers.h"

namespace orvex::app {

std::string PaneCountText(std::int64_t files, std::int64_t selected) {
  std::string text = PolishNumber(files) + " " + PolishPlural(files, "plik", "pliki", "plików");
  if (selected > 0) text += ", zaznaczono " + PolishNumber(selected);
  return text;
}

std::string FolderGoneLabel(const std::string& root) {
  return root + " (katalogu już nie ma: usunięty lub przeniesiony)";
}

std::optional<std::string> FolderLabel::Follow(const std::string& root, bool folderThere) {
  const bool gone = !root.empty() && !folderThere;
  const bool wasGone = std::exchange(goneShown_, gone);
  if (gone) return FolderGoneLabel(root);
  if (wasGone) return root;
  return std::nullopt;
}

}  // namespace orvex::app

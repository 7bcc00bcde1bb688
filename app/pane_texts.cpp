/*
 * Builds the Polish texts a pane shows about itself. The count joins digit grouping with the
 * plural form, and the folder label remembers only whether the gone text is showing.
 */
#include "app/pane_texts.h"

#include <utility>

namespace orvex::app {

std::string PolishNumber(std::int64_t number) {
  const bool negative = number < 0;
  std::string digits = std::to_string(negative ? -number : number);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // Counts the digits still to come: in 20000 the space goes in at index 2, where three remain.
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += "\xC2\xA0";
    grouped += digits[at];
  }
  return negative ? "-" + grouped : grouped;
}

const char* PolishPlural(std::int64_t number, const char* one, const char* few, const char* many) {
  if (number == 1) return one;
  const std::int64_t lastTwo = number % 100, last = number % 10;
  // 22 gives `few`, but 12 and 112 both have 12 as their last two digits and give `many`.
  return last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? few : many;
}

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
  // Reached once per return, since the exchange above has already cleared the flag.
  if (wasGone) return root;
  return std::nullopt;
}

}  // namespace orvex::app

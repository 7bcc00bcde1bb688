// What a file pane says of itself, made once for both windows: how many files
// it lists and how many of them are selected ("20 000 plików, zaznaczono
// 1 234"), the label of a pane whose folder was removed or moved away, what a
// folder label shows at its width, and a file's name as its row draws it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orvex::app {

// "20 000 plików, zaznaczono 1 234"; "1 plik"; "0 plików" with nothing selected.
std::string PaneCountText(std::int64_t files, std::int64_t selected);

// A pane's label once its folder is gone: the folder's path and what became of
// it (kFolderGoneNote after the path).
std::string FolderGoneLabel(const std::string& root);
inline constexpr const char* kFolderGoneNote = " (katalogu już nie ma: usunięty lub przeniesiony)";
// The note where a label has no room for the whole one (a side at its start width).
inline constexpr const char* kFolderGoneShortNote = " (katalogu już nie ma)";

// What a folder label `width` wide shows of `label`, `measure` giving a text's
// width: a path shortened in the middle (layout::ShortenedPath); a gone
// folder's label with its note always whole, the short note where the whole
// one leaves no room, the path shortened before it, and the end of its last
// folder cut ("…") only where even that does not fit.
std::string FittedFolderLabel(const std::string& label, int width,
                              const std::function<int(const std::string&)>& measure);

// A file's name as a pane's row draws it: a tab as "→", a line break as "¶",
// a carriage return as "←", any other control character (a Linux name may hold
// any byte but '/' and NUL) as "·", so that the name stays on its row and shows
// where it holds them. Signs that the windows' fonts (DejaVu Sans, Tahoma) all
// draw; Unicode's control pictures ("␉") are in none of them. The file keeps
// its name; an edit of the name starts from the name itself.
std::string ShownName(const std::string& name);

// A pane's count and label follow its rows and selection, drawn at most this
// often, so that a batch filling a folder of 20,000 files does not spend its
// time counting.
inline constexpr int kPaneStatusEveryMs = 100;

// The count where its side has room for the whole text (`textWidth` against
// `room`, in the same units), or nothing: a cut count would read as another number.
inline std::string CountShown(const std::string& text, int textWidth, int room) {
  return textWidth <= room ? text : std::string();
}

// A pane's folder label as its folder comes and goes: the gone label once the
// folder at `root` is seen gone, the path again once a folder stands there
// again, nothing to change otherwise.
class FolderLabel {
 public:
  // The label's new text, or none when it stays as it is.
  std::optional<std::string> Follow(const std::string& root, bool folderThere);

 private:
  bool goneShown_ = false;
};

}  // namespace orvex::app

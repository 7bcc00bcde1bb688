// What a file pane says of itself, made once for both windows: how many files
// it lists and how many of them are selected ("20 000 plików, zaznaczono
// 1 234"), and the label of a pane whose folder was removed or moved away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvex::app {

// "20 000 plików, zaznaczono 1 234"; "1 plik"; "0 plików" with nothing selected.
std::string PaneCountText(std::int64_t files, std::int64_t selected);

// A pane's label once its folder is gone: the folder's path and what became of it.
std::string FolderGoneLabel(const std::string& root);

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

/*
 * Builds the texts a pane shows. FolderLabel::Follow marks a missing folder by appending
 * kFolderGoneNote, and FittedFolderLabel recognises such a label by that same ending, so both must
 * use the one constant. Only FolderLabel keeps state between calls: whether its last call saw the
 * folder gone.
 */
#include "app/pane_texts.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "app/polish_numbers.h"
#include "app/window_layout.h"

namespace orvex::app {

std::string PaneCountText(std::int64_t files, std::int64_t selected) {
  std::string text = PolishNumber(files) + " " + PolishPlural(files, "plik", "pliki", "plików");
  if (selected > 0) text += ", zaznaczono " + PolishNumber(selected);
  return text;
}

std::string FolderGoneLabel(const std::string& root) { return root + kFolderGoneNote; }

std::string FittedFolderLabel(const std::string& label, int width,
                              const std::function<int(const std::string&)>& measure) {
  const std::string note = kFolderGoneNote;
  if (label.size() <= note.size() || label.compare(label.size() - note.size(), note.size(), note) != 0)
    return layout::ShortenedPath(label, width, measure);
  if (measure(label) <= width) return label;
  const std::string root = label.substr(0, label.size() - note.size());
  for (const std::string& after : {note, std::string(kFolderGoneShortNote)}) {
    // Each candidate path is measured with the note attached, so the shortening leaves room for
    // it.
    const auto withNote = [&](const std::string& path) { return measure(path + after); };
    const std::string shown = layout::ShortenedPath(root, width, withNote) + after;
    if (measure(shown) <= width) return shown;
  }
  // Not even "…/LAST" fits before the short note: the last folder's end is cut too.
  static constexpr const char* kEllipsis = "\xE2\x80\xA6";  // …
  const std::string after = std::string(kEllipsis) + kFolderGoneShortNote;
  const std::string tail = layout::ShortenedPath(root, 0, measure);
  std::vector<std::size_t> starts;  // where each UTF-8 character of the tail starts
  // Continuation bytes look like 10xxxxxx; skipping them keeps a cut from splitting a letter such
  // as "ń".
  for (std::size_t at = 0; at < tail.size(); ++at)
    if ((static_cast<unsigned char>(tail[at]) & 0xC0) != 0x80) starts.push_back(at);
  // Stays 0 when no character fits: the ellipsis and short note are then returned even if wider
  // than `width`.
  std::size_t fits = 0;
  for (std::size_t i = 1; i < starts.size(); ++i)
    if (measure(tail.substr(0, starts[i]) + after) <= width) fits = starts[i];
  return tail.substr(0, fits) + after;
}

std::string ShownName(const std::string& name) {
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    switch (c) {
      case '\t': shown += "\u2192"; break;  // →
      case '\n': shown += "\u00b6"; break;  // ¶
      case '\r': shown += "\u2190"; break;  // ←
      default:
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and Polish
        // letters would become dots.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
          shown += "\u00b7";  // ·
        else
          shown += c;
    }
  }
  return shown;
}

std::optional<std::string> FolderLabel::Follow(const std::string& root, bool folderThere) {
  const bool gone = !root.empty() && !folderThere;
  // The old flag is read as the new one is stored, so the plain path is returned once, the gone
  // label on every call.
  const bool wasGone = std::exchange(goneShown_, gone);
  if (gone) return FolderGoneLabel(root);
  if (wasGone) return root;
  return std::nullopt;
}

}  // namespace orvex::app

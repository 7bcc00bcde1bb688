#include "app/window_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fs/file_layer.h"

namespace orvex::app::layout {
namespace {

// Where each UTF-8 character of `text` starts, and its end.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) starts.push_back(at);
  starts.push_back(text.size());
  return starts;
}

}  // namespace

void layout_error(const char* what) {
  // Reached only by a name that no control has, asked while the program runs.
  (void)what;
  std::abort();
}

Rect FittedClient(const Rect& workArea, Size wanted, Size minimum, const Margins& frame) {
  if (workArea.width <= 0 || workArea.height <= 0) return {0, 0, wanted.width, wanted.height};
  const Rect inside{workArea.x + frame.left, workArea.y + frame.top, workArea.width - frame.left - frame.right,
                    workArea.height - frame.top - frame.bottom};
  const int width = std::max(std::min(wanted.width, inside.width), minimum.width);
  const int height = std::max(std::min(wanted.height, inside.height), minimum.height);
  return {inside.x + std::max(0, (inside.width - width) / 2), inside.y + std::max(0, (inside.height - height) / 2),
          width, height};
}

std::string MarkedCaption(const Control& control) {
  const std::string caption = control.text != nullptr ? control.text : "";
  if (control.accessKey == nullptr) return caption;
  const std::size_t at = caption.find(control.accessKey);
  return caption.substr(0, at) + '&' + caption.substr(at);
}

const Control* ButtonOfAccessKey(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (const Control& control : kControls)
    if (control.accessKey != nullptr && AccessLetter(control) == letter) return &control;
  return nullptr;
}

std::string ShortenedPath(const std::string& path, int width, const std::function<int(const std::string&)>& measure) {
  if (measure(path) <= width) return path;
  // The last folder begins at the last separator that does not end the path.
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == fs::kSeparator) --end;
  const std::size_t last = path.rfind(fs::kSeparator, end - 1);
  if (last == std::string::npos || last == 0) return path;
  static constexpr const char* kEllipsis = "\xE2\x80\xA6";  // …
  const std::string tail = kEllipsis + path.substr(last);
  // The longest start, whole characters, that fits before the last folder.
  const std::vector<std::size_t> starts = CharacterStarts(path.substr(0, last));
  std::size_t fits = 0, tooLong = starts.size();  // indexes into starts
  while (tooLong - fits > 1) {
    const std::size_t middle = fits + (tooLong - fits) / 2;
    if (measure(path.substr(0, starts[middle]) + tail) <= width)
      fits = middle;
    else
      tooLong = middle;
  }
  return path.substr(0, starts[fits]) + tail;
}

}  // namespace orvex::app::layout

#include "cli/terminal_progress.h"

#ifdef _WIN32
#include "fs/windows_api.h"
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <ostream>

#include "app/messages.h"
#include "cli/tsv_field.h"

namespace orvex::cli {
namespace {

// A line as wide as the terminal would wrap on some terminals when its last
// column is written, so the line stays one column short of it and can be drawn
// over itself; a longer file name is cut.
constexpr std::size_t kDefaultColumns = 80;
constexpr std::size_t kNarrowest = 20;

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// `text` cut to `width` characters of UTF-8; gives the characters kept in `kept`.
std::string CutToWidth(const std::string& text, std::size_t width, std::size_t& kept) {
  kept = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!StartsCharacter(text[at])) continue;
    if (kept == width) return text.substr(0, at);
    ++kept;
  }
  return text;
}

}  // namespace

bool StandardErrorIsTerminal() {
#ifdef _WIN32
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
  return ::isatty(STDERR_FILENO) == 1;
#endif
}

std::size_t TerminalColumns() {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info) != 0)
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
#else
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
  return kDefaultColumns;
}

TerminalProgress::TerminalProgress(app::Dialogs& dialogs, std::ostream& err, bool terminal, std::size_t columns,
                                   app::Clock& clock)
    : dialogs_(dialogs),
      err_(err),
      terminal_(terminal),
      lineWidth_(std::max(columns, kNarrowest) - 1),
      session_(*this, clock) {}

void TerminalProgress::ShowProgress(const app::ProgressShown& shown) {
  if (!terminal_) return;
  const int percent = shown.permille / 10;
  std::string line = std::string(app::messages::kProgressTitle) + " " +
                     (percent < 10    ? "  "
                      : percent < 100 ? " "
                                      : "") +
                     std::to_string(percent) + "%  " + ShownText(shown.file);
  std::size_t width = 0;
  line = CutToWidth(line, lineWidth_, width);
  // Spaces over what is left of a longer line before it.
  err_ << '\r' << line << std::string(shownWidth_ > width ? shownWidth_ - width : 0, ' ') << std::flush;
  shownWidth_ = width;
}

void TerminalProgress::BatchEnded() { Clear(); }

void TerminalProgress::Clear() {
  if (shownWidth_ == 0) return;
  err_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
  shownWidth_ = 0;
}

app::Answer TerminalProgress::Message(const std::string& text, const std::string& title, app::Icon icon,
                                      app::Buttons buttons) {
  Clear();
  return dialogs_.Message(text, title, icon, buttons);
}

std::optional<std::string> TerminalProgress::InputOrCancel(const std::string& caption, const std::string& prompt,
                                                           const std::string& defaultText) {
  Clear();
  return dialogs_.InputOrCancel(caption, prompt, defaultText);
}

}  // namespace orvex::cli

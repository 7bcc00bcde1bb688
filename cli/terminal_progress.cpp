#include "cli/terminal_progress.h"

#ifdef _WIN32
#include "convert/windows_api.h"
#else
#include <unistd.h>
#endif

#include <ostream>

#include "app/messages.h"
#include "convert/fs.h"

namespace orvex::cli {
namespace {

using namespace std::chrono_literals;

// The line is drawn after the batch has run this long, and at most this often.
constexpr auto kQuietStart = 1s;
constexpr auto kRedrawEvery = 100ms;
// Characters of the line; a longer file name is cut, so that the line never
// wraps on a terminal of 80 columns and can be drawn over itself.
constexpr std::size_t kLineWidth = 79;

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

TerminalProgress::TerminalProgress(app::Dialogs& dialogs, std::ostream& err, bool terminal, Clock clock)
    : dialogs_(dialogs), err_(err), terminal_(terminal), clock_(std::move(clock)) {}

void TerminalProgress::FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) {
  if (!batchStarted_) {
    batchStarted_ = true;
    started_ = clock_();
    drawn_ = started_ - kRedrawEvery;
  }
  file_ = app::messages::ProgressFile(index, count, sourcePath.substr(sourcePath.find_last_of(fs::kNameDelimiters) + 1));
  bytes_ = bytes;
  done_ = 0;
  Draw();
}

void TerminalProgress::FileBytesDone(std::int64_t done) {
  done_ = done;
  Draw();
}

void TerminalProgress::Draw() {
  if (!terminal_ || !batchStarted_) return;
  const auto now = clock_();
  if (now - started_ < kQuietStart || now - drawn_ < kRedrawEvery) return;
  drawn_ = now;
  const std::int64_t percent = bytes_ > 0 ? done_ * 100 / bytes_ : 0;
  std::string line = std::string(app::messages::kProgressTitle) + " " + (percent < 10 ? "  " : percent < 100 ? " " : "") +
                     std::to_string(percent) + "%  " + file_;
  std::size_t width = 0;
  line = CutToWidth(line, kLineWidth, width);
  // Spaces over what is left of a longer line before it.
  err_ << '\r' << line << std::string(shownWidth_ > width ? shownWidth_ - width : 0, ' ') << std::flush;
  shownWidth_ = width;
}

void TerminalProgress::BatchEnded() {
  Clear();
  batchStarted_ = false;
}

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

std::string TerminalProgress::Input(const std::string& caption, const std::string& prompt,
                                    const std::string& defaultText) {
  Clear();
  return dialogs_.Input(caption, prompt, defaultText);
}

}  // namespace orvex::cli

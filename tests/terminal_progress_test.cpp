// The command line's progress line: quiet for the first second, then drawn over
// itself on the error stream, erased before every box and at the end, never
// wider than a terminal line, and never drawn when the stream is no terminal.
#include <chrono>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/terminal_dialogs.h"
#include "cli/terminal_progress.h"
#include "convert/fs.h"

namespace orvex::cli {
namespace {

using namespace std::chrono_literals;

struct Line {
  explicit Line(bool terminal = true)
      : dialogs(Answers::AllYes, false, in, err), progress(dialogs, err, terminal, [this] { return now; }) {}
  // What the error stream got since the last call.
  std::string Written() {
    std::string text = err.str();
    err.str("");
    return text;
  }
  std::string Path(const std::string& name) const { return std::string("dane") + fs::kSeparator + name; }

  std::chrono::steady_clock::time_point now{};
  std::istringstream in;
  std::ostringstream err;
  TerminalDialogs dialogs;
  TerminalProgress progress;
};

TEST(TerminalProgress, StaysQuietForASecondThenDrawsOverItself) {
  Line line;
  line.progress.FileStarted(0, 2, line.Path("ADRESY.DAT"), 1000);
  line.now += 900ms;
  line.progress.FileBytesDone(500);
  EXPECT_EQ(line.Written(), "");

  line.now += 100ms;
  line.progress.FileBytesDone(500);
  EXPECT_EQ(line.Written(), "\rKonwersja...  50%  Plik 1 z 2: ADRESY.DAT");
  line.now += 50ms;
  line.progress.FileBytesDone(600);  // too soon after the last drawing
  EXPECT_EQ(line.Written(), "");

  // A shorter line covers what is left of the longer one with spaces.
  line.now += 100ms;
  line.progress.FileStarted(1, 2, line.Path("A.DAT"), 0);
  EXPECT_EQ(line.Written(), "\rKonwersja...   0%  Plik 2 z 2: A.DAT" + std::string(5, ' '));

  line.progress.BatchEnded();
  EXPECT_EQ(line.Written(), "\r" + std::string(36, ' ') + "\r");
}

TEST(TerminalProgress, EachBoxStartsOnAnErasedLine) {
  Line line;
  line.progress.FileStarted(0, 1, line.Path("A.DAT"), 10);
  line.now += 2s;
  line.progress.FileBytesDone(10);
  const std::string drawn = "\rKonwersja... 100%  Plik 1 z 1: A.DAT";
  EXPECT_EQ(line.Written(), drawn);
  EXPECT_EQ(line.progress.Message("Pytanie", "Tytuł", app::Icon::Warning, app::Buttons::YesNo), app::Answer::Yes);
  EXPECT_EQ(line.Written(), "\r" + std::string(36, ' ') + "\rTytuł: Pytanie\n  -> Tak (-y)\n");
  line.progress.BatchEnded();  // nothing shown: nothing to erase
  EXPECT_EQ(line.Written(), "");
}

TEST(TerminalProgress, LongNamesAreCutToOneTerminalLine) {
  Line line;
  // Polish letters are two bytes each and one column each.
  std::string name;
  for (int i = 0; i < 30; ++i) name += "Żółw";
  line.progress.FileStarted(0, 1, line.Path(name), 1);
  line.now += 1s;
  line.progress.FileBytesDone(0);
  const std::string written = line.Written();
  const std::string shown = written.substr(1);
  std::size_t columns = 0;
  for (const char byte : shown) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  EXPECT_EQ(columns, 79u);
  EXPECT_EQ(shown.rfind("Konwersja...   0%  Plik 1 z 1: ŻółwŻółw", 0), 0u);
}

TEST(TerminalProgress, DrawsNothingWhenTheStreamIsNoTerminal) {
  Line line(false);
  line.progress.FileStarted(0, 1, line.Path("A.DAT"), 10);
  line.now += 10s;
  line.progress.FileBytesDone(5);
  line.progress.BatchEnded();
  EXPECT_EQ(line.Written(), "");
}

}  // namespace
}  // namespace orvex::cli

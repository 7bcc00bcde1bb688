// The command line's progress line: quiet for the first second, then drawn over
// itself on the error stream, erased before every box and at the end, never
// wider than a terminal line, and never drawn when the stream is no terminal.
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/terminal_dialogs.h"
#include "cli/terminal_progress.h"
#include "fs/file_layer.h"

namespace orvex::cli {
namespace {

class HandClock final : public app::Clock {
 public:
  std::int64_t now = 0;
  std::int64_t NowMs() override { return now; }
};

struct Line {
  explicit Line(bool terminal = true, std::size_t columns = 80)
      : dialogs(QuestionRules{app::Answer::Yes, app::Answer::Yes}, false, in, err),
        progress(dialogs, err, terminal, columns, clock) {}
  // Runs `batch` in the progress's session, as the command line does.
  void Batch(const std::function<void(app::BatchSession&)>& batch) {
    progress.Session().Run([&] { batch(progress.Session()); });
  }
  // What the error stream got since the last call.
  std::string Written() {
    std::string text = err.str();
    err.str("");
    return text;
  }
  std::string Path(const std::string& name) const { return std::string("dane") + fs::kSeparator + name; }

  HandClock clock;
  std::istringstream in;
  std::ostringstream err;
  TerminalDialogs dialogs;
  TerminalProgress progress;
};

TEST(TerminalProgress, StaysQuietForASecondThenDrawsOverItself) {
  Line line;
  line.Batch([&](app::BatchSession& session) {
    session.FileStarted(0, 2, line.Path("ADRESY.DAT"), 1000);
    line.clock.now += 900;
    session.FileBytesDone(500);
    EXPECT_EQ(line.Written(), "");

    line.clock.now += 100;
    session.FileBytesDone(500);
    EXPECT_EQ(line.Written(), "\rKonwersja...  50%  Plik 1 z 2: ADRESY.DAT");
    line.clock.now += 50;
    session.FileBytesDone(600);  // too soon after the last drawing
    EXPECT_EQ(line.Written(), "");

    // A shorter line covers what is left of the longer one with spaces.
    line.clock.now += 100;
    session.FileStarted(1, 2, line.Path("A.DAT"), 0);
    EXPECT_EQ(line.Written(), "\rKonwersja...   0%  Plik 2 z 2: A.DAT" + std::string(5, ' '));
  });
  EXPECT_EQ(line.Written(), "\r" + std::string(36, ' ') + "\r");
}

// A name's control characters never reach the terminal raw: a line break
// would leave the line that is drawn over, ESC would steer the terminal.
TEST(TerminalProgress, NamesControlCharactersAreEscaped) {
  Line line;
  line.Batch([&](app::BatchSession& session) {
    session.FileStarted(0, 1, line.Path("A\nB\x1b[2J.DAT"), 10);
    line.clock.now += 2000;
    session.FileBytesDone(5);
    EXPECT_EQ(line.Written(), "\rKonwersja...  50%  Plik 1 z 1: A\\nB\\x1B[2J.DAT");
  });
}

TEST(TerminalProgress, EachBoxStartsOnAnErasedLine) {
  Line line;
  line.Batch([&](app::BatchSession& session) {
    session.FileStarted(0, 1, line.Path("A.DAT"), 10);
    line.clock.now += 2000;
    session.FileBytesDone(10);
    const std::string drawn = "\rKonwersja... 100%  Plik 1 z 1: A.DAT";
    EXPECT_EQ(line.Written(), drawn);
    EXPECT_EQ(line.progress.Message("Pytanie", "Pytanie zasadnicze", app::Icon::Warning, app::Buttons::YesNo),
              app::Answer::Yes);
    EXPECT_EQ(line.Written(), "\r" + std::string(36, ' ') + "\rPytanie zasadnicze: Pytanie\n  -> Tak (-y)\n");
  });
  EXPECT_EQ(line.Written(), "");  // nothing shown at the end: nothing to erase
}

// The line stays one column short of the terminal's width, whatever the width,
// so that it never wraps and repeats itself on a narrow terminal.
TEST(TerminalProgress, LongNamesAreCutToOneTerminalLine) {
  for (const std::size_t terminalColumns : {80u, 132u, 50u}) {
    Line line(true, terminalColumns);
    // Polish letters are two bytes each and one column each.
    std::string name;
    for (int i = 0; i < 40; ++i) name += "Żółw";
    std::string written;
    line.Batch([&](app::BatchSession& session) {
      session.FileStarted(0, 1, line.Path(name), 1);
      line.clock.now += 1000;
      session.FileBytesDone(0);
      written = line.Written();
    });
    ASSERT_FALSE(written.empty());
    const std::string shown = written.substr(1);
    std::size_t columns = 0;
    for (const char byte : shown) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_EQ(columns, terminalColumns - 1);
    EXPECT_EQ(shown.rfind("Konwersja...   0%  Plik 1 z 1: ŻółwŻółw", 0), 0u);
  }
}

TEST(TerminalProgress, DrawsNothingWhenTheStreamIsNoTerminal) {
  Line line(false);
  line.Batch([&](app::BatchSession& session) {
    session.FileStarted(0, 1, line.Path("A.DAT"), 10);
    line.clock.now += 10'000;
    session.FileBytesDone(5);
  });
  EXPECT_EQ(line.Written(), "");
}

}  // namespace
}  // namespace orvex::cli

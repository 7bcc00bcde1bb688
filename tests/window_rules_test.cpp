// The window's rules that both windows draw: where the batch's boxes stand,
// what a pane says of itself, the texts of files passed over, the name typed
// for step 3a's backup, and the stop key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/backup_folder_path.h"
#include "app/batch_texts.h"
#include "app/box_placement.h"
#include "app/pane_texts.h"
#include "app/stop_key.h"
#include "app/window_layout.h"
#include "fs/file_layer.h"

namespace orvex::app {
namespace {

// Checks pure functions with fixed inputs: rectangles go in and placed rectangles come out, counts
// and file names become Polish texts, and a typed name becomes a path. No window is opened and no
// file is touched, so the tests share no state and can run in any order. The larger tests walk a
// table of cases and name the failing row in the output. Inside supports the placement tests and
// counts touching edges as inside, so a box ending exactly at the right or bottom edge of the area
// passes.
bool Inside(const ScreenRect& box, const ScreenRect& area) {
  return box.left >= area.left && box.top >= area.top && box.left + box.width <= area.left + area.width &&
         box.top + box.height <= area.top + area.height;
}

TEST(BoxPlacement, TheQuestionAndTheProgressBoxNeverOverlapAndStayInsideTheWorkArea) {
  const ScreenRect area{0, 0, 1280, 984};  // a 1280 x 1024 screen above a task bar
  const ScreenRect window{237, 178, 806, 627};
  const ScreenRect centred{490, 436, 300, 110};  // the progress box as it opens over the window
  struct Case {
    const char* what;
    ScreenRect question, progress, window;
    ScreenRect expectedQuestion, expectedProgress;
  };
  const Case cases[] = {
      {"a small question over the window, the box elsewhere: neither moves",
       {0, 0, 300, 120},
       {900, 800, 300, 110},
       window,
       {490, 431, 300, 120},
       {900, 800, 300, 110}},
      {"the question where the box stands: the box moves just above it",
       {0, 0, 420, 160},
       centred,
       window,
       {430, 411, 420, 160},
       {490, 293, 300, 110}},
      {"a four-line question with a long path, wider than the box: the box above it",
       {0, 0, 760, 230},
       centred,
       window,
       {260, 376, 760, 230},
       {490, 258, 300, 110}},
      {"a window at the top of the screen: no room above, the box below the question",
       {0, 0, 420, 160},
       {490, 45, 300, 110},
       {237, 0, 806, 200},
       {430, 20, 420, 160},
       {490, 188, 300, 110}},
      {"a window near the right edge: the question pulled inside the work area",
       {0, 0, 420, 160},
       {1100, 700, 300, 110},
       {900, 100, 806, 627},
       {860, 333, 420, 160},
       {980, 700, 300, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QuestionPlaces placed = PlaceQuestion(c.question, c.progress, c.window, area);
    EXPECT_EQ(placed.question, c.expectedQuestion);
    EXPECT_EQ(placed.progress, c.expectedProgress);
    EXPECT_FALSE(Overlap(placed.question, placed.progress));
    EXPECT_TRUE(Inside(placed.question, area));
    EXPECT_TRUE(Inside(placed.progress, area));
  }
  // A question that fills the height of the screen: the box beside it.
  const QuestionPlaces tall = PlaceQuestion({0, 0, 500, 900}, centred, window, area);
  EXPECT_FALSE(Overlap(tall.question, tall.progress));
  EXPECT_TRUE(Inside(tall.progress, area));
  // A screen too small for both: the box covers as little of the question as it can, inside the screen.
  const ScreenRect small{0, 0, 640, 480};
  const QuestionPlaces cramped = PlaceQuestion({0, 0, 600, 420}, {170, 185, 300, 110}, {0, 0, 640, 480}, small);
  EXPECT_TRUE(Inside(cramped.question, small));
  EXPECT_TRUE(Inside(cramped.progress, small));
  EXPECT_LT(cramped.progress.top + cramped.progress.height - cramped.question.top, 110);
}

TEST(BoxPlacement, ABoxOpensCentredOverTheWindowNeverAtTheScreensCorner) {
  const ScreenRect area{0, 0, 1280, 984};
  EXPECT_EQ(CentredOver({0, 0, 300, 110}, {237, 178, 806, 627}, area), (ScreenRect{490, 436, 300, 110}));
  // A window partly off the screen: the box still wholly on it.
  EXPECT_EQ(CentredOver({0, 0, 300, 110}, {-500, -300, 806, 627}, area), (ScreenRect{0, 0, 300, 110}));
  // Centring alone would give 1253, 1158; the limits are 1280 - 300 = 980 and 984 - 110 = 874.
  EXPECT_EQ(CentredOver({0, 0, 300, 110}, {1000, 900, 806, 627}, area), (ScreenRect{980, 874, 300, 110}));
}

TEST(PaneTexts, CountsInPolishWithThousandsApart) {
  // The no-break space in UTF-8. It is joined on as a separate string because a hex escape would
  // swallow digits written straight after it.
  const std::string nbsp = "\xC2\xA0";
  struct Case {
    long long files, selected;
    std::string text;
  };
  // Polish takes "pliki" after numbers ending in 2 to 4, except those ending in 12 to 14: hence 22
  // and 1234 against 12 and 112. A selection of zero is left out of the text.
  const Case cases[] = {
      {0, 0, "0 plików"},
      {1, 0, "1 plik"},
      {1, 1, "1 plik, zaznaczono 1"},
      {2, 0, "2 pliki"},
      {4, 2, "4 pliki, zaznaczono 2"},
      {5, 0, "5 plików"},
      {12, 0, "12 plików"},
      {14, 0, "14 plików"},
      {22, 0, "22 pliki"},
      {112, 0, "112 plików"},
      {1234, 0, "1" + nbsp + "234 pliki"},
      {20000, 1234, "20" + nbsp + "000 plików, zaznaczono 1" + nbsp + "234"},
      {1000000, 0, "1" + nbsp + "000" + nbsp + "000 plików"},
  };
  for (const Case& c : cases) EXPECT_EQ(PaneCountText(c.files, c.selected), c.text) << c.files;
}

// A text's width for the folder labels' cases: one unit a character.
int Characters(const std::string& text) {
  int characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters;
}

TEST(PaneTexts, AFolderLabelShowsAGoneFoldersNoteWholeAtAnyWidth) {
  const std::string sep(1, fs::kSeparator), root = sep + "srv" + sep + "biuro" + sep + "DANE";
  const std::string gone = FolderGoneLabel(root);
  struct Case {
    std::string label;
    int width;
    std::string shown;
  };
  const Case cases[] = {
      {root, 40, root},
      {root, 12, sep + "srv" + sep + "b…" + sep + "DANE"},
      {gone, 80, gone},
      // The path shortened before the whole note; then the short note, the path whole or shortened.
      {gone, 60, sep + "srv" + sep + "…" + sep + "DANE" + kFolderGoneNote},
      {gone, 40, root + kFolderGoneShortNote},
      {gone, 30, sep + "s…" + sep + "DANE" + kFolderGoneShortNote},
      // Not even the last folder fits before the short note: its end is cut.
      {gone, 27, "…" + sep + "DA…" + kFolderGoneShortNote},
      {gone, 10, std::string("…") + kFolderGoneShortNote},
  };
  for (const Case& c : cases) {
    const std::string shown = FittedFolderLabel(c.label, c.width, Characters);
    EXPECT_EQ(shown, c.shown) << c.label << " at " << c.width;
    if (c.width >= Characters(std::string("…") + kFolderGoneShortNote)) {
      EXPECT_LE(Characters(shown), c.width);
    }
  }
}

TEST(PaneTexts, ControlCharactersOfANameShowAsSigns) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"A00001.DAT", "A00001.DAT"},
      {"ZAKUPY ŁÓDŹ.DAT", "ZAKUPY ŁÓDŹ.DAT"},
      {"A\tB.DAT", "A→B.DAT"},
      {"A\nB\r.DAT", "A¶B←.DAT"},
      {std::string("\x01\x1b\x1f\x7f", 4), "····"},
      {"\xff\xfe.DAT", "\xff\xfe.DAT"},  // bytes of another code page stay as they are
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.shown;
}

TEST(WindowLayout, TheSizeColumnTakesTheWidestLikelySizeWholeAndTheNameGivesWay) {
  const struct {
    int sizeWidth;
    layout::LaidOutWidths widths;
  } cases[] = {
      {50, {130, 70}},                                      // a narrow font: the columns as they always were
      {70, {130, 70}},  {96, {104, 96}}, {110, {90, 110}},  // the name keeps its least width
      {300, {90, 300}},
  };
  for (const auto& c : cases) EXPECT_EQ(layout::LaidOutColumns(c.sizeWidth), c.widths) << c.sizeWidth;
  EXPECT_EQ(messages::SizeInKilobytes(layout::kWidestLikelySize), "999\u00a0999\u00a0999 KB");
}

TEST(BatchTexts, AFullDiskIsNamedAndFilesPassedOverAreCounted) {
  for (const int code : {39, 112, 101})
    EXPECT_EQ(messages::CopyErrorText(code), "Brak miejsca na dysku docelowym (dysk jest pełny).");
  EXPECT_EQ(messages::CopyErrorText(5), "File access denied");
  EXPECT_EQ(messages::PassedOverNotice({}, 0), "");
  EXPECT_EQ(messages::PassedOverNotice({"A.DAT"}, 0),
            "Pominięto 1 plik, którego nie ma już w katalogu źródłowym:\rA.DAT");
  EXPECT_EQ(messages::PassedOverNotice({"A.DAT", "B.DAT"}, 3),
            "Pominięto 2 pliki, których nie ma już w katalogu źródłowym:\rA.DAT\rB.DAT\r\r"
            "Nie skopiowano jeszcze 3 plików z tego samego powodu.");
  std::vector<std::string> many;
  for (int i = 0; i < 25; ++i) many.push_back("F" + std::to_string(i) + ".DAT");
  const std::string notice = messages::PassedOverNotice(many, 0);
  EXPECT_NE(notice.find("Pominięto 25 plików"), std::string::npos);
  EXPECT_NE(notice.find("\rF9.DAT\ri 15 innych."), std::string::npos);
  EXPECT_EQ(notice.find("F10.DAT"), std::string::npos);
  // The names past the tenth are counted with the noun in its form.
  for (const auto& [names, end] :
       {std::pair{std::size_t{11}, "\ri 1 inny."}, std::pair{std::size_t{12}, "\ri 2 inne."}}) {
    many.resize(names);
    const std::string counted = messages::PassedOverNotice(many, 0);
    EXPECT_EQ(counted.substr(counted.size() - std::string(end).size()), end) << names;
  }
}

TEST(BackupName, ABareNameIsASiblingOfTheDataFolder) {
#ifdef _WIN32
  // The parent here is a drive root, which already ends in a separator, so joining must not double
  // it.
  EXPECT_EQ(BackupPathFromTyped("C:\\ORVEX", "kopia"), "C:\\kopia");
  // A trailing separator must not count as an empty last part, or the backup would land inside the
  // data folder.
  EXPECT_EQ(BackupPathFromTyped("C:\\Firma\\ORVEX\\", "kopia"), "C:\\Firma\\kopia");
  // The typed name is resolved from the parent, C:\Firma, so ".." climbs from there and not from
  // the data folder.
  EXPECT_EQ(BackupPathFromTyped("C:\\Firma\\ORVEX", "..\\kopia"), "C:\\kopia");
  EXPECT_EQ(BackupPathFromTyped("C:\\Firma\\ORVEX", "D:\\kopia"), "D:\\kopia");
  EXPECT_EQ(BackupPathFromTyped("C:\\Firma\\ORVEX", "\\\\serwer\\dane\\kopia"), "\\\\serwer\\dane\\kopia");
#else
  EXPECT_EQ(BackupPathFromTyped("/srv/orvex", "kopia"), "/srv/kopia");
  EXPECT_EQ(BackupPathFromTyped("/srv/orvex/", "kopia"), "/srv/kopia");
  EXPECT_EQ(BackupPathFromTyped("/srv/orvex", "../kopia"), "/kopia");
  EXPECT_EQ(BackupPathFromTyped("/srv/orvex", "stare/kopia"), "/srv/stare/kopia");
  EXPECT_EQ(BackupPathFromTyped("/srv/orvex", "/mnt/kopia"), "/mnt/kopia");
#endif
  EXPECT_EQ(BackupPathFromTyped("/srv/orvex", ""), "");
}

TEST(StopKey, PressesNoButtonOfTheWindow) {
  // A null result means that no button claims the letter, so one key press cannot mean both stop
  // and a button's action.
  EXPECT_EQ(layout::ButtonOfAccessKey(kStopLetter), nullptr);
  EXPECT_EQ(StopCaption(), "Prz&erwij");
}

}  // namespace
}  // namespace orvex::app

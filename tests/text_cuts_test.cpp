// The texts a conversion cuts to the ORVEX-A capacity, reported by the
// converters and counted before converting: per kind, a table of its string
// fields as the layouts give them (where the ORVEX-B field is wider, the room
// its text has there); kinds without texts report nothing; record numbers over
// many blocks; and what the user reads of them (Windows-1250 decoded, the
// Polish plurals, the saved list's fields).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/batch.h"
#include "app/cut_list.h"
#include "app/kinds.h"
#include "app/panes.h"
#include "app/text_cuts.h"
#include "app/windows_1250.h"
#include "tests/support/cut_address_file.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

struct Reported {
  std::int64_t record;
  std::size_t offset;
  std::size_t capacity;
  std::string text;
  bool operator==(const Reported&) const = default;
};

// Converts `records` as `kind` and gives every cut the converter reported.
std::vector<Reported> ConvertHearingCuts(TConversionKind kind, const Bytes& records, Bytes* converted = nullptr) {
  const TempFolder in, out;
  WriteBytes(in / "F.DAT", records);
  std::vector<Reported> cuts;
  FindKind(kind)->convert(
      "F.DAT", in.dir(), out.dir(), {},
      [&](const convert::TextCut& cut) {
        EXPECT_EQ(cut.Kept(), std::string(cut.text.substr(0, cut.capacity)));
        cuts.push_back({cut.record, cut.offset, cut.capacity, std::string(cut.text)});
      },
      fs::TargetName::Unknown);
  if (converted != nullptr) *converted = ReadBytes(out / "F.DAT");
  return cuts;
}

// A string field of the ORVEX-B record: its length byte's offset, the ORVEX-A
// capacity, and how many characters the ORVEX-B field holds.
struct FieldCase {
  TConversionKind kind;
  std::size_t offset;
  std::size_t capacity;
  std::size_t room;
};

// From the layouts: the wider fields, and a field of each kind as wide on both
// sides (first, last, inside an item).
const FieldCase kFields[] = {
    {ckAdresy, 165, 13, 39},    {ckAdresy, 339, 30, 40},     {ckAdresy, 380, 30, 40},
    {ckAdresy, 462, 40, 122},   {ckAdresy, 4, 40, 40},       {ckAdresy, 655, 15, 15},
    {ckGenerator, 165, 13, 39}, {ckGenerator, 462, 40, 122}, {ckGenerator, 238, 6, 6},
    {ckSprzedaz, 155, 20, 41},  {ckSprzedaz, 8, 10, 10},     {ckSprzedaz, 5935, 3, 3},
    {ckZakupy, 163, 20, 41},    {ckZakupy, 7, 20, 20},       {ckZakupy, 713 + 39 * 90 + 77, 12, 12},
    {ckPZ, 165, 40, 40},        {ckPZ, 372 + 4, 31, 31},     {ckPZ, 372 + 39 * 131 + 80, 12, 12},
    {ckWyroby, 36, 13, 13},     {ckWyroby, 68, 31, 31},
};

TEST(TextCuts, EveryCuttableFieldOfEveryKindIsReportedWithItsWholeTextAndChangesNothingOfTheResult) {
  for (const FieldCase& c : kFields) {
    const std::size_t recordSize = FindKind(c.kind)->sourceRecordSize;
    SCOPED_TRACE(std::string(FindKind(c.kind)->name) + " at " + std::to_string(c.offset));
    for (const std::size_t length : {c.capacity, c.capacity + 1, c.room, std::size_t{255}}) {
      SCOPED_TRACE("length byte " + std::to_string(length));
      // Record 2 of 3 holds the text; its field's bytes are all non-zero.
      Bytes records(3 * recordSize, 0);
      const std::size_t at = recordSize + c.offset;
      records[at] = static_cast<std::uint8_t>(length);
      for (std::size_t i = 0; i < c.room; ++i) records[at + 1 + i] = static_cast<std::uint8_t>('A' + i % 26);
      Bytes heard, plain;
      const std::vector<Reported> cuts = ConvertHearingCuts(c.kind, records, &heard);
      ConvertHearingCuts(c.kind, records, &plain);
      EXPECT_EQ(heard, plain);
      const TempFolder folder;
      WriteBytes(folder / "F.DAT", records);
      if (length <= c.capacity) {
        EXPECT_TRUE(cuts.empty());
        EXPECT_EQ(TextCutsInFile(folder / "F.DAT", c.kind), 0);
        continue;
      }
      const std::string text(records.begin() + static_cast<std::ptrdiff_t>(at + 1),
                             records.begin() + static_cast<std::ptrdiff_t>(at + 1 + std::min(length, c.room)));
      EXPECT_EQ(cuts, (std::vector<Reported>{{2, c.offset, c.capacity, text}}));
      EXPECT_EQ(TextCutsInFile(folder / "F.DAT", c.kind), 1);
    }
  }
}

// A conversion begun anew (its target taken meanwhile, then written over)
// names its cuts again: they count once, as the result put in place has them,
// and fields named out of offset order are no new beginning.
TEST(TextCuts, AConversionBegunAnewCountsItsCutsOnce) {
  std::vector<bool> ended;
  TextCuts cuts(true, {[](const CutText&) {}, [&](bool placed) { ended.push_back(placed); }});
  const convert::CutHook hook = cuts.HookFor("/dane/ADRESY.DAT", ckAdresy);
  const std::pair<std::int64_t, std::size_t> order[] = {{1, 339}, {1, 165}, {2, 462}};
  for (int attempt = 0; attempt < 2; ++attempt)
    for (const auto& [record, offset] : order) hook({record, offset, 13, "0123456789ABCDEFGH"});
  cuts.FileEnded(true);
  EXPECT_EQ(cuts.Count(), 3);
  EXPECT_EQ(cuts.Files(), 1);
  EXPECT_EQ(cuts.Cuts().size(), 3u);
  EXPECT_EQ(ended, (std::vector<bool>{false, true}));
}

TEST(TextCuts, KindsWithoutTextsAndTextsThatFitReportNothing) {
  // The stock record has no counted string: every byte 255 cuts nothing.
  const std::size_t magazyn = FindKind(ckMagazyn)->sourceRecordSize;
  EXPECT_TRUE(ConvertHearingCuts(ckMagazyn, Bytes(2 * magazyn, 255)).empty());
  const TempFolder folder;
  WriteBytes(folder / "F.DAT", Bytes(2 * magazyn, 255));
  EXPECT_EQ(TextCutsInFile(folder / "F.DAT", ckMagazyn), 0);
  EXPECT_EQ(TextCutsInFile(folder / "F.DAT", ckCopy), 0);
  for (const KindInfo& kind : Kinds()) {
    if (kind.convert == nullptr) continue;
    SCOPED_TRACE(kind.name);
    EXPECT_TRUE(ConvertHearingCuts(kind.kind, Bytes(2 * kind.sourceRecordSize, 0)).empty());
  }
}

TEST(TextCuts, EveryStringOfADamagedRecordIsNamedInTheOrderOfTheMap) {
  // Every byte 255: every length byte is above its capacity.
  const std::vector<Reported> cuts = ConvertHearingCuts(ckAdresy, Bytes(685, 255));
  std::vector<std::size_t> offsets;
  for (const Reported& cut : cuts) offsets.push_back(cut.offset);
  EXPECT_EQ(offsets, (std::vector<std::size_t>{4, 45, 86, 127, 165, 205, 226, 238, 245, 266, 297, 318, 339, 380, 421,
                                               462, 655}));
}

TEST(TextCuts, RecordNumbersCountFromOneAcrossBlocks) {
  // More than 1 MiB of records: several blocks, the last one short.
  const std::size_t count = 3100;
  Bytes records(count * 685, 0);
  for (const std::size_t record : {std::size_t{1}, std::size_t{1531}, std::size_t{1532}, count})
    records[(record - 1) * 685 + 165] = 20;
  std::vector<std::int64_t> numbers;
  for (const Reported& cut : ConvertHearingCuts(ckAdresy, records)) numbers.push_back(cut.record);
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 1531, 1532, 3100}));
  const TempFolder folder;
  WriteBytes(folder / "F.DAT", records);
  EXPECT_EQ(TextCutsInFile(folder / "F.DAT", ckAdresy), 4);
}

TEST(TextCuts, TheAddressFileGivesItsCutsWithPolishLettersThroughTheBatch) {
  const TempFolder in, out;
  WriteBytes(in / "ADRESY.DAT", testing::AddressFileWithCuts());
  const SelectedPaths sources({in / "ADRESY.DAT"});
  const FixedTargetRoot target(out.path());
  testing::ScriptedDialogs dialogs;
  TextCuts cuts;
  ConvertSelected(ckAdresy, sources, target, dialogs, {}, nullptr, &cuts);
  EXPECT_EQ(cuts.Count(), 4);
  EXPECT_EQ(cuts.Files(), 1);
  ASSERT_EQ(cuts.Cuts().size(), testing::kAddressFileCuts.size());
  for (std::size_t i = 0; i < cuts.Cuts().size(); ++i) {
    const CutText& got = cuts.Cuts()[i];
    const testing::ExpectedCut& want = testing::kAddressFileCuts[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(got.path, in / "ADRESY.DAT");
    EXPECT_EQ(got.kind, ckAdresy);
    EXPECT_EQ(got.record, want.record);
    EXPECT_EQ(got.offset, want.offset);
    EXPECT_EQ(got.capacity, want.capacity);
    EXPECT_EQ(Windows1250ToUtf8(got.text), want.text);
    EXPECT_EQ(Windows1250ToUtf8(got.Kept()), want.kept);
  }
  EXPECT_EQ(TextCutsInFile(in / "ADRESY.DAT", ckAdresy), 4);
}

// Files that cut texts wait for their names in the batch's group like any
// other (a flush for the group, not one per file), and each one's cuts count
// once it is in place; cuts written out as they come (--cuts) cannot wait:
// each such file is in place, and reported, before the next one begins.
TEST(TextCuts, FilesThatCutTextsWaitInTheGroupUnlessTheirCutsAreWrittenOutAsTheyCome) {
  for (const bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "counted");
    const TempFolder in, out;
    std::vector<std::string> paths;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
      WriteBytes(in / name, testing::AddressFileWithCuts());
      paths.push_back(in / name);
    }
    std::vector<std::string> events;
    struct Events final : BatchProgress {
      std::vector<std::string>& events;
      explicit Events(std::vector<std::string>& into) : events(into) {}
      void FileStarted(int index, int, const std::string&, std::int64_t) override {
        events.push_back("start " + std::to_string(index));
      }
      void FileBytesDone(std::int64_t) override {}
      bool StopRequested() override { return false; }
    } progress(events);
    const FileReport report = [&](FileOutcome, const std::string&, const std::string&, const std::string&) {
      events.push_back("done");
    };
    TextCuts::Stream stream;
    if (streamed) stream = {[](const CutText&) {}, [](bool) {}};
    TextCuts cuts(true, stream);
    testing::ScriptedDialogs dialogs;
    ConvertSelected(ckAdresy, SelectedPaths(paths), FixedTargetRoot(out.path()), dialogs, report, &progress, &cuts);
    const std::vector<std::string> grouped = {"start 0", "start 1", "start 2", "done", "done", "done"};
    const std::vector<std::string> alone = {"start 0", "done", "start 1", "done", "start 2", "done"};
    EXPECT_EQ(events, streamed ? alone : grouped);
    EXPECT_EQ(cuts.Files(), 3);
    EXPECT_EQ(cuts.Count(), 12);
    EXPECT_EQ(cuts.Cuts().size(), 12u);
  }
}

TEST(TextCuts, CutsOfAFileWhoseResultWasNotPutInPlaceAreDropped) {
  TextCuts cuts;
  const convert::CutHook failed = cuts.HookFor("A.DAT", ckAdresy);
  failed({1, 165, 13, "0123456789abcdef"});
  cuts.FileEnded(false);
  const convert::CutHook placed = cuts.HookFor("B.DAT", ckAdresy);
  placed({2, 462, 40, std::string(50, 'x')});
  placed({3, 462, 40, std::string(41, 'y')});
  cuts.FileEnded(true);
  EXPECT_EQ(cuts.Count(), 2);
  EXPECT_EQ(cuts.Files(), 1);
  ASSERT_EQ(cuts.Cuts().size(), 2u);
  EXPECT_EQ(cuts.Cuts()[0].path, "B.DAT");
  EXPECT_EQ(cuts.Cuts()[1].Kept(), std::string(40, 'y'));
}

// Files of a batch's group wait for their names with their cuts, each file's
// apart: told in their order, only those put in place count, and the file in
// hand dropped leaves the waiting ones theirs.
TEST(TextCuts, CutsWaitingWithTheirGroupAreToldInTheOrderOfTheFiles) {
  TextCuts cuts;
  cuts.HookFor("A.DAT", ckAdresy)({1, 165, 13, "0123456789abcdef"});
  cuts.HookFor("B.DAT", ckAdresy);  // cuts nothing: no fate to tell
  const convert::CutHook c = cuts.HookFor("C.DAT", ckAdresy);
  c({1, 165, 13, "0123456789abcdef"});
  c({2, 165, 13, "0123456789abcdef"});
  cuts.HookFor("D.DAT", ckAdresy)({4, 165, 13, "0123456789abcdef"});
  EXPECT_TRUE(cuts.Pending());
  cuts.InHandDropped();  // D failed in hand
  EXPECT_FALSE(cuts.Pending());
  cuts.FileEnded(false);  // A: its name refused
  cuts.FileEnded(true);   // C: in place
  EXPECT_EQ(cuts.Count(), 2);
  EXPECT_EQ(cuts.Files(), 1);
  ASSERT_EQ(cuts.Cuts().size(), 2u);
  EXPECT_EQ(cuts.Cuts()[0].path, "C.DAT");
  EXPECT_EQ(cuts.Cuts()[1].record, 2);
}

TEST(TextCuts, TheListKeepsItsFirstTextsAndCountsTheRestAndTheBoxSaysSo) {
  TextCuts cuts;
  const convert::CutHook hook = cuts.HookFor("A.DAT", ckAdresy);
  const std::int64_t many = static_cast<std::int64_t>(TextCuts::kListedAtMost) + 5;
  for (std::int64_t record = 1; record <= many; ++record) hook({record, 165, 13, "0123456789abcdef"});
  cuts.FileEnded(true);
  EXPECT_EQ(cuts.Count(), many);
  ASSERT_EQ(cuts.Cuts().size(), TextCuts::kListedAtMost);
  EXPECT_EQ(cuts.Cuts().back().record, static_cast<std::int64_t>(TextCuts::kListedAtMost));
  const std::string notice = CutNotice(cuts.Count(), cuts.Files(), static_cast<std::int64_t>(cuts.Cuts().size()));
  EXPECT_NE(notice.find("została (pierwsze 100\u00A0000)."), std::string::npos) << notice;
  EXPECT_EQ(CutNotice(4, 1, 4).find("pierwsze"), std::string::npos);
}

TEST(TextCuts, OnlyCountedTheyKeepNoTextAndAStreamHearsEveryFileThatHadCuts) {
  std::vector<std::string> heard;
  TextCuts::Stream stream;
  stream.cut = [&](const CutText& cut) { heard.push_back(cut.path + " " + std::to_string(cut.record)); };
  stream.fileEnded = [&](bool placed) { heard.push_back(placed ? "placed" : "dropped"); };
  TextCuts cuts(false, stream);
  cuts.HookFor("A.DAT", ckAdresy)({1, 165, 13, "0123456789abcdef"});
  cuts.FileEnded(false);
  cuts.HookFor("B.DAT", ckAdresy);
  cuts.FileEnded(true);  // no cuts: nothing to hear
  cuts.HookFor("C.DAT", ckAdresy)({7, 165, 13, "0123456789abcdef"});
  cuts.FileEnded(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"A.DAT 1", "dropped", "C.DAT 7", "placed"}));
  EXPECT_EQ(cuts.Count(), 1);
  EXPECT_EQ(cuts.Files(), 1);
  EXPECT_TRUE(cuts.Cuts().empty());
}

TEST(Windows1250, PolishLettersAndEveryOtherByteDecodeToUtf8) {
  EXPECT_EQ(Windows1250ToUtf8("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"),
            "ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż");
  EXPECT_EQ(Windows1250ToUtf8("\x84Z\x94 \x80 \x96"), "„Z” € –");
  EXPECT_EQ(Windows1250ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
  // The bytes the code page leaves unassigned keep their numbers.
  EXPECT_EQ(Windows1250ToUtf8("\x81\x98"), "\u0081\u0098");
}

TEST(CutTexts, PolishPluralsOfTheCounts) {
  struct Case {
    std::int64_t texts;
    int files;
    const char* willBeCut;
    const char* inFiles;
  };
  const Case cases[] = {
      {1, 1, "1 tekst zostanie obcięty", "1 w 1 pliku"},
      {3, 2, "3 teksty zostaną obcięte", "3 w 2 plikach"},
      {5, 3, "5 tekstów zostanie obciętych", "5 w 3 plikach"},
      {12, 3, "12 tekstów zostanie obciętych", "12 w 3 plikach"},
      {22, 12, "22 teksty zostaną obcięte", "22 w 12 plikach"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextsWillBeCut(c.texts), c.willBeCut);
    EXPECT_EQ(TextsInFiles(c.texts, c.files), c.inFiles);
  }
  const auto startsWith = [](const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
  };
  EXPECT_TRUE(startsWith(CutNotice(1, 1, 1), "Konwersja obcięła 1 tekst w 1 pliku:"));
  EXPECT_TRUE(startsWith(CutNotice(12, 3, 12), "Konwersja obcięła 12 tekstów w 3 plikach:"));
  // The window's box: the thousands apart, as the panes count files.
  EXPECT_TRUE(startsWith(CutNotice(606289, 20000, 100000),
                         "Konwersja obcięła 606\u00A0289 tekstów w 20\u00A0000 plikach:"));
}

TEST(CutTexts, TheSavedListKeepsEveryCutOnOneLineAndNoTextRunsAsAFormula) {
  const std::vector<CutText> cuts = {
      {"C:\\dane;stare\\A.DAT", ckAdresy, 7, 165, 13, "Kowalski \"Jan\"; s.c."},
      {"A.DAT", ckAdresy, 8, 462, 40, "=HYPERLINK(\"x\")"},
      {"A.DAT", ckAdresy, 9, 4, 40, std::string("a\r\nb\0c", 6)},
  };
  EXPECT_EQ(CutListCsv(cuts),
            "\xEF\xBB\xBFplik;rekord;pole;pojemność;tekst;zostaje\r\n"
            "\"C:\\dane;stare\\A.DAT\";7;165;13;\"Kowalski \"\"Jan\"\"; s.c.\";\"Kowalski \"\"Jan\"\r\n"
            "A.DAT;8;462;40;\"'=HYPERLINK(\"\"x\"\")\";\"'=HYPERLINK(\"\"x\"\")\"\r\n"
            "A.DAT;9;4;40;a\\x0D\\x0Ab\\x00c;a\\x0D\\x0Ab\\x00c\r\n");
}

}  // namespace
}  // namespace orvex::app

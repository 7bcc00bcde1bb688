// orvex-convert for people who do not know which file is which, and for scripts:
// --detect, the kind `auto`, the files named on the command line checked before
// anything is done, and every text of its own in Polish.
#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "app/cut_list.h"
#include "app/kinds.h"
#include "app/text_cuts.h"
#include "cli/command_line.h"
#include "cli/kind_detection.h"
#include "orvex_version.h"
#include "tests/support/command_line_run.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

using testing::Bytes;
using testing::EntryCount;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::RunWith;
using testing::TempFolder;
using testing::WriteBytes;

using Outcome = testing::CommandLineRun;

// A file of `size` bytes; large ones are sparse, so the table of sizes costs nothing.
void WriteSized(const std::string& path, std::int64_t size) {
  WriteBytes(path, {});
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
}

// The lines of --detect, with the Polish plural of bytes and records, for one
// kind, none, an empty file, and the smallest size that two kinds share.
TEST(Detect, NamesTheKindsEachSizeFits) {
  const struct {
    std::int64_t size;
    const char* line;  // after "NAME: "
  } cases[] = {
      {0, "0 bajtów: pusty, pasuje do każdego rodzaju"},
      {1, "1 bajt: nie pasuje do żadnego rodzaju"},
      {685, "685 bajtów: adresy (1 rekord)"},
      {686, "686 bajtów: nie pasuje do żadnego rodzaju"},
      {2 * 5962, "11924 bajty: sprzedaz (2 rekordy)"},
      {5 * 699, "3495 bajtów: magazyn (5 rekordów)"},
      {22 * 4330, "95260 bajtów: zakupy (22 rekordy)"},
      {12 * 5612, "67344 bajty: pz (12 rekordów)"},
      {2311, "2311 bajtów: wyroby (1 rekord)"},
      {3 * 5469, "16407 bajtów: generator (3 rekordy)"},
      {2 * 685 * 699, "957630 bajtów: adresy (1398 rekordów), magazyn (1370 rekordów)"},
      {478815, "478815 bajtów: adresy (699 rekordów), magazyn (685 rekordów)"},
  };
  TempFolder folder;
  std::vector<std::string> args = {"--detect"};
  std::string expected;
  for (const auto& c : cases) {
    const std::string path = folder / ("F" + std::to_string(c.size) + ".DAT");
    WriteSized(path, c.size);
    args.push_back(path);
    expected += path + ": " + c.line + "\n";
  }
  const Outcome run = RunWith(args);
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(EntryCount(folder.path()), std::size(cases));
}

#ifndef _WIN32
// A named pipe reads as zero bytes, yet it is no empty file: --detect says what it
// is, and `auto` leaves it untouched with that reason instead of copying it.
TEST(Detect, APipeIsNoEmptyFile) {
  TempFolder in, out;
  const std::string pipe = in / "RURA.DAT";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const Outcome detected = RunWith({"--detect", pipe});
  EXPECT_EQ(detected.status, kExitDone) << detected.err;
  EXPECT_EQ(detected.out, pipe + ": to nie jest zwykły plik (potok, gniazdo albo urządzenie)\n");

  const Outcome converted = RunWith({"auto", pipe, "-t", out.path()});
  EXPECT_EQ(converted.status, kExitSkipped) << converted.err;
  EXPECT_EQ(converted.err, "nie ruszono: " + pipe + ": to nie jest zwykły plik (potok, gniazdo albo urządzenie)\n" +
                               "orvex-convert: gotowe 0, pominięte 0, błędy 0, nieruszone 1\n");
  EXPECT_EQ(EntryCount(out.path()), 0u);
}
#endif

// Every size that two kinds share, computed from their record sizes: such a file
// is named with both kinds and their numbers of records, and with no third.
TEST(Detect, SizesThatTwoKindsShare) {
  TempFolder folder;
  const auto kinds = app::Kinds().subspan(1);  // the record kinds; the copy has none
  for (std::size_t a = 0; a < kinds.size(); ++a)
    for (std::size_t b = a + 1; b < kinds.size(); ++b) {
      const std::size_t shared = std::lcm(kinds[a].sourceRecordSize, kinds[b].sourceRecordSize);
      const std::string path = folder / (std::string(kinds[a].name) + "_" + kinds[b].name);
      WriteSized(path, static_cast<std::int64_t>(shared));
      const Outcome run = RunWith({"--detect", path});
      EXPECT_EQ(run.out.rfind(path + ": " + std::to_string(shared) + " bajt", 0), 0u) << run.out;
      const std::string first =
          std::string(": ") + kinds[a].name + " (" + std::to_string(shared / kinds[a].sourceRecordSize) + " rekord";
      EXPECT_NE(run.out.find(first), std::string::npos) << run.out;
      const std::string second =
          std::string("), ") + kinds[b].name + " (" + std::to_string(shared / kinds[b].sourceRecordSize) + " rekord";
      EXPECT_NE(run.out.find(second), std::string::npos) << run.out;
      EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '('), 2) << run.out;
      std::filesystem::remove(path);
    }
}

// A file named on the command line that is not there, or is a folder, is named
// before anything is done; status 2, and nothing is converted, asked or copied,
// also the files that are there.
TEST(Operands, MissingFilesAndFoldersEndTheRunBeforeAnything) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(2 * 685, 1));
  std::filesystem::create_directory(in / "DANE");
  for (const std::string kind : {"adresy", "copy", "auto"}) {
    const Outcome run =
        RunWith({kind, in / "A.DAT", in / "BRAK.DAT", in / "DANE", "-t", out.path(), "-y", "-v"}, "t\nt\n", true);
    EXPECT_EQ(run.status, kExitUsage) << kind;
    EXPECT_EQ(run.err, "orvex-convert: Nie ma pliku " + (in / "BRAK.DAT") + "\n" + "orvex-convert: " + (in / "DANE") +
                           " to folder, nie plik\n")
        << kind;
    EXPECT_EQ(run.out, "") << kind;
  }
  const Outcome detect = RunWith({"--detect", in / "A.DAT", in / "BRAK.DAT"});
  EXPECT_EQ(detect.status, kExitUsage);
  EXPECT_EQ(detect.err, "orvex-convert: Nie ma pliku " + (in / "BRAK.DAT") + "\n");
  EXPECT_EQ(detect.out, "");
  EXPECT_EQ(EntryCount(out.path()), 0u);
  EXPECT_EQ(EntryCount(in.path()), 2u);
}

// A folder holding a file of every record kind, an empty file, a file of no kind
// and one whose size two kinds share. Each file that fits one kind is converted
// by it, byte for byte as the kind's own conversion writes it; the empty file is
// copied; the other two are not touched and are named with the reason; status 3.
TEST(Auto, ConvertsEachFileByTheOneKindItsSizeFits) {
  TempFolder in, out, own;
  std::vector<std::string> files;
  std::uint32_t seed = 1;
  for (const app::KindInfo& kind : app::Kinds().subspan(1)) {
    const std::string path = in / (std::string(kind.name) + ".DAT");
    WriteBytes(path, Pattern(3 * kind.sourceRecordSize, seed++));
    files.push_back(path);
  }
  WriteBytes(in / "PUSTY.DAT", {});
  WriteBytes(in / "INNY.DAT", Pattern(1000, 99));
  WriteBytes(in / "DWA.DAT", Pattern(478815, 98));
  files.insert(files.end(), {in / "PUSTY.DAT", in / "INNY.DAT", in / "DWA.DAT"});

  std::vector<std::string> args = {"auto"};
  args.insert(args.end(), files.begin(), files.end());
  args.insert(args.end(), {"-t", out.path(), "-v"});
  const Outcome run = RunWith(args);
  EXPECT_EQ(run.status, kExitSkipped) << run.err;

  std::string lines;
  for (const app::KindInfo& kind : app::Kinds().subspan(1)) {
    const std::string name = std::string(kind.name) + ".DAT";
    const Outcome ownRun = RunWith({kind.name, in / name, "-t", own.path()});
    ASSERT_EQ(ownRun.status, kExitDone) << ownRun.err;
    const Bytes converted = ReadBytes(out / name);
    EXPECT_EQ(converted.size(), 3 * kind.targetRecordSize) << name;
    EXPECT_EQ(converted, ReadBytes(own / name)) << name;
    lines += "gotowe (" + std::string(kind.name) + "): " + (in / name) + " -> " + (out / name) + "\n";
  }
  EXPECT_TRUE(Exists(out / "PUSTY.DAT"));
  EXPECT_EQ(ReadBytes(out / "PUSTY.DAT"), Bytes{});
  EXPECT_FALSE(Exists(out / "INNY.DAT"));
  EXPECT_FALSE(Exists(out / "DWA.DAT"));
  EXPECT_EQ(EntryCount(out.path()), 8u);

  lines += "gotowe (copy): " + (in / "PUSTY.DAT") + " -> " + (out / "PUSTY.DAT") + "\n";
  lines += "nie ruszono: " + (in / "INNY.DAT") + "\n";
  lines += "nie ruszono: " + (in / "DWA.DAT") + "\n";
  EXPECT_EQ(run.out, lines);
  std::string summary;
  for (const app::KindInfo& kind : app::Kinds().subspan(1))
    summary += "gotowe (" + std::string(kind.name) + "): " + (in / (std::string(kind.name) + ".DAT")) + "\n";
  summary += "gotowe (copy): " + (in / "PUSTY.DAT") + "\n" + "nie ruszono: " + (in / "INNY.DAT") +
             ": 1000 bajtów nie pasuje do żadnego rodzaju\n" + "nie ruszono: " + (in / "DWA.DAT") +
             ": 478815 bajtów pasuje do kilku rodzajów: adresy (699 rekordów), magazyn (685 rekordów)\n" +
             "orvex-convert: gotowe 8, pominięte 0, błędy 0, nieruszone 2\n";
  // The patterned texts that the kinds with texts cut, counted by the kinds' own detection.
  std::int64_t cut = 0;
  int cutFiles = 0;
  for (const app::KindInfo& kind : app::Kinds().subspan(1)) {
    const std::int64_t inFile = app::TextCutsInFile(in / (std::string(kind.name) + ".DAT"), kind.kind);
    cut += inFile;
    cutFiles += inFile > 0;
  }
  summary += "orvex-convert: obcięte teksty: " + app::TextsInFiles(cut, cutFiles) + "\n";
  EXPECT_EQ(run.err, summary);
}

// `auto` asks the questions of any kind: the overwrite question before a file is
// written over, and within one folder the conversion in place keeps the ORVEX-B
// content under its backup name; the empty file there needs nothing and is done.
TEST(Auto, AsksAndConvertsInPlaceLikeAnyKind) {
  TempFolder in, out;
  const Bytes records = Pattern(2 * 685, 5);
  WriteBytes(in / "A.DAT", records);
  WriteBytes(in / "E.DAT", {});
  WriteBytes(out / "A.DAT", {7});

  const Outcome skipped = RunWith({"auto", in / "A.DAT", "-t", out.path(), "-n", "-v"});
  EXPECT_EQ(skipped.status, kExitSkipped);
  EXPECT_NE(skipped.err.find("Pytanie zasadnicze: Plik " + (out / "A.DAT") + " już istnieje!"), std::string::npos)
      << skipped.err;
  EXPECT_NE(skipped.err.find("  -> Nie (-n): pominięto\n"), std::string::npos) << skipped.err;
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Bytes{7});

  // A file of no kind is not asked about, even when its target exists.
  WriteBytes(in / "INNY.DAT", Pattern(1000, 6));
  WriteBytes(out / "INNY.DAT", {8});
  const Outcome noKind = RunWith({"auto", in / "INNY.DAT", "-t", out.path()}, "t\n", true);
  EXPECT_EQ(noKind.status, kExitSkipped);
  EXPECT_EQ(noKind.err, "nie ruszono: " + (in / "INNY.DAT") + ": 1000 bajtów nie pasuje do żadnego rodzaju\n" +
                            "orvex-convert: gotowe 0, pominięte 0, błędy 0, nieruszone 1\n");
  EXPECT_EQ(ReadBytes(out / "INNY.DAT"), Bytes{8});
  std::filesystem::remove(in / "INNY.DAT");

  const Outcome inPlace = RunWith({"auto", in / "A.DAT", in / "E.DAT", "-t", in.path(), "-y"});
  EXPECT_EQ(inPlace.status, kExitDone) << inPlace.err;
  EXPECT_EQ(ReadBytes(in / "A.DAT_210"), records);
  EXPECT_EQ(ReadBytes(in / "A.DAT").size(), 2 * 557u);
  EXPECT_NE(inPlace.err.find("gotowe: " + (in / "E.DAT") + ": pusty, nie ma czego konwertować\n"), std::string::npos)
      << inPlace.err;
  EXPECT_EQ(inPlace.err.find("Nie można nadpisać pliku na siebie"), std::string::npos) << inPlace.err;
  EXPECT_FALSE(Exists(in / "E.DAT_210"));
}

// A file that went after the batch began has no size to tell its kind: it is
// not touched, and the reason says it is gone.
TEST(Auto, FileGoneAtItsTurnIsNotTouched) {
  TempFolder in;
  KindsBySize kindOf;
  EXPECT_EQ(kindOf(in / "BRAK.DAT"), std::nullopt);
  EXPECT_EQ(kindOf.Reason(), "nie ma już tego pliku");
  WriteBytes(in / "A.DAT", Pattern(685, 1));
  EXPECT_EQ(kindOf(in / "A.DAT"), app::ckAdresy);
  EXPECT_EQ(kindOf.Chosen(), app::ckAdresy);
}

// Every text of the command line's own is Polish: the help (CLI11's English
// labels replaced), the usage errors, the answers given without asking, -v.
TEST(Polish, HelpVersionAndMessages) {
  const Outcome help = RunWith({"--help"});
  EXPECT_EQ(help.status, kExitDone);
  EXPECT_EQ(help.out.rfind("orvex-convert " ORVEX_VERSION "\n", 0), 0u) << help.out;
  for (const char* polish : {"Użycie:", "Argumenty:", "Opcje:", "RODZAJ (słowo albo numer):", "Kod wyjścia:",
                             "wypisuje tę pomoc", "-t,--target FOLDER", "--detect", "  auto  "})
    EXPECT_NE(help.out.find(polish), std::string::npos) << polish;
  for (const char* english : {"Usage", "Options", "Positionals", "OPTIONS", "Print this help", "TEXT", "Excludes",
                              "KIND", "any file", "Exit status"})
    EXPECT_EQ(help.out.find(english), std::string::npos) << english;

  const Outcome version = RunWith({"--version"});
  EXPECT_EQ(version.status, kExitDone);
  EXPECT_EQ(version.out, "orvex-convert " ORVEX_VERSION "\n");

  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(685, 1));
  WriteBytes(out / "A.DAT", {1});
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{}, kExitUsage, "orvex-convert: nie podano RODZAJU\nPomoc: orvex-convert --help\n"},
      {{"faktury", in / "A.DAT", "-t", out.path()},
       kExitUsage,
       "orvex-convert: nieznany RODZAJ \"faktury\" (zob. --kinds)\nPomoc: orvex-convert --help\n"},
      {{"adresy", "-t", out.path()}, kExitUsage, "orvex-convert: nie podano PLIKU\nPomoc: orvex-convert --help\n"},
      {{"adresy", in / "A.DAT"},
       kExitUsage,
       "orvex-convert: nie podano folderu docelowego (-t FOLDER)\nPomoc: orvex-convert --help\n"},
      {{"adresy", in / "A.DAT", "-t"},
       kExitUsage,
       "orvex-convert: zła liczba wartości opcji --target\nPomoc: orvex-convert --help\n"},
      {{"adresy", in / "A.DAT", "-t", out.path(), "--bogus", "-x"},
       kExitUsage,
       "orvex-convert: nieoczekiwane argumenty: --bogus -x\nPomoc: orvex-convert --help\n"},
      {{"adresy", in / "A.DAT", "-t", out.path(), "-y", "-n"},
       kExitUsage,
       "orvex-convert: -y i -n wykluczają się\nPomoc: orvex-convert --help\n"},
      {{"--detect", in / "A.DAT", "-t", out.path()},
       kExitUsage,
       "orvex-convert: --detect nie łączy się z -t, -y, -n ani innymi opcjami konwersji\n"
       "Pomoc: orvex-convert --help\n"},
      {{"adresy", in / "A.DAT", "-t", out.path()},
       kExitSkipped,
       "Pytanie zasadnicze: Plik " + (out / "A.DAT") +
           " już istnieje!\n  Czy na pewno go nadpisać?!\n"
           "  -> Nie: nie ma terminala, by zapytać (użyj -y albo -n): pominięto\n"
           "pominięto (adresy): " +
           (in / "A.DAT") +
           ": plik docelowy istnieje, a odpowiedź brzmiała Nie\n"
           "orvex-convert: gotowe 0, pominięte 1, błędy 0, nieruszone 0\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunWith(c.args);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.err, c.err) << ::testing::PrintToString(c.args);
  }
  const Outcome skipped = RunWith({"adresy", in / "A.DAT", "-t", out.path(), "-v"});
  EXPECT_EQ(skipped.out, "pominięto: " + (in / "A.DAT") + "\n");
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Bytes{1});
}

}  // namespace
}  // namespace orvex::cli

// orvex-convert as a scripter writes it: options before, after and between the
// files in every mode, "--" before a name that begins with "-"; --detect's JSON
// read back by a real parser for every kind of name and entry; names that
// never break a line of the error stream; every error line with its kind and
// its cause; in place without -y; the help saying all of it (the man page's
// test is ScriptRun.ManualPageTellsEveryOptionAndStatus).
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "cli/command_line.h"
#include "cli/stop_requests.h"
#include "cli/tsv_field.h"
#include "records/adresy.h"
#include "tests/support/child_process.h"
#include "tests/support/command_line_run.h"
#include "tests/support/converted.h"
#include "tests/support/temp_folder.h"

namespace orvex::cli {
namespace {

using testing::Bytes;
using testing::ChildRun;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::RunConvert;
using testing::RunWith;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::size_t kAdresy = 685, kAdresyA = 557;

// Runs with the current folder set to `folder`, so that a name can begin with "-".
testing::CommandLineRun RunIn(const std::string& folder, const std::vector<std::string>& args) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const testing::CommandLineRun run = RunWith(args);
  std::filesystem::current_path(previous);
  return run;
}

// The options where a scripter writes them, in every mode: before the files,
// after them, between them, and "--" before a name that begins with "-".
TEST(Scripter, OptionsInAnyOrderAndDashDashBeforeNames) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> converted;  // files expected in the target folder
    std::string out;                     // the start of standard output
  } cases[] = {
      {{"--detect", "--format=tsv", "A.DAT", "B.DAT"}, kExitDone, {}, "name\tentry\tsize"},
      {{"--format", "json", "--detect", "A.DAT"}, kExitDone, {}, "[\n  {\"name\": \"A.DAT\""},
      {{"--detect", "A.DAT", "--format", "tsv", "B.DAT"}, kExitDone, {}, "name\tentry\tsize"},
      {{"--detect", "--", "-DASH.DAT"}, kExitDone, {}, "-DASH.DAT: 1370 bajtów"},
      {{"--format=tsv", "--detect", "--", "-DASH.DAT", "--format=json"}, kExitUsage, {}, ""},  // a file after --
      {{"-t", "out", "-y", "adresy", "A.DAT"}, kExitDone, {"A.DAT"}, ""},
      {{"adresy", "-y", "A.DAT", "-t", "out", "B.DAT"}, kExitDone, {"A.DAT", "B.DAT"}, ""},
      {{"-y", "-t", "out", "adresy", "--", "-DASH.DAT"}, kExitDone, {"-DASH.DAT"}, ""},
      {{"auto", "-t", "out", "-y", "-v", "--", "-DASH.DAT", "A.DAT"},
       kExitDone,
       {"-DASH.DAT", "A.DAT"},
       "gotowe (adresy): "},
      // Without "--" a name that begins with "-" is an option, in every mode alike.
      {{"--detect", "-DASH.DAT"}, kExitUsage, {}, ""},
      {{"adresy", "-DASH.DAT", "-t", "out"}, kExitUsage, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    TempFolder data;
    WriteBytes(data / "A.DAT", Pattern(2 * kAdresy, 1));
    WriteBytes(data / "B.DAT", Pattern(kAdresy, 2));
    WriteBytes(data / "-DASH.DAT", Pattern(2 * kAdresy, 3));
    std::filesystem::create_directory(data / "out");
    const auto run = RunIn(data.path(), c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(data / "out"))
      written.insert(entry.path().filename().string());
    EXPECT_EQ(written, std::set<std::string>(c.converted.begin(), c.converted.end()));
    for (const std::string& name : c.converted)
      EXPECT_EQ(ReadBytes(data / "out" + fs::kSeparator + name).size() % kAdresyA, 0u);
  }
}

// A name in the entry's own bytes, from --detect's JSON: "latin-1" gives a byte per character.
std::string NameBytes(const nlohmann::json& entry) {
  const std::string name = entry.at("name").get<std::string>();
  if (entry.at("name_encoding") == "utf-8") return name;
  EXPECT_EQ(entry.at("name_encoding"), "latin-1");
  std::string bytes;
  for (std::size_t at = 0; at < name.size(); ++at) {
    const auto lead = static_cast<unsigned char>(name[at]);
    // U+0000..U+00FF in UTF-8: one byte below 0x80, two from there.
    bytes += lead < 0x80 ? static_cast<char>(lead)
                         : static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(name[++at]) & 0x3F));
  }
  return bytes;
}

// --detect's JSON is valid for every name and has every key for every entry;
// each name comes back byte for byte, one that is not UTF-8 too.
TEST(Scripter, DetectJsonParsesForEveryNameAndEntry) {
  TempFolder in;
  struct Entry {
    std::string name;
    const char* entry;
    const char* encoding;
    nlohmann::json size;  // null where the entry has none
  };
  std::vector<Entry> entries = {
      {"ŁÓDŹ.DAT", "file", "utf-8", 2 * kAdresy},
      {"PUSTY.DAT", "file", "utf-8", 0},
      {"A B;&'.DAT", "file", "utf-8", kAdresy},
  };
#ifndef _WIN32
  entries.push_back({"Q\"B\\S.DAT", "file", "utf-8", kAdresy});      // a quote and a backslash
  entries.push_back({"L2\xa3X.DAT", "file", "latin-1", kAdresy});    // a Latin-2 name from an old system
  entries.push_back({"T\tN\nE\x1b.DAT", "file", "utf-8", kAdresy});  // control characters
  entries.push_back({"\xc3\x28.DAT", "file", "latin-1", kAdresy});   // a broken UTF-8 sequence
  entries.push_back({"RURA.DAT", "special", "utf-8", nullptr});
  entries.push_back({"LINK.DAT", "dangling-link", "utf-8", nullptr});
#endif
  std::vector<std::string> args = {"--detect", "--format=json"};
  for (const Entry& e : entries) {
    const std::string path = in / e.name;
    if (std::string(e.entry) == "file") {
      WriteBytes(path, Pattern(e.size.get<std::size_t>(), 4));
#ifndef _WIN32
    } else if (std::string(e.entry) == "special") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    } else {
      std::filesystem::create_symlink(in / "NIE-MA.DAT", path);
#endif
    }
    args.push_back(path);
  }
  const ChildRun run = RunConvert(args);
  ASSERT_EQ(run.status, kExitDone) << run.err;
  nlohmann::json parsed;
  ASSERT_NO_THROW(parsed = nlohmann::json::parse(run.out)) << run.out;
  ASSERT_TRUE(parsed.is_array());
  ASSERT_EQ(parsed.size(), entries.size());
  const std::set<std::string> keys = {"name", "name_encoding", "entry", "size", "records", "fits", "cut_texts"};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const nlohmann::json& got = parsed[i];
    SCOPED_TRACE(got.dump());
    std::set<std::string> gotKeys;
    for (const auto& [key, value] : got.items()) gotKeys.insert(key);
    EXPECT_EQ(gotKeys, keys);
    EXPECT_EQ(NameBytes(got), in / e.name);
    EXPECT_EQ(got.at("name_encoding"), e.encoding);
    EXPECT_EQ(got.at("entry"), e.entry);
    EXPECT_EQ(got.at("size"), e.size);
    if (e.size.is_null()) {
      EXPECT_TRUE(got.at("records").is_null());
      EXPECT_TRUE(got.at("fits").is_null());
    } else {
      EXPECT_EQ(got.at("records").at("adresy"), e.size.get<std::size_t>() / kAdresy);
      EXPECT_EQ(got.at("records").size(), 7u);
      EXPECT_TRUE(got.at("fits").is_array());
    }
  }
}

// No raw line break, CR or ESC of a name reaches the error stream: the
// up-front checks, the questions, the summary, the error lines and -v's lines
// escape them as the summary file does (the backslash kept as it is).
TEST(Scripter, NamesNeverBreakALineOfTheErrorStream) {
  const std::string name = "Z\nN\rE\x1b[31m\xc2\x9b.DAT";
  const std::string shown = "Z\\nN\\rE\\x1B[31m\\xC2\\x9B.DAT";
  // On both systems: a name typed (no Windows name holds a control character)
  // and the stop's report, told from the batch's own lists.
  TempFolder typed;
  const auto notThere = RunWith({"--detect", typed / name});
  EXPECT_EQ(notThere.status, kExitUsage);
  EXPECT_EQ(notThere.err, "orvex-convert: Nie ma pliku " + typed.path() + fs::kSeparator + shown + "\n");
  const auto unknown = RunWith({name, typed / "A.DAT", "-t", typed.path()});
  EXPECT_EQ(unknown.err.rfind("orvex-convert: nieznany RODZAJ \"" + shown + "\"", 0), 0u) << unknown.err;
  const std::string folder = typed.path() + fs::kSeparator;
  EXPECT_EQ(StoppedReport({{app::FileOutcome::Stopped, folder + name}}, {folder + "B\n.DAT"}),
            "orvex-convert: konwersja przerwana.\n  przerwane, bez zmian (1):\n    " + folder + shown +
                "\n  nietknięte (1):\n    " + folder + "B\\n.DAT\n");
#ifndef _WIN32
  TempFolder in, out;
  WriteBytes(in / name, Pattern(kAdresy, 5));
  WriteBytes(in / ("ERR" + name), Pattern(kAdresy, 6));
  std::filesystem::create_directory(out / ("ERR" + name));
  WriteBytes(out / name, {1});
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // each a whole line of the error stream (or of -v's output)
  } cases[] = {
      {{"adresy", in / ("BRAK" + name), "-t", out.path()},
       {"orvex-convert: Nie ma pliku " + in.path() + "/BRAK" + shown}},
      {{"adresy", in / name, "-t", out.path()},
       // In a box's text a CR is the box's own line break: a new line, indented.
       {"Pytanie zasadnicze: Plik " + out.path() + "/Z\\nN", "  E\\x1B[31m\\xC2\\x9B.DAT już istnieje!",
        "pominięto (adresy): " + in.path() + "/" + shown + ": plik docelowy istnieje, a odpowiedź brzmiała Nie"}},
      {{"adresy", in / ("ERR" + name), in / name, "-t", out.path(), "-y"},
       {"orvex-convert: błąd (adresy): " + in.path() + "/ERR" + shown + ": plik docelowy " + out.path() + "/ERR" +
            shown + ": File access denied. Plik ERR" + shown + " nie został zmieniony. Gotowe pliki: 0, nietknięte: 1.",
        "błąd (adresy): " + in.path() + "/ERR" + shown + ": plik docelowy " + out.path() + "/ERR" + shown +
            ": File access denied.",
        "nie ruszono: " + in.path() + "/" + shown + ": konwersja skończyła się przed tym plikiem"}},
      {{"adresy", in / name, "-t", out.path(), "-y", "-v", "-k"},
       {"gotowe: " + in.path() + "/" + shown + " -> " + out.path() + "/" + shown,
        "gotowe (adresy): " + in.path() + "/" + shown}},
      {{"--detect", in / name},
       {in.path() + "/" + shown + ": 685 bajtów: adresy (1 rekord) (14 tekstów zostanie obciętych)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ChildRun run = RunConvert(c.args);
    const std::string both = run.err + run.out;
    EXPECT_EQ(both.find('\r'), std::string::npos) << both;
    EXPECT_EQ(both.find('\x1b'), std::string::npos) << both;
    EXPECT_EQ(both.find("\xc2\x9b"), std::string::npos) << both;
    for (const std::string& line : c.lines)
      EXPECT_NE(("\n" + both).find("\n" + line + "\n"), std::string::npos) << line << "\n" << both;
  }
#endif
}

// A name of another code page (on Linux a name is bytes) keeps its letters, but
// a byte that is no UTF-8 letter and an 8-bit terminal's C1 control (0x9B: CSI)
// is shown escaped; UTF-8 letters whose bytes fall in that range stay whole.
TEST(Scripter, ABytesNameNeverSteersAnEightBitTerminal) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"\x9b"
       "31mRED.DAT",
       "\\x9B31mRED.DAT"},  // a lone CSI byte
      {"\xa3\xf3"
       "d\xbc.DAT",
       "\xa3\xf3"
       "d\xbc.DAT"},                        // Latin-2 letters, kept as they are
      {"ŁŚódź\x85.DAT", "ŁŚódź\\x85.DAT"},  // UTF-8 letters with bytes 0x81, 0x9A
      {"\xc5", "\xc5"},                     // a cut sequence, no control
  };
  for (const auto& c : cases) EXPECT_EQ(ShownText(c.name), c.shown) << c.name;
  EXPECT_EQ(TsvField("\x9b.DAT"), "\x9b.DAT");  // the summary file keeps a name's bytes
}

// Every failure has its kind and its cause, on its own line and in the summary
// (on the error stream and in the --summary file): an error that ends the
// batch, one that ends a file's turn (-k), and a failed copy. A cause met at
// the target (a folder of its name) names the target, and each file's line
// says what became of it.
TEST(Scripter, EveryFailureWithItsKindAndCause) {
  const struct {
    std::vector<std::string> flags;
    std::string kind;
    std::string reason;  // the summary's, after the target's name where the error was met there
    bool atTarget;
  } cases[] = {
      {{"adresy"}, "adresy", "File access denied.", true},
      {{"auto"}, "adresy", "File access denied.", true},
      {{"auto", "-k"}, "adresy", "File access denied. Plik A.DAT nie został zmieniony.", true},
      {{"copy"}, "copy", "nie udało się skopiować: File access denied.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.flags));
    TempFolder in, out, log;
    WriteBytes(in / "A.DAT", Pattern(kAdresy, 7));
    std::filesystem::create_directory(out / "A.DAT");
    std::vector<std::string> args = c.flags;
    for (const std::string& more :
         {in / "A.DAT", std::string("-t"), out.path(), std::string("--summary"), log / "s.tsv"})
      args.push_back(more);
    const ChildRun run = RunConvert(args);
    EXPECT_EQ(run.status, kExitFailed) << run.err;
    const std::string atTarget = c.atTarget ? "plik docelowy " + out / "A.DAT" + ": " : "";
    EXPECT_NE(run.err.find("\nbłąd (" + c.kind + "): " + in / "A.DAT" + ": " + atTarget + c.reason + "\n"),
              std::string::npos)
        << run.err;
    if (c.kind != "copy") {
      EXPECT_EQ(run.err.rfind("orvex-convert: błąd (" + c.kind + "): " + in / "A.DAT" + ": " + atTarget +
                                  "File access denied. Plik A.DAT nie został zmieniony.\n",
                              0),
                0u)
          << run.err;
    }
    const Bytes tsv = ReadBytes(log / "s.tsv");
    const auto escaped = [](const std::string& path) {
      std::string text;
      for (const char ch : path) text += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
      return text;
    };
    const std::string tsvAtTarget = c.atTarget ? "plik docelowy " + escaped(out / "A.DAT") + ": " : "";
    EXPECT_NE(std::string(tsv.begin(), tsv.end())
                  .find("failed\t" + escaped(in / "A.DAT") + "\t" + c.kind + "\t" + tsvAtTarget + c.reason + "\n"),
              std::string::npos);
  }
}

// In place the overwrite question is the backup's: without -y or -n a script
// (no terminal) or a person on a terminal gets the conversion in place, the
// original kept under NAZWA_210; -n still skips the file; into another folder
// the question stands.
TEST(Scripter, InPlaceWithoutYesConvertsKeepingTheOriginal) {
  const struct {
    std::vector<std::string> flags;
    bool interactive;
    int status;
    bool converted;
  } cases[] = {
      {{}, false, kExitDone, true},     {{}, true, kExitDone, true},          {{"-v"}, false, kExitDone, true},
      {{"-y"}, false, kExitDone, true}, {{"-n"}, false, kExitSkipped, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.flags) + (c.interactive ? " on a terminal" : ""));
    TempFolder data;
    const Bytes records = Pattern(2 * kAdresy, 8);
    WriteBytes(data / "ADRESY.DAT", records);
    std::vector<std::string> args = {"adresy", data / "ADRESY.DAT", "-t", data.path()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    // Typed nothing: a question asked on the terminal would be answered No.
    const auto run = RunWith(args, "", c.interactive);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(Exists(data / "ADRESY.DAT_210"), c.converted) << run.err;
    EXPECT_EQ(ReadBytes(data / "ADRESY.DAT").size(), c.converted ? 2 * kAdresyA : 2 * kAdresy);
    if (c.converted) {
      EXPECT_EQ(ReadBytes(data / "ADRESY.DAT_210"), records);
    }
    EXPECT_EQ(run.err.find("[t/N]"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("w miejscu oryginał zostaje jako NAZWA_210") != std::string::npos,
              c.flags == std::vector<std::string>{"-v"})
        << run.err;
  }
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(kAdresy, 9));
  WriteBytes(out / "A.DAT", {1});
  EXPECT_EQ(RunWith({"adresy", in / "A.DAT", "-t", out.path()}).status, kExitSkipped);
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Bytes{1});
}

// A target folder whose path is longer than the system allows is named for
// that, not as missing; on Linux also "." deep in a tree of folders.
TEST(Scripter, ATargetFolderPathTooLongIsCalledWhatItIs) {
  TempFolder root;
  WriteBytes(root / "A.DAT", Pattern(kAdresy, 10));
  const std::string step(100, 'k');
  std::string deep = root.path();
  struct Case {
    std::string typed;
    testing::CommandLineRun run;
  };
  std::vector<Case> cases;
#ifdef _WIN32
  for (int i = 0; i < 3; ++i) {
    deep += "\\" + step;
    std::filesystem::create_directory(std::filesystem::path(L"\\\\?\\" + std::filesystem::path(deep).wstring()));
  }
  cases.push_back({deep, RunWith({"adresy", root / "A.DAT", "-t", deep})});
#else
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root.path());
  for (int i = 0; i < 42; ++i) {  // 4,242 bytes: beyond PATH_MAX
    std::filesystem::create_directory(step);
    std::filesystem::current_path(step);
    deep += "/" + step;
  }
  cases.push_back({".", RunWith({"adresy", root / "A.DAT", "-t", "."})});
  std::filesystem::current_path(previous);
  cases.push_back({deep, RunWith({"adresy", root / "A.DAT", "-t", deep})});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(c.run.status, kExitUsage) << c.run.err;
    EXPECT_EQ(c.run.err.rfind("orvex-convert: " + c.typed + ": ścieżka dłuższa, niż pozwala system\n", 0), 0u)
        << c.run.err;
  }
  EXPECT_EQ(ReadBytes(root / "A.DAT"), Pattern(kAdresy, 10));
}

// The help says what the command line does: status 2 for a missing file, in
// place without -y, options anywhere and "--".
TEST(Scripter, HelpSaysStatus2InPlaceAndTheOrderOfOptions) {
  const ChildRun help = RunConvert({"--help"});
  EXPECT_EQ(help.status, kExitDone);
  for (const char* said : {"brak podanego pliku", "W miejscu (FOLDER to folder pliku) oryginał zostaje jako NAZWA_210",
                           "odpowiedź brzmi Tak; -n pomija plik",
                           "Opcje mogą stać przed plikami, po nich i między nimi", "po -- każde słowo\njest plikiem"})
    EXPECT_NE(help.out.find(said), std::string::npos) << said << "\n" << help.out;
}

// One file named twice is converted once, and a file is in place however its
// folder is written, as the batch itself tells files and folders apart: on
// Windows in any letter case, Polish letters too; through a link to the folder.
TEST(Scripter, OneFileAndOneFolderAsTheBatchTellsThem) {
  TempFolder data;
#ifdef _WIN32
  const std::string name = "ŁÓDŹ.DAT", other = "łódź.dat";
  const std::string target = data.path();
#else
  const std::string name = "LODZ.DAT", other = "./LODZ.DAT";
  const std::string target = data.path() + "-link";
  std::filesystem::create_directory_symlink(data.path(), target);
#endif
  const Bytes records = Pattern(2 * kAdresy, 11);
  WriteBytes(data / name, records);
  const std::string typedOther = data.path() + fs::kSeparator + other;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const auto converted = RunWith({"auto", data / name, typedOther, "-t", target});
    EXPECT_EQ(converted.status, kExitDone) << converted.err;
    EXPECT_EQ(ReadBytes(data / (name + "_210")), records);
    EXPECT_FALSE(Exists(data / (name + "_210_1"))) << converted.err;
    EXPECT_NE(converted.err.find(run == 0 ? "orvex-convert: gotowe 1, pominięte 0, błędy 0, nieruszone 0\n"
                                          : "skonwertowany wcześniej, obok leży " + name + "_210"),
              std::string::npos)
        << converted.err;
  }
#ifndef _WIN32
  std::filesystem::remove(target);
#endif
}

#ifndef _WIN32
// In place through a link to a file in a folder below: the file it leads to is
// converted with its backup beside it, and the second run names that backup
// where it lies, not a NAME_210 beside the link that is not there.
// A shell's `*` names a link and the file it leads to: in place the file is
// converted once, whichever kind was asked, and its one backup is its original.
TEST(Scripter, AFileNamedAlsoByALinkBesideItIsConvertedOnce) {
  for (const char* kind : {"auto", "adresy"}) {
    SCOPED_TRACE(kind);
    TempFolder data;
    const Bytes records = Pattern(3 * kAdresy, 13);
    WriteBytes(data / "ŻÓŁW.DAT", records);
    std::filesystem::create_symlink("ŻÓŁW.DAT", data / "LINK.DAT");
    const auto run = RunWith({kind, data / "LINK.DAT", data / "ŻÓŁW.DAT", "-t", data.path(), "-y"});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(ReadBytes(data / "ŻÓŁW.DAT"), testing::Converted(records::kAdresyMap, records));
    EXPECT_EQ(ReadBytes(data / "ŻÓŁW.DAT_210"), records);
    EXPECT_FALSE(std::filesystem::exists(data / "ŻÓŁW.DAT_210_1")) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(data / "LINK.DAT"));
  }
}

TEST(Scripter, ALinkConvertedBeforeNamesTheBackupWhereItLies) {
  TempFolder data;
  std::filesystem::create_directory(data / "sub");
  const Bytes records = Pattern(2 * kAdresy, 12);
  WriteBytes(data / "sub/ADRESY.DAT", records);
  std::filesystem::create_symlink("sub/ADRESY.DAT", data / "L.DAT");
  const auto first = RunWith({"auto", data / "L.DAT", "-t", data.path()});
  EXPECT_EQ(first.status, kExitDone) << first.err;
  EXPECT_EQ(ReadBytes(data / "sub/ADRESY.DAT_210"), records);
  const auto second = RunWith({"auto", data / "L.DAT", "-t", data.path()});
  EXPECT_EQ(second.status, kExitDone) << second.err;
  EXPECT_NE(second.err.find("skonwertowany wcześniej, obok leży " + (data / "sub/ADRESY.DAT_210") + " "),
            std::string::npos)
      << second.err;
}
#endif

}  // namespace
}  // namespace orvex::cli

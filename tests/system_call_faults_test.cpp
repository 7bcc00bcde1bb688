// What the file layer and the frame do when system calls fail in ways that no
// file system here fails on demand: a backup name taken by another program
// between the choice and the rename, a file system without RENAME_NOREPLACE
// (NFS, many FUSE mounts), a rename reported as failed that happened all the
// same, reads, writes and copies interrupted by a signal, copies where the
// kernel cannot copy file to file, a target name linked to the source between
// the checks of the paths and the open.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "convert/converters.h"
#include "app/batch.h"
#include "app/panes.h"
#include "app/messages.h"
#include "app/pane_listing.h"
#include "fs/file_layer.h"
#include "fs/folder_lock.h"
#include "convert/record_blocks.h"
#include "records/adresy.h"
#include "records/transfer.h"
#include "tests/support/command_line_run.h"
#include "tests/support/error_code.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/system_call_faults.h"
#include "tests/support/converted.h"
#include "tests/support/temp_folder.h"

namespace orvex::convert {
namespace {

using testing::ArmedFaults;
using testing::Bytes;
using testing::ErrorCodeOf;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::SystemCallFaults;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::size_t kIn = records::kAdresySourceSize;
constexpr std::size_t kOut = records::kAdresyTargetSize;

// The expected ORVEX-A file for an ORVEX-B file: whole records only.
Bytes Converted(const Bytes& source) { return testing::Converted(records::kAdresyMap, source); }

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// How an in-place conversion can give the original its backup name: a hard
// link (also where the file system cannot rename without replacing, which the
// layer then does by a link), or where the file system has no hard links a
// rename.
struct BackupRoute {
  const char* name;
  bool noHardLinks;
  bool noReplaceUnsupported;
};
constexpr BackupRoute kBackupRoutes[] = {
    {"a hard link", false, false},
    {"a hard link, no RENAME_NOREPLACE", false, true},
    {"no hard links, a rename", true, false},
};

// Another program takes the chosen backup name, once or several times over,
// before the link or the rename: each taken name keeps that program's file,
// and the user's file goes to the next free number.
TEST(BackupRace, TakenNameGivesTheNextNumber) {
  for (const BackupRoute& route : kBackupRoutes) {
    for (const std::size_t taken : {1u, 3u}) {
      SCOPED_TRACE(std::string(route.name) + ", names taken: " + std::to_string(taken));
      TempFolder folder;
      const Bytes source = Pattern(2 * kIn, 1);
      WriteBytes(folder / "A.DAT", source);
      SystemCallFaults faults;
      faults.noHardLinks = route.noHardLinks;
      faults.noReplaceUnsupported = route.noReplaceUnsupported;
      faults.squattedRenames = static_cast<int>(taken);
      const ArmedFaults armed(faults);
      ConvertAdresy("A.DAT", folder.dir(), folder.dir());

      std::vector<std::string> names = {"A.DAT_210"};
      for (std::size_t n = 1; n <= taken; ++n) names.push_back("A.DAT_210_" + std::to_string(n));
      for (std::size_t n = 0; n < taken; ++n)
        EXPECT_EQ(ReadBytes(folder / names[n]), Text(faults.squatterText)) << names[n];
      EXPECT_EQ(ReadBytes(folder / names[taken]), source);
      EXPECT_EQ(ReadBytes(folder / "A.DAT"), Converted(source));
      EXPECT_EQ(testing::EntryCount(folder.path()), names.size() + 1);
    }
  }
}

// A rename that fails (the result's onto the name after the hard link, or the
// original's to its backup name) ends the conversion with the rename's code and
// nothing changed: the original under its name, nothing else in the folder. One
// reported as failed that moved the file all the same (a lost reply, repeated)
// goes on: the original under its backup name, the result under its name.
TEST(BackupRace, FailedRenameChangesNothingUnlessTheFileMoved) {
  const Bytes source = Pattern(2 * kIn, 2);
  for (const BackupRoute& route : kBackupRoutes) {
    SCOPED_TRACE(route.name);
    {
      TempFolder folder;
      WriteBytes(folder / "A.DAT", source);
      SystemCallFaults faults;
      faults.noHardLinks = route.noHardLinks;
      faults.noReplaceUnsupported = route.noReplaceUnsupported;
      faults.failedRenameErrno = EBUSY;
      const ArmedFaults armed(faults);
      EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", folder.dir(), folder.dir()); }), 32);
      EXPECT_EQ(ReadBytes(folder / "A.DAT"), source);
      EXPECT_EQ(testing::EntryCount(folder.path()), 1u);
    }
    {
      TempFolder folder;
      WriteBytes(folder / "A.DAT", source);
      SystemCallFaults faults;
      faults.noHardLinks = route.noHardLinks;
      faults.noReplaceUnsupported = route.noReplaceUnsupported;
      faults.failedRenameErrno = ENOENT;
      faults.renameHappensAnyway = true;
      const ArmedFaults armed(faults);
      ConvertAdresy("A.DAT", folder.dir(), folder.dir());
      EXPECT_EQ(ReadBytes(folder / "A.DAT_210"), source);
      EXPECT_EQ(ReadBytes(folder / "A.DAT"), Converted(source));
      EXPECT_EQ(testing::EntryCount(folder.path()), 2u);
    }
  }
}

// Renaming never replaces an existing entry, files and folders alike, whether the
// file system renames without replacing itself or the layer has to make do
// without (an empty folder is what a plain rename would replace).
TEST(RenameWithoutReplacing, HoldsWithAndWithoutTheFileSystemsHelp) {
  enum Kind { kNothing, kFile, kEmptyFolder, kFullFolder };
  const auto make = [](const std::string& path, Kind kind, const char* text) {
    if (kind == kFile) WriteBytes(path, Text(text));
    if (kind == kEmptyFolder || kind == kFullFolder) std::filesystem::create_directory(path);
    if (kind == kFullFolder) WriteBytes(path + "/IN.DAT", Text(text));
  };
  // What stands at a path, in the words of `make`.
  const auto describe = [](Kind kind, const std::string& text) {
    switch (kind) {
      case kNothing: return std::string("nothing");
      case kFile: return "file " + text;
      case kEmptyFolder: return std::string("empty folder");
      case kFullFolder: return "folder holding " + text;
    }
    return std::string();
  };
  const auto standing = [&](const std::string& path) {
    if (!Exists(path)) return describe(kNothing, "");
    if (!std::filesystem::is_directory(path)) {
      const Bytes bytes = ReadBytes(path);
      return describe(kFile, std::string(bytes.begin(), bytes.end()));
    }
    if (std::filesystem::is_empty(path)) return describe(kEmptyFolder, "");
    const Bytes bytes = ReadBytes(path + "/IN.DAT");
    return describe(kFullFolder, std::string(bytes.begin(), bytes.end()));
  };
  const struct {
    const char* name;
    Kind from;
    Kind to;
    int code;
  } cases[] = {
      {"file to a free name", kFile, kNothing, 0},
      {"file onto a file", kFile, kFile, 183},
      {"file onto an empty folder", kFile, kEmptyFolder, 183},
      {"folder to a free name", kFullFolder, kNothing, 0},
      {"folder onto an empty folder", kFullFolder, kEmptyFolder, 183},
      {"folder onto a folder", kFullFolder, kFullFolder, 183},
      {"folder onto a file", kFullFolder, kFile, 183},
      {"missing file", kNothing, kNothing, 2},
  };
  for (const bool noReplaceUnsupported : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (noReplaceUnsupported ? ", without RENAME_NOREPLACE" : ""));
      TempFolder folder;
      make(folder / "FROM", c.from, "from");
      make(folder / "TO", c.to, "to");
      SystemCallFaults faults;
      faults.noReplaceUnsupported = noReplaceUnsupported;
      const ArmedFaults armed(faults);
      EXPECT_EQ(fs::Rename(folder / "FROM", folder / "TO"), c.code);
      const bool moved = c.code == 0;
      EXPECT_EQ(standing(folder / "FROM"), moved ? describe(kNothing, "") : describe(c.from, "from"));
      EXPECT_EQ(standing(folder / "TO"), moved ? describe(c.from, "from") : describe(c.to, "to"));
    }
  }
}

// Reads and writes that a signal interrupts are made again: the converted file
// is the same, and no error is raised.
TEST(InterruptedCalls, ReadsAndWritesAreMadeAgain) {
  TempFolder in, out;
  const Bytes source = Pattern(3 * kIn, 3);
  WriteBytes(in / "A.DAT", source);
  {
    SystemCallFaults faults;
    faults.interruptedSize = kIn;
    faults.interruptedReads = 2;
    const ArmedFaults armed(faults);
    ConvertAdresy("A.DAT", in.dir(), out.dir());
    EXPECT_EQ(testing::Faults().interruptedReads, 0);
  }
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source));
  {
    SystemCallFaults faults;
    faults.interruptedSize = kOut;
    faults.interruptedWrites = 2;
    const ArmedFaults armed(faults);
    ConvertAdresy("A.DAT", in.dir(), out.dir());
    EXPECT_EQ(testing::Faults().interruptedWrites, 0);
  }
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source));
}

// The same for full blocks of records: a block read or written again whole.
TEST(InterruptedCalls, FullBlocksAreReadAndWrittenAgain) {
  TempFolder in, out;
  const std::size_t fullBlock = kBlockBytes / kIn;
  const Bytes source = Pattern(3 * fullBlock * kIn + 9, 4);
  WriteBytes(in / "A.DAT", source);
  {
    SystemCallFaults faults;
    faults.interruptedSize = fullBlock * kIn;
    faults.interruptedReads = 2;
    const ArmedFaults armed(faults);
    ConvertAdresy("A.DAT", in.dir(), out.dir());
    EXPECT_EQ(testing::Faults().interruptedReads, 0);
  }
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source));
  {
    SystemCallFaults faults;
    faults.interruptedSize = fullBlock * kOut;
    faults.interruptedWrites = 2;
    const ArmedFaults armed(faults);
    ConvertAdresy("A.DAT", in.dir(), out.dir());
    EXPECT_EQ(testing::Faults().interruptedWrites, 0);
  }
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source));
}

// A copy goes on after interruptions: with the kernel's copy, and with reads and
// writes where the kernel has no copy of its own.
TEST(InterruptedCalls, CopiesAreMadeAgain) {
  TempFolder folder;
  const Bytes content = Pattern((std::size_t{3} << 20) + 5, 5);
  WriteBytes(folder / "A.DAT", content);
  {
    SystemCallFaults faults;
    faults.interruptedCopies = 2;
    const ArmedFaults armed(faults);
    EXPECT_EQ(fs::CopyFile(folder / "A.DAT", folder / "B.DAT"), 0);
    EXPECT_EQ(testing::Faults().interruptedCopies, 0);
  }
  EXPECT_EQ(ReadBytes(folder / "B.DAT"), content);
  {
    SystemCallFaults faults;
    faults.copyRangeUnsupported = true;
    faults.interruptedSize = std::size_t{1} << 20;  // the pieces of a copy through memory
    faults.interruptedReads = 2;
    faults.interruptedWrites = 2;
    const ArmedFaults armed(faults);
    EXPECT_EQ(fs::CopyFile(folder / "A.DAT", folder / "C.DAT"), 0);
    EXPECT_EQ(testing::Faults().interruptedReads, 0);
    EXPECT_EQ(testing::Faults().interruptedWrites, 0);
  }
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), content);
}

// Another program links the source under the target's name after every check of
// the paths, just before the result is given that name. The rename then
// replaces only that name: the source keeps its name and every record, and the
// target's name holds the whole result.
TEST(LinkRace, TargetThatBecameTheSourceOnlyLosesThatName) {
  const struct {
    const char* name;
    std::function<int(const TempFolder& in, const TempFolder& out)> action;
    std::function<Bytes(const Bytes& source)> result;
  } actions[] = {
      {"conversion",
       [](const TempFolder& in, const TempFolder& out) {
         return ErrorCodeOf([&] { ConvertAdresy("A.DAT", in.dir(), out.dir()); });
       },
       Converted},
      {"copy", [](const TempFolder& in, const TempFolder& out) { return fs::CopyFile(in / "A.DAT", out / "A.DAT"); },
       [](const Bytes& source) { return source; }},
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action.name);
    TempFolder in, out;
    const Bytes source = Pattern(3 * kIn, 6);
    WriteBytes(in / "A.DAT", source);
    WriteBytes(out / "A.DAT", Text("an older target"));
    SystemCallFaults faults;
    faults.linkedOnOpen = out / "A.DAT";
    faults.linkTarget = in / "A.DAT";
    const ArmedFaults armed(faults);
    EXPECT_EQ(action.action(in, out), 0);
    EXPECT_TRUE(testing::Faults().linkedOnOpen.empty()) << "the link was made before the rename";
    EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
    EXPECT_EQ(ReadBytes(out / "A.DAT"), action.result(source));
    EXPECT_EQ(testing::EntryCount(out.path()), 1u);
  }
}

// A run killed (SIGKILL, as at a power failure) just before each of its
// file-system calls in turn, in a child process: every data name holds its old
// content or the whole result, the original is always under its name or its
// backup name, and the next run into the folder removes what the killed one
// left aside and ends as a run never killed.
struct KilledRun {
  const char* name;
  // The data files before the run: path -> content; the run; the data files a
  // whole run leaves (a name the run gives a backup has both contents allowed).
  std::function<std::map<std::string, Bytes>(const TempFolder& in, const TempFolder& out)> make;
  std::function<void(const TempFolder& in, const TempFolder& out)> run;
  std::function<std::map<std::string, Bytes>(const TempFolder& in, const TempFolder& out)> result;
};

// The entries of `folder` that are no files written aside.
std::vector<std::string> DataNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : fs::EntryNames(folder))
    if (!fs::IsAsideName(name)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> AsideNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : fs::EntryNames(folder))
    if (fs::IsAsideName(name)) names.push_back(name);
  return names;
}

// A batch of `paths` into `target`, every question answered Yes; a file that
// ends otherwise than done fails the run.
void Batch(app::TConversionKind kind, std::vector<std::string> paths, const std::string& target) {
  testing::ScriptedDialogs dialogs;
  const app::SelectedPaths sources(std::move(paths));
  const app::BatchSummary summary = app::ConvertSelected(kind, sources, app::FixedTargetRoot(target), dialogs);
  if (summary.done != sources.RowCount()) throw std::runtime_error("not every file done");
}

TEST(KilledRun, EveryNameHoldsItsOldContentOrTheWholeResult) {
  const Bytes a = Pattern(3 * kIn, 40), b = Pattern(2 * kIn, 41), c = Pattern(5 * kIn, 42);
  const Bytes older = Text("an older target");
  const std::vector<KilledRun> runs = {
      {"in place",
       [&](auto& in, auto&) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}};
       },
       [](auto& in, auto&) { ConvertAdresy("A.DAT", in.dir(), in.dir()); },
       [&](auto& in, auto&) {
         return std::map<std::string, Bytes>{{in / "A.DAT", Converted(a)}, {in / "A.DAT_210", a}};
       }},
      {"into another folder over an existing target",
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}, {out / "A.DAT", older}};
       },
       [](auto& in, auto& out) { ConvertAdresy("A.DAT", in.dir(), out.dir()); },
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}, {out / "A.DAT", Converted(a)}};
       }},
      {"into an empty folder",
       [&](auto& in, auto&) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}};
       },
       [](auto& in, auto& out) { ConvertAdresy("A.DAT", in.dir(), out.dir()); },
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}, {out / "A.DAT", Converted(a)}};
       }},
      {"the copy over a target",
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}, {out / "A.DAT", older}};
       },
       [](auto& in, auto& out) {
         if (fs::CopyFile(in / "A.DAT", out / "A.DAT") != 0) ::_exit(1);
       },
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}, {out / "A.DAT", a}};
       }},
      {"the copy to a name found free",
       [&](auto& in, auto&) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}};
       },
       [](auto& in, auto& out) {
         // As the batch does: the name is looked at, and taken for free where it is.
         const auto name = fs::EntryExists(out / "A.DAT") ? fs::TargetName::Unknown : fs::TargetName::Free;
         if (fs::CopyFile(in / "A.DAT", out / "A.DAT", {}, name) != 0) ::_exit(1);
       },
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}, {out / "A.DAT", a}};
       }},
      {"a batch of three files, one in place",
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{
             {in / "A.DAT", a}, {in / "B.DAT", b}, {out / "B.DAT", older}, {out / "C.DAT", c}};
       },
       [](auto& in, auto& out) {
         ConvertAdresy("A.DAT", in.dir(), out.dir());
         ConvertAdresy("B.DAT", in.dir(), out.dir());
         ConvertAdresy("C.DAT", out.dir(), out.dir());
       },
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a},
                                             {in / "B.DAT", b},
                                             {out / "A.DAT", Converted(a)},
                                             {out / "B.DAT", Converted(b)},
                                             {out / "C.DAT", Converted(c)},
                                             {out / "C.DAT_210", c}};
       }},
      // A batch puts its files in place in groups: all written aside, made
      // durable together, then named one after another.
      {"a batch group in place",
       [&](auto& in, auto&) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a}, {in / "B.DAT", b}, {in / "C.DAT", c}};
       },
       [](auto& in, auto&) {
         Batch(app::ckAdresy, {in / "A.DAT", in / "B.DAT", in / "C.DAT"}, in.path());
       },
       [&](auto& in, auto&) {
         return std::map<std::string, Bytes>{{in / "A.DAT", Converted(a)}, {in / "A.DAT_210", a},
                                             {in / "B.DAT", Converted(b)}, {in / "B.DAT_210", b},
                                             {in / "C.DAT", Converted(c)}, {in / "C.DAT_210", c}};
       }},
      {"a batch group into another folder, one over an older target",
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{
             {in / "A.DAT", a}, {in / "B.DAT", b}, {in / "C.DAT", c}, {out / "B.DAT", older}};
       },
       [](auto& in, auto& out) {
         Batch(app::ckAdresy, {in / "A.DAT", in / "B.DAT", in / "C.DAT"}, out.path());
       },
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a},
                                             {in / "B.DAT", b},
                                             {in / "C.DAT", c},
                                             {out / "A.DAT", Converted(a)},
                                             {out / "B.DAT", Converted(b)},
                                             {out / "C.DAT", Converted(c)}};
       }},
      {"a batch group of copies, one over an older target",
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{
             {in / "A.DAT", a}, {in / "B.DAT", b}, {in / "C.DAT", c}, {out / "C.DAT", older}};
       },
       [](auto& in, auto& out) {
         Batch(app::ckCopy, {in / "A.DAT", in / "B.DAT", in / "C.DAT"}, out.path());
       },
       [&](auto& in, auto& out) {
         return std::map<std::string, Bytes>{{in / "A.DAT", a},  {in / "B.DAT", b},  {in / "C.DAT", c},
                                             {out / "A.DAT", a}, {out / "B.DAT", b}, {out / "C.DAT", c}};
       }},
  };
  for (const KilledRun& run : runs) {
    for (int calls = 0;; ++calls) {
      SCOPED_TRACE(std::string(run.name) + ", killed before call " + std::to_string(calls + 1));
      ASSERT_LT(calls, 500) << "the run never ended";
      TempFolder in, out;
      const std::map<std::string, Bytes> before = run.make(in, out);
      for (const auto& [path, content] : before) WriteBytes(path, content);
      const std::map<std::string, Bytes> after = run.result(in, out);

      const pid_t child = ::fork();
      if (child == 0) {
        SystemCallFaults faults;
        faults.callsBeforeKill = calls;
        const ArmedFaults armed(faults);
        run.run(in, out);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;

      // Each name holds its content before the run or after it, and nothing
      // else is a data name.
      for (const TempFolder* folder : {&in, &out}) {
        for (const std::string& name : DataNames(folder->path())) {
          const std::string path = *folder / name;
          const Bytes content = ReadBytes(path);
          const auto old = before.find(path);
          const auto whole = after.find(path);
          EXPECT_TRUE((old != before.end() && content == old->second) ||
                      (whole != after.end() && content == whole->second))
              << path << " holds a cut or foreign file";
        }
      }
      // Every name that held data holds it still, or its backup does.
      for (const auto& [path, content] : before) {
        const bool kept = Exists(path) || Exists(path + "_210");
        EXPECT_TRUE(kept) << path << " has no name left";
      }
      if (!killed) {
        for (const auto& [path, content] : after) EXPECT_EQ(ReadBytes(path), content) << path;
        EXPECT_TRUE(AsideNames(in.path()).empty());
        EXPECT_TRUE(AsideNames(out.path()).empty());
        break;
      }

      // The next run, started afresh, clears what was left aside and ends whole
      // (a file already converted in place is converted again: its backup then
      // takes the next number, so only the names the first run left are compared).
      // It holds the folders' locks, as every run that writes does: leftovers
      // are removed only under them.
      const pid_t next = ::fork();
      if (next == 0) {
        try {
          const auto inHeld = fs::FolderLock::TryTake(in.path()), outHeld = fs::FolderLock::TryTake(out.path());
          if (!inHeld || !outHeld) ::_exit(1);
          run.run(in, out);
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(0);
      }
      ASSERT_EQ(::waitpid(next, &status, 0), next);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_TRUE(AsideNames(in.path()).empty());
      EXPECT_TRUE(AsideNames(out.path()).empty());
      if (HasFailure()) break;
    }
  }
}

// An in-place `auto` run over a folder killed just before each of its
// file-system calls in turn, with hard links and without: the same command run
// again ends with 0, every file converted exactly once, its backup the
// original as a file of its own (no second name of the data file), nothing
// lying aside. A kill between the link and the replace leaves the backup as a
// second name of the file, one between the two renames the name missing: the
// rerun finishes both. Over a shell's wildcard (`auto /srv/orvex/*`) the rerun
// is given what the folder then holds: the backup of the missing name, never
// the name; that conversion too is finished, once.
TEST(KilledRun, TheSameAutoCommandFinishesTheJob) {
  const Bytes a = Pattern(3 * kIn, 43), b = Pattern(2 * kIn, 44);
  const struct {
    const char* name;
    bool noHardLinks, noExchange, wildcard;
  } routes[] = {{"hard links", false, false, false},
                {"hard links, no exchange of names", false, true, false},
                {"no hard links", true, false, false},
                {"no hard links, a shell's wildcard", true, false, true},
                {"hard links, a shell's wildcard", false, false, true}};
  for (const auto& route : routes) {
    for (int calls = 0;; ++calls) {
      SCOPED_TRACE(std::string(route.name) + ", killed before call " + std::to_string(calls + 1));
      ASSERT_LT(calls, 500) << "the run never ended";
      TempFolder data;
      WriteBytes(data / "A.DAT", a);
      WriteBytes(data / "B.DAT", b);
      // `*` as a shell expands it: the names that do not begin with a dot, in order.
      const auto command = [&] {
        std::vector<std::string> words = {"auto"};
        const std::vector<std::string> listed =
            route.wildcard ? DataNames(data.path()) : std::vector<std::string>{"A.DAT", "B.DAT"};
        for (const std::string& name : listed)
          if (!name.starts_with('.')) words.push_back(data / name);
        words.insert(words.end(), {"-t", data.path(), "-y", "-q"});
        return words;
      };
      const auto runInChild = [&](int killAt) {
        const std::vector<std::string> words = command();
        const pid_t child = ::fork();
        if (child == 0) {
          SystemCallFaults faults;
          faults.noHardLinks = route.noHardLinks;
          faults.noExchange = route.noExchange;
          faults.callsBeforeKill = killAt;
          const ArmedFaults armed(faults);
          ::_exit(testing::RunWith(words).status);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return status;
      };
      const int first = runInChild(calls);
      const bool killed = WIFSIGNALED(first) && WTERMSIG(first) == SIGKILL;
      ASSERT_TRUE(killed || (WIFEXITED(first) && WEXITSTATUS(first) == 0)) << "status " << first;
      if (killed) {
        const int again = runInChild(-1);
        EXPECT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0) << "status " << again;
      }
      EXPECT_EQ(DataNames(data.path()), (std::vector<std::string>{"A.DAT", "A.DAT_210", "B.DAT", "B.DAT_210"}));
      EXPECT_EQ(ReadBytes(data / "A.DAT"), Converted(a));
      EXPECT_EQ(ReadBytes(data / "A.DAT_210"), a);
      EXPECT_EQ(ReadBytes(data / "B.DAT"), Converted(b));
      EXPECT_EQ(ReadBytes(data / "B.DAT_210"), b);
      EXPECT_FALSE(fs::SameEntry(data / "A.DAT", data / "A.DAT_210"));
      EXPECT_FALSE(fs::SameEntry(data / "B.DAT", data / "B.DAT_210"));
      EXPECT_TRUE(AsideNames(data.path()).empty());
      if (!killed || HasFailure()) break;
    }
  }
}

// Another program puts another file at the name while the file is converted
// in place (after its reading began, before the result takes the name): that
// file is kept, the result is not put over it, and no backup is left beside it
// (it would say the new file was converted). With hard links the exchange of
// names tells; without them the name found taken between the two renames.
TEST(LinkRace, InPlaceResultReplacesOnlyTheFileThatWasRead) {
  const Bytes source = Pattern(3 * kIn, 45);
  const Bytes other = Text("another program's file");
  for (const bool noHardLinks : {false, true}) {
    SCOPED_TRACE(noHardLinks ? "no hard links" : "hard links");
    TempFolder folder, elsewhere;
    WriteBytes(folder / "A.DAT", source);
    WriteBytes(elsewhere / "OTHER", other);
    SystemCallFaults faults;
    faults.noHardLinks = noHardLinks;
    const ArmedFaults armed(faults);
    // Armed once the reading has begun: the next open of the name or rename onto it meets the other file.
    const ProgressHook arm = [&](std::int64_t) {
      if (testing::Faults().linkTarget.empty()) {
        testing::Faults().linkTarget = elsewhere / "OTHER";
        testing::Faults().linkedOnOpen = folder / "A.DAT";
      }
    };
    bool nameChanged = false, originalInBackup = false;
    try {
      ConvertAdresy("A.DAT", folder.dir(), folder.dir(), arm);
    } catch (const fs::NameChanged&) {
      nameChanged = true;
    } catch (const fs::NotPutBack& left) {
      originalInBackup = left.What() == fs::NotPutBack::Left::OriginalInBackup && ReadBytes(left.Backup()) == source;
    }
    EXPECT_TRUE(testing::Faults().linkedOnOpen.empty()) << "the other file never came";
    EXPECT_EQ(ReadBytes(folder / "A.DAT"), other);
    if (noHardLinks) {
      // The original was under its backup name when the name was taken: it stays there, said so.
      EXPECT_TRUE(originalInBackup);
      EXPECT_EQ(DataNames(folder.path()), (std::vector<std::string>{"A.DAT", "A.DAT_210"}));
    } else {
      EXPECT_TRUE(nameChanged);
      EXPECT_EQ(DataNames(folder.path()), std::vector<std::string>{"A.DAT"});
    }
    EXPECT_TRUE(AsideNames(folder.path()).empty());
  }
}

// Another program puts a file at a conversion's free target name just before
// the result takes it: with -n that file is kept and the run does not end
// with 0; with -y the question is answered and the result replaces it.
TEST(LinkRace, FileThatCameAtTheTargetIsAskedAbout) {
  const Bytes source = Pattern(3 * kIn, 46);
  const Bytes other = Text("another program's file");
  for (const char* answer : {"-n", "-y"}) {
    SCOPED_TRACE(answer);
    TempFolder in, out, elsewhere;
    WriteBytes(in / "A.DAT", source);
    WriteBytes(elsewhere / "OTHER", other);
    SystemCallFaults faults;
    faults.linkedOnOpen = out / "A.DAT";
    faults.linkTarget = elsewhere / "OTHER";
    const ArmedFaults armed(faults);
    const auto run = testing::RunWith({"adresy", in / "A.DAT", "-t", out.path(), answer});
    EXPECT_TRUE(testing::Faults().linkedOnOpen.empty()) << "the other file never came";
    const bool kept = std::string(answer) == "-n";
    EXPECT_EQ(run.status, kept ? 3 : 0) << run.err;
    EXPECT_EQ(ReadBytes(out / "A.DAT"), kept ? other : Converted(source));
    EXPECT_EQ(ReadBytes(elsewhere / "OTHER"), other);  // replaced by name, never written into
    EXPECT_EQ(DataNames(out.path()), std::vector<std::string>{"A.DAT"});
    EXPECT_TRUE(AsideNames(out.path()).empty());
  }
}

}  // namespace
}  // namespace orvex::convert

namespace orvex::app {
namespace {

using testing::ArmedFaults;
using testing::SystemCallFaults;
using testing::WriteBytes;

// A folder whose reading breaks off midway (a network file system whose server
// went away): the listing fails with the system's code instead of ending as if
// the folder ended there, a pane given that folder says so, and a pane that
// shows it already keeps its rows rather than losing the files after the break.
TEST(ListingBrokenOff, FailsWithItsCodeAndThePaneSaysSo) {
  testing::TempFolder folder;
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT", "D.DAT", "E.DAT"}) WriteBytes(folder / name, {1});
  {
    SystemCallFaults faults;
    faults.readdirFailsAfter = 3;
    const ArmedFaults armed(faults);
    fs::ListingFailure failure;
    EXPECT_FALSE(fs::ListFiles(folder.path(), &failure));
    EXPECT_EQ(failure.code, 1117);  // EIO as the system's code
    EXPECT_TRUE(failure.midway);
  }
  {
    SystemCallFaults faults;
    faults.readdirFailsAfter = 3;
    const ArmedFaults armed(faults);
    PaneListing pane;
    try {
      pane.SetRoot(folder.path());
      ADD_FAILURE() << "a folder read in part was listed";
    } catch (const PaneRootError& error) {
      EXPECT_EQ(error.what(), messages::ListingBrokeOff(folder.path(), "I/O error 1117."));
    }
    EXPECT_EQ(pane.RowCount(), 0);
  }
  PaneListing pane;
  pane.SetWatched(false);
  pane.SetRoot(folder.path());
  ASSERT_EQ(pane.RowCount(), 5);
  {
    SystemCallFaults faults;
    faults.readdirFailsAfter = 3;
    const ArmedFaults armed(faults);
    pane.ReadAgain();
    EXPECT_EQ(pane.RowCount(), 5);
  }
  fs::RemoveFile(folder / "E.DAT");
  pane.ReadAgain();
  EXPECT_EQ(pane.RowCount(), 4);
}

}  // namespace
}  // namespace orvex::app

// One run per folder: the lock that a run holds on the folder it changes, as
// another run sees it (another process, another mount of the folder, another
// computer's lock file), what it says of its holder, and the leftovers that only
// its holder removes, by their exact names.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/batch.h"
#include "app/folder_in_use.h"
#include "app/panes.h"
#include "fs/file_layer.h"
#include "fs/folder_lock.h"
#include "tests/support/fault_test_means.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

#ifndef _WIN32
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orvex::fs {
namespace {

using testing::Exists;
using testing::ForeignLock;
using testing::OtherComputersRun;
using testing::Pattern;
using testing::TempFolder;
using testing::WriteBytes;

TEST(FolderLock, OnlyTheProgramsOwnExactNamesAreItsFiles) {
  const struct {
    const char* name;
    bool writtenAside;
    bool programs;
  } cases[] = {
      {".~orvex-4711-3", true, true},       {".~orvex-1-0", true, true},
      {".~orvex-lock", false, true},        {".~orvex-notatki.txt", false, false},
      {".~orvex-4711-", false, false},      {".~orvex--3", false, false},
      {".~orvex-4711-3.DAT", false, false}, {".~orvex-12-3-4", false, false},
      {"ADRESY.DAT", false, false},         {".~orvex-", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWrittenAsideName(c.name), c.writtenAside) << c.name;
    EXPECT_EQ(IsAsideName(c.name), c.programs) << c.name;
  }
}

// The holder's lines come from anyone's file: what reaches a box or a terminal
// is printable and short.
TEST(FolderLock, TheHoldersLinesAreMadePrintableAndShort) {
  const LockHolder read = ParseLockHolder("BIURO\x1b[2J-2\njan\x07\norvex-convert (12)\n1798761600\nrest\n");
  EXPECT_EQ(read.computer, "BIURO[2J-2");
  EXPECT_EQ(read.user, "jan");
  EXPECT_EQ(read.program, "orvex-convert (12)");
  EXPECT_EQ(read.since, 1798761600);
  EXPECT_EQ(ParseLockHolder(std::string(500, 'x')).computer.size(), 80u);
  EXPECT_EQ(ParseLockHolder("a\nb\nc\nnot a time\n").since, 0);
  EXPECT_EQ(ParseLockHolder("").program, "");
  EXPECT_EQ(ParseLockHolder(LockHolderContent(OtherComputersRun())).program, OtherComputersRun().program);
}

// Within one process every taker shares the one lock; the lock file is there
// while it is held, and gone with the last taker.
TEST(FolderLock, TakersInOneProcessShareItAndItsFileGoesWithTheLast) {
  TempFolder folder;
  {
    std::optional<FolderLock> first = FolderLock::TryTake(folder.path());
    ASSERT_TRUE(first && first->Held());
    EXPECT_TRUE(Exists(folder / kFolderLockName));
    {
      const std::optional<FolderLock> second = FolderLock::TryTake(folder.dir());
      ASSERT_TRUE(second && second->Held());
    }
    EXPECT_TRUE(Exists(folder / kFolderLockName));
  }
  EXPECT_FALSE(Exists(folder / kFolderLockName));
  EXPECT_EQ(testing::EntryCount(folder.path()), 0u);
}

// Another run's lock, this computer's or another's: refused, and told who.
TEST(FolderLock, AnotherRunsLockIsRefusedWithItsHolder) {
  TempFolder folder;
  {
    const ForeignLock other(folder.path(), OtherComputersRun());
    ASSERT_TRUE(other.Held());
    LockHolder holder;
    EXPECT_FALSE(FolderLock::TryTake(folder.path(), &holder));
    EXPECT_EQ(holder.computer, "BIURO-2");
    EXPECT_EQ(holder.user, "jan");
    EXPECT_EQ(holder.program, "orvex-workbench.exe (4711)");
    EXPECT_EQ(holder.since, 1798761600);
  }
  EXPECT_TRUE(FolderLock::TryTake(folder.path()));
}

// The lock file lying in the folder locks nothing: a run killed or a power
// failure can leave it, and only a lock held on it counts.
TEST(FolderLock, ALockFileThatNobodyHoldsLocksNothing) {
  TempFolder folder;
  WriteBytes(folder / kFolderLockName, {'x', '\n'});
  const std::optional<FolderLock> lock = FolderLock::TryTake(folder.path());
  ASSERT_TRUE(lock && lock->Held());
}

// Under the lock the files that killed runs left aside are removed; a user's
// file that only starts alike stays, and so does one that a run still writes.
TEST(FolderLock, ItsTakerRemovesLeftoversByTheirExactNamesOnly) {
  TempFolder folder;
  const std::vector<std::string> kept = {".~orvex-notatki.txt", ".~orvex-12-x", "A.DAT"};
  for (const std::string& name : kept) WriteBytes(folder / name, {'k'});
  WriteBytes(folder / ".~orvex-99999-7", Pattern(10, 1));
  RecordFile beingWritten = RecordFile::CreateAside(folder / ".~orvex-99999-8");
  {
    const std::optional<FolderLock> lock = FolderLock::TryTake(folder.path());
    ASSERT_TRUE(lock && lock->Held());
    EXPECT_FALSE(Exists(folder / ".~orvex-99999-7"));
    EXPECT_TRUE(Exists(folder / ".~orvex-99999-8"));
    for (const std::string& name : kept) EXPECT_TRUE(Exists(folder / name)) << name;
  }
  beingWritten.Close();
}

// The batch holds the folder that it writes into: held by another run, the
// batch ends before any file is touched, with the holder named.
TEST(FolderLock, ABatchIntoAFolderHeldElsewhereTouchesNothing) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(2 * 685, 3));
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "into another folder");
    const TempFolder& target = inPlace ? in : out;
    const ForeignLock other(target.path(), OtherComputersRun());
    ASSERT_TRUE(other.Held());
    testing::ScriptedDialogs dialogs;
    const app::SelectedPaths sources({in / "A.DAT"});
    const app::FixedTargetRoot root(target.path());
    try {
      app::ConvertSelected(app::ckAdresy, sources, root, dialogs);
      ADD_FAILURE() << "the batch ran";
    } catch (const app::FolderInUse& inUse) {
      EXPECT_EQ(inUse.Holder().computer, "BIURO-2");
      EXPECT_NE(std::string(inUse.what())
                    .find("jest teraz zmieniany przez inny program: orvex-workbench.exe (4711), "
                          "użytkownik jan, komputer BIURO-2, od "),
                std::string::npos)
          << inUse.what();
    }
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(testing::ReadBytes(in / "A.DAT"), Pattern(2 * 685, 3));
    EXPECT_FALSE(Exists(in / "A.DAT_210"));
    EXPECT_FALSE(Exists(out / "A.DAT"));
  }
}

TEST(FolderLock, TheTextNamesWhatTheFileTellsAndNoMore) {
  EXPECT_EQ(app::FolderInUseText("D:\\ORVEX\\", {}),
            "Folder D:\\ORVEX\\ jest teraz zmieniany przez inny program.\rNic nie zostało zmienione. "
            "Spróbuj ponownie, gdy tamten skończy.");
  EXPECT_EQ(app::FolderInUseText("/srv/orvex/", {"", "jan", "", 0}),
            "Folder /srv/orvex/ jest teraz zmieniany przez inny program: użytkownik jan.\rNic nie zostało zmienione. "
            "Spróbuj ponownie, gdy tamten skończy.");
}

#ifndef _WIN32
// A run in another process: its lock is seen, and a kill drops it with the
// process, with nothing for anyone to clear.
TEST(FolderLock, AnotherProcessHoldsItUntilItIsKilled) {
  TempFolder folder;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::optional<FolderLock> lock = FolderLock::TryTake(folder.path());
    const char held = lock && lock->Held() ? 'y' : 'n';
    (void)!::write(ready[1], &held, 1);
    ::pause();
    ::_exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  LockHolder holder;
  EXPECT_FALSE(FolderLock::TryTake(folder.path(), &holder));
  EXPECT_EQ(holder.program.substr(holder.program.find('(')), "(" + std::to_string(child) + ")");
  EXPECT_EQ(holder.user, ThisRun().user);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  const std::optional<FolderLock> after = FolderLock::TryTake(folder.path());
  EXPECT_TRUE(after && after->Held());
}

// A folder renamed while a run holds it (a user's rename during a batch):
// the lock went with it, and what lies aside there goes with the lock.
TEST(FolderLock, AFolderRenamedWhileHeldIsLeftClean) {
  TempFolder root;
  const std::string before = root / "DANE", after = root / "DANE2";
  std::filesystem::create_directory(before);
  {
    const std::optional<FolderLock> lock = FolderLock::TryTake(before);
    ASSERT_TRUE(lock && lock->Held());
    WriteBytes(before + "/.~orvex-99999-3", Pattern(10, 2));  // as a killed run's file
    std::filesystem::rename(before, after);
  }
  EXPECT_EQ(testing::EntryCount(after), 0u);
}

// Another user's lock file that this user may not write (its taker opens it to
// all only once it holds it): held, it is told as held; left so by a run that
// is gone, it is taken out of the way.
TEST(FolderLock, AnotherUsersFileIsAskedAboutThroughARead) {
  if (::geteuid() != 0) ORVEX_CANNOT_STAGE_FAULT("only root can make another user's file");
  TempFolder folder;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  const auto asUser = [&](const auto& check) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  {
    const ForeignLock other(folder.path(), OtherComputersRun());
    ASSERT_TRUE(other.Held());
    ASSERT_EQ(::chmod((folder / kFolderLockName).c_str(), 0644), 0);
    EXPECT_TRUE(asUser([&] {
      LockHolder holder;
      return !FolderLock::TryTake(folder.path(), &holder) && holder.computer == "BIURO-2";
    }));
  }
  WriteBytes(folder / kFolderLockName, {'x'});
  ASSERT_EQ(::chmod((folder / kFolderLockName).c_str(), 0644), 0);
  EXPECT_TRUE(asUser([&] {
    const std::optional<FolderLock> lock = FolderLock::TryTake(folder.path());
    return lock && lock->Held();
  }));
}

// Two mounts of one folder (a share mounted twice, here a bind mount in a
// mount namespace of its own): a run through one sees the lock taken through
// the other, in another process.
TEST(FolderLock, TwoMountsOfOneFolderShareTheLock) {
  TempFolder data, second;
  constexpr int kCannotStage = 77, kRefused = 0, kNotRefused = 1;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kCannotStage);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(data.path().c_str(), second.path().c_str(), nullptr, MS_BIND, nullptr) != 0)
      ::_exit(kCannotStage);
    int ready[2];
    if (::pipe(ready) != 0) ::_exit(kCannotStage);
    const pid_t holder = ::fork();
    if (holder == 0) {
      const std::optional<FolderLock> lock = FolderLock::TryTake(data.path());
      const char held = lock && lock->Held() ? 'y' : 'n';
      (void)!::write(ready[1], &held, 1);
      ::pause();
      ::_exit(0);
    }
    char held = 0;
    if (::read(ready[0], &held, 1) != 1 || held != 'y') ::_exit(kNotRefused);
    LockHolder seen;
    const bool refused = !FolderLock::TryTake(second.path(), &seen) &&
                         seen.program.find("(" + std::to_string(holder) + ")") != std::string::npos;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    const bool takenAfter = FolderLock::TryTake(second.path()).has_value();
    ::_exit(refused && takenAfter ? kRefused : kNotRefused);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotStage) ORVEX_CANNOT_STAGE_FAULT("no bind mount can be made here");
  EXPECT_EQ(WEXITSTATUS(status), kRefused);
}
#endif

}  // namespace
}  // namespace orvex::fs

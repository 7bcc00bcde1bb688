// The last step of an in-place conversion over a fake folder that records
// every name after every call: at each instant the original's name holds the
// original or the whole result, and a failure of any call leaves the folder as
// it was. The fake folder behaves as NTFS (hard links), as FAT (none: the two
// renames, whose short window is the one instant without the name), or as a
// share whose rename reports a failure after it happened. And the rule that
// tells one file from two where the system gives no identity.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/conversion_paths.h"
#include "convert/in_place_replace.h"
#include "tests/support/error_code.h"

namespace orvex::convert {
namespace {

constexpr int kAccessDenied = 5;
constexpr int kFileNotFound = 2;
constexpr int kInvalidFunction = 1;  // what a file system without hard links answers
constexpr int kNotSupported = 50;    // no link of a file held as Windows holds it

// A folder of names, each naming a file's content; hard links share one file.
class FakeFolder {
 public:
  bool hardLinks = true;
  // As Windows holds the file read: no link of it (50), renamed by its own
  // handle, and no other program may put a file over a name it has.
  bool heldAsOnWindows = false;
  std::vector<std::string> log;  // the calls made, in order
  int failingCall = -1;          // the call, counted from 0, that fails with 5
  int alsoFailingCall = -1;      // another such call (an undo that fails too)
  int fileRead = 1;              // the file number that the conversion read
  // After this call another program puts another file (number 9) at this name.
  int swapAfterCall = -1;
  std::string swappedName = "A.DAT";
  bool failureHappened = false;      // the failing rename moves the file all the same
  std::map<std::string, int> names;  // name -> file number
  std::map<int, std::string> files;  // file number -> content
  std::function<void(const FakeFolder&)> afterEachCall;
  int calls = 0;

  std::string BackupPathFor(const std::string& original) const {
    return names.count(original + "_210") == 0 ? original + "_210" : original + "_210_1";
  }
  std::string MoveToBackup(const std::string& original) {
    const std::string backup = BackupPathFor(original);
    if (const int code = RenameFileRead(original, backup); code != 0) throw IoError(code);
    return backup;
  }
  int LinkName(const std::string& existing, const std::string& link) {
    log.push_back("link");
    return Call([&] {
      if (heldAsOnWindows) return kNotSupported;
      if (!hardLinks) return kInvalidFunction;
      if (names.count(link) != 0) return fs::kErrorAlreadyExists;
      names[link] = names.at(existing);
      return 0;
    });
  }
  int ReplaceName(const std::string& from, const std::string& to) {
    if (!inCall_) log.push_back("replace");
    return Call([&] {
      if (names.count(from) == 0) return kFileNotFound;
      names[to] = names.at(from);
      names.erase(from);
      return 0;
    });
  }
  int Rename(const std::string& from, const std::string& to) {
    log.push_back(names.count(from) != 0 && names.at(from) == fileRead ? "rename read" : "rename");
    return Call([&] { return names.count(to) != 0 ? kErrorAlreadyExists : ReplaceName(from, to); });
  }
  int RenameFileRead(const std::string& from, const std::string& to) {
    if (heldAsOnWindows) {
      EXPECT_TRUE(IsFileRead(from)) << "a handle renames only its own file";
      log.push_back("rename read by its handle");
    }
    return heldAsOnWindows ? Call([&] { return names.count(to) != 0 ? kErrorAlreadyExists : ReplaceName(from, to); })
                           : Rename(from, to);
  }
  int RemoveFile(const std::string& path) {
    log.push_back("remove");
    return Call([&] { return names.erase(path) == 1 ? 0 : kFileNotFound; });
  }
  bool IsFileRead(const std::string& name) const {
    const auto found = names.find(name);
    return found != names.end() && found->second == fileRead;
  }
  bool RenamedAnyway(const std::string& aside, const std::string& name) const {
    return names.count(aside) == 0 && names.count(name) != 0 && files.at(names.at(name)) == "result";
  }
  // Another program renames its file over the name; refused (32) where the
  // name is the held file's.
  bool Swap() {
    if (heldAsOnWindows && IsFileRead(swappedName)) return false;
    files[9] = "another program's file";
    names[swappedName] = 9;
    return true;
  }
  bool swapped = false;
  std::optional<std::string> ContentOf(const std::string& name) const {
    const auto found = names.find(name);
    if (found == names.end()) return std::nullopt;
    return files.at(found->second);
  }

 private:
  // One call of the system: the failing one fails (after doing its work where
  // so asked); every call is watched afterwards. Calls within calls count once.
  int Call(const std::function<int()>& work) {
    if (inCall_) return work();
    inCall_ = true;
    int code = 0;
    const int call = calls++;
    if (call == failingCall || call == alsoFailingCall) {
      if (failureHappened) work();
      code = kAccessDenied;
    } else {
      code = work();
    }
    inCall_ = false;
    if (call == swapAfterCall) swapped = Swap();
    if (afterEachCall) afterEachCall(*this);
    return code;
  }
  bool inCall_ = false;
};

FakeFolder FolderWithOriginalAndResult() {
  FakeFolder folder;
  folder.files = {{1, "original"}, {2, "result"}};
  folder.names = {{"A.DAT", 1}, {".~orvex-1", 2}};
  return folder;
}

TEST(InPlaceReplace, EveryInstantHoldsTheOriginalOrTheResultAndEveryFailureChangesNothing) {
  for (const bool hardLinks : {true, false}) {
    for (int failing = -1; failing < 4; ++failing) {
      SCOPED_TRACE(std::string(hardLinks ? "hard links" : "no hard links") + ", failing call " +
                   std::to_string(failing));
      FakeFolder folder = FolderWithOriginalAndResult();
      folder.hardLinks = hardLinks;
      folder.failingCall = failing;
      int instantsWithoutTheName = 0;
      folder.afterEachCall = [&](const FakeFolder& now) {
        const auto held = now.ContentOf("A.DAT");
        if (!held) ++instantsWithoutTheName;
        EXPECT_TRUE(!held || *held == "original" || *held == "result");
        // The original has a name at every instant.
        bool named = false;
        for (const auto& [name, file] : now.names) named = named || now.files.at(file) == "original";
        EXPECT_TRUE(named);
      };
      std::string backup;
      const int code = testing::ErrorCodeOf([&] { backup = ReplaceKeepingBackup(folder, ".~orvex-1", "A.DAT"); });
      // Without hard links the first call (the link) fails anyway: a failure
      // of it is no failure of the step.
      if (code == 0) {
        EXPECT_EQ(folder.ContentOf("A.DAT"), "result");
        EXPECT_EQ(folder.ContentOf(backup), "original");
        EXPECT_EQ(folder.names.size(), 2u);
      } else {
        EXPECT_EQ(code, kAccessDenied);
        EXPECT_EQ(folder.ContentOf("A.DAT"), "original");
        EXPECT_EQ(folder.ContentOf(".~orvex-1"), "result");  // the caller removes it
        EXPECT_EQ(folder.names.size(), 2u);
      }
      // A hard link leaves the name filled at every instant. Two renames (no
      // hard links, or a link refused) leave it empty between them, and once
      // more while a failed second rename is undone.
      const bool linked = hardLinks && failing != 0;
      EXPECT_EQ(instantsWithoutTheName, linked ? 0 : failing == 1 ? 0 : failing == 2 ? 2 : 1);
      if (failing >= folder.calls) break;
    }
  }
}

// A backup name taken by another file gets the next number: never replaced.
TEST(InPlaceReplace, TakenBackupNameIsNeverReplaced) {
  for (const bool hardLinks : {true, false}) {
    FakeFolder folder = FolderWithOriginalAndResult();
    folder.hardLinks = hardLinks;
    folder.files[3] = "an earlier backup";
    folder.names["A.DAT_210"] = 3;
    EXPECT_EQ(ReplaceKeepingBackup(folder, ".~orvex-1", "A.DAT"), "A.DAT_210_1");
    EXPECT_EQ(folder.ContentOf("A.DAT_210"), "an earlier backup");
    EXPECT_EQ(folder.ContentOf("A.DAT_210_1"), "original");
    EXPECT_EQ(folder.ContentOf("A.DAT"), "result");
  }
}

// A replace reported as failed that happened all the same (a share that
// repeats a lost request) is the step done: the backup stays.
TEST(InPlaceReplace, ReplaceThatHappenedAnywayIsDone) {
  FakeFolder folder = FolderWithOriginalAndResult();
  folder.failingCall = 1;  // the replace after the link
  folder.failureHappened = true;
  EXPECT_EQ(ReplaceKeepingBackup(folder, ".~orvex-1", "A.DAT"), "A.DAT_210");
  EXPECT_EQ(folder.ContentOf("A.DAT"), "result");
  EXPECT_EQ(folder.ContentOf("A.DAT_210"), "original");
}

// Another program puts another file at the name while the result is made, or
// between two calls of the step: that file is kept, and the result is never
// put over a file it was not made from. The original keeps its own name, or
// where the file came between the two renames (no hard links), its backup
// name, said so.
TEST(InPlaceReplace, ReplacesOnlyTheFileItWasMadeFrom) {
  for (const bool hardLinks : {true, false}) {
    for (int swap = -1;; ++swap) {
      SCOPED_TRACE(std::string(hardLinks ? "hard links" : "no hard links") + ", swapped after call " +
                   std::to_string(swap));
      FakeFolder folder = FolderWithOriginalAndResult();
      folder.hardLinks = hardLinks;
      if (swap < 0) folder.Swap();  // while the result was made
      folder.swapAfterCall = swap;
      try {
        ReplaceKeepingBackup(folder, ".~orvex-1", "A.DAT");
        EXPECT_EQ(swap, folder.calls - 1) << "put in place over another program's file";
        break;  // swapped after the step's last call: nothing left to try
      } catch (const fs::NotPutBack& left) {
        EXPECT_FALSE(hardLinks);
        EXPECT_EQ(left.What(), fs::NotPutBack::Left::OriginalInBackup);
        EXPECT_EQ(folder.ContentOf(left.Backup()), "original");
      } catch (const fs::NameChanged&) {
        // The other program's file replaced the original; no second name of the original is left.
        EXPECT_EQ(folder.names.size(), 2u);
      }
      EXPECT_EQ(folder.ContentOf("A.DAT"), "another program's file");
      EXPECT_EQ(folder.ContentOf(".~orvex-1"), "result");  // the caller removes it
    }
  }
}

// On Windows the file read is held sharing no deletion and renamed by its own
// handle to its backup name, then the result takes the free name: the calls
// are these and no replace is ever made. Another program that tries to put
// its file at the name is refused while the name is the file read's; it can
// only take it in the instant between the two renames, and then its file is
// kept and the original stays whole under its backup name, said so.
TEST(InPlaceReplace, OnWindowsTheFileReadIsRenamedByItsHandleAndNothingIsReplaced) {
  for (int swap = -1;; ++swap) {
    SCOPED_TRACE("another file tried after call " + std::to_string(swap));
    FakeFolder folder = FolderWithOriginalAndResult();
    folder.heldAsOnWindows = true;
    folder.swapAfterCall = swap;
    int instantsWithoutTheName = 0;
    folder.afterEachCall = [&](const FakeFolder& now) { instantsWithoutTheName += now.ContentOf("A.DAT") ? 0 : 1; };
    std::string backup;
    try {
      backup = ReplaceKeepingBackup(folder, ".~orvex-1", "A.DAT");
    } catch (const NotPutBack& left) {
      EXPECT_TRUE(folder.swapped);
      EXPECT_EQ(left.What(), NotPutBack::Left::OriginalInBackup);
      EXPECT_EQ(folder.ContentOf(left.Backup()), "original");
      EXPECT_EQ(folder.ContentOf("A.DAT"), "another program's file");
      EXPECT_EQ(folder.ContentOf(".~orvex-1"), "result");
    }
    EXPECT_EQ(std::count(folder.log.begin(), folder.log.end(), "replace"), 0);
    if (!folder.swapped) {
      EXPECT_EQ(folder.log, (std::vector<std::string>{"link", "rename read by its handle", "rename"}));
      EXPECT_EQ(backup, "A.DAT_210");
      EXPECT_EQ(folder.ContentOf("A.DAT"), "result");
      EXPECT_EQ(folder.ContentOf("A.DAT_210"), "original");
      EXPECT_EQ(folder.names.size(), 2u);
      // The one instant without the name: between the two renames.
      EXPECT_EQ(instantsWithoutTheName, 1);
    }
    if (swap >= folder.calls) break;
  }
  // A failed second rename puts the original back by its handle.
  FakeFolder folder = FolderWithOriginalAndResult();
  folder.heldAsOnWindows = true;
  folder.failingCall = 2;
  EXPECT_EQ(testing::ErrorCodeOf([&] { ReplaceKeepingBackup(folder, ".~orvex-1", "A.DAT"); }), kAccessDenied);
  EXPECT_EQ(folder.log,
            (std::vector<std::string>{"link", "rename read by its handle", "rename", "rename read by its handle"}));
  EXPECT_EQ(folder.ContentOf("A.DAT"), "original");
  EXPECT_EQ(folder.ContentOf(".~orvex-1"), "result");
  EXPECT_EQ(folder.names.size(), 2u);
}

// A failure whose undo fails too ends with what each name holds.
TEST(InPlaceReplace, FailedUndoSaysWhatEachNameHolds) {
  struct Case {
    bool hardLinks;
    int swapAfter, failing, undo;
    int code;  // the failure's own, not the undo's
    fs::NotPutBack::Left left;
    const char* nameHolds;
  } cases[] = {
      {true, -1, 1, 2, kAccessDenied, fs::NotPutBack::Left::SecondName,
       "original"},  // replace, then the link's removal
      {false, -1, 2, 3, kAccessDenied, fs::NotPutBack::Left::OriginalInBackup,
       nullptr},  // second rename, then the move back
      // Another file at the name after the link, then the link's removal fails.
      {true, 0, -1, 1, fs::kErrorAlreadyExists, fs::NotPutBack::Left::OriginalInBackup, "another program's file"},
  };
  for (const Case& c : cases) {
    FakeFolder folder = FolderWithOriginalAndResult();
    folder.hardLinks = c.hardLinks;
    folder.swapAfterCall = c.swapAfter;
    folder.failingCall = c.failing;
    folder.alsoFailingCall = c.undo;
    try {
      ReplaceKeepingBackup(folder, ".~orvex-1", "A.DAT");
      ADD_FAILURE() << "no failure";
    } catch (const fs::NotPutBack& left) {
      EXPECT_EQ(left.code(), c.code);
      EXPECT_EQ(left.What(), c.left);
      EXPECT_EQ(left.Backup(), "A.DAT_210");
      EXPECT_EQ(folder.ContentOf("A.DAT_210"), "original");
      EXPECT_EQ(folder.ContentOf("A.DAT"), c.nameHolds ? std::optional<std::string>(c.nameHolds) : std::nullopt);
      EXPECT_EQ(folder.ContentOf(".~orvex-1"), "result");
    }
  }
}

// Identity first; where a file has none, the paths of the open files; where
// those are unknown too, one file: never "different" on a guess.
TEST(OneFile, IdentityThenFinalPathsThenTakenForOne) {
  const fs::FileId one{1, 7, 0}, other{1, 8, 0};
  struct Case {
    const char* name;
    FileFacts a, b;
    bool same;
  } cases[] = {
      {"identities equal", {one, "C:\\A"}, {one, "C:\\B"}, true},
      {"identities differ", {one, "C:\\A"}, {other, "C:\\A"}, false},
      {"no identity, paths differ", {std::nullopt, "C:\\DANE\\A.DAT"}, {one, "C:\\INNE\\A.DAT"}, false},
      {"no identity, paths equal", {std::nullopt, "C:\\DANE\\A.DAT"}, {std::nullopt, "C:\\DANE\\A.DAT"}, true},
      {"nothing known", {std::nullopt, std::nullopt}, {std::nullopt, "C:\\A"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(OneFile(c.a, c.b), c.same) << c.name;
#ifdef _WIN32
  // Windows compares the paths of one share without letter case.
  EXPECT_TRUE(OneFile({std::nullopt, "\\\\SERWER\\DANE\\A.DAT"}, {std::nullopt, "\\\\serwer\\dane\\a.dat"}));
#endif
}

}  // namespace
}  // namespace orvex::convert

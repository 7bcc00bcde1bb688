// The record file frame on real files in a temporary folder: what it writes,
// the backups of in-place conversion, and what each real fault leaves on disk.
#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <grp.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#endif

#include <filesystem>
#include <functional>
#include <utility>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "convert/conversion_paths.h"
#include "convert/converters.h"
#include "fs/io_error.h"
#include "records/adresy.h"
#include "records/transfer.h"
#include "tests/support/error_code.h"
#include "tests/support/fault_test_means.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/converted.h"
#include "tests/support/temp_folder.h"

namespace orvex::convert {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::size_t kIn = records::kAdresySourceSize;
constexpr std::size_t kOut = records::kAdresyTargetSize;

// The expected ORVEX-A file for an ORVEX-B file: whole records only.
Bytes Converted(const Bytes& source) { return testing::Converted(records::kAdresyMap, source); }

using testing::ErrorCodeOf;

std::string Dir(const TempFolder& folder) { return folder.dir(); }

struct SizeCase {
  const char* name;
  std::size_t sourceBytes;
  std::size_t targetBytes;
};

class WholeRecords : public ::testing::TestWithParam<SizeCase> {};

// One target record per whole source record; bytes after the last whole record
// are not read; the target exists even when empty.
TEST_P(WholeRecords, TargetHoldsOneRecordPerWholeSourceRecord) {
  TempFolder in, out;
  const Bytes source = Pattern(GetParam().sourceBytes, 11);
  WriteBytes(in / "A.DAT", source);
  ConvertAdresy("A.DAT", Dir(in), Dir(out));
  const Bytes target = ReadBytes(out / "A.DAT");
  EXPECT_EQ(target.size(), GetParam().targetBytes);
  EXPECT_EQ(target, Converted(source));
  EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeRecords,
                         ::testing::Values(SizeCase{"empty", 0, 0}, SizeCase{"short_of_one", kIn - 1, 0},
                                           SizeCase{"two", 2 * kIn, 2 * kOut},
                                           SizeCase{"two_and_ten", 2 * kIn + 10, 2 * kOut},
                                           SizeCase{"three_and_hundred", 3 * kIn + 100, 3 * kOut}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Frame, CutsALongerExistingTarget) {
  TempFolder in, out;
  const Bytes source = Pattern(kIn, 1);
  WriteBytes(in / "A.DAT", source);
  WriteBytes(out / "A.DAT", Pattern(10 * kOut, 2));
  ConvertAdresy("A.DAT", Dir(in), Dir(out));
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source));
}

TEST(InPlace, KeepsTheSourceUnderItsBackupName) {
  TempFolder folder;
  const Bytes source = Pattern(2 * kIn, 3);
  WriteBytes(folder / "A.DAT", source);
  ConvertAdresy("A.DAT", Dir(folder), Dir(folder));
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210"), source);
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Converted(source));
}

// A second in-place conversion converts the file itself and keeps its content
// under the next numbered backup; no earlier backup is touched.
TEST(InPlace, TakenBackupNameGivesNumberedBackups) {
  TempFolder folder;
  const Bytes first = Pattern(kIn, 4), second = Pattern(2 * kIn, 5), third = Pattern(3 * kIn, 6);
  WriteBytes(folder / "A.DAT_210", first);
  WriteBytes(folder / "A.DAT", second);
  ConvertAdresy("A.DAT", Dir(folder), Dir(folder));
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210"), first);
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210_1"), second);
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Converted(second));

  WriteBytes(folder / "A.DAT_210_7", first);  // numbers follow the highest one there
  WriteBytes(folder / "A.DAT", third);
  ConvertAdresy("A.DAT", Dir(folder), Dir(folder));
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210_8"), third);
  EXPECT_EQ(ReadBytes(folder / "A.DAT_210_1"), second);
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), Converted(third));
}

// What a kill between the backup's link and the replace leaves, the backup a
// second name of the file itself, is no backup: the next conversion removes
// that name and keeps the original under it as a file of its own; a numbered
// backup of an earlier conversion stays as it was.
TEST(InPlace, BackupThatIsASecondNameOfTheFileIsNoBackup) {
  TempFolder folder;
  const Bytes earlier = Pattern(kIn, 7), source = Pattern(2 * kIn, 8);
  for (const bool numbered : {false, true}) {
    SCOPED_TRACE(numbered ? "NAME_210_1 a second name" : "NAME_210 a second name");
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directories(folder.path());
    WriteBytes(folder / "A.DAT", source);
    if (numbered) WriteBytes(folder / "A.DAT_210", earlier);
    const std::string secondName = folder / (numbered ? "A.DAT_210_1" : "A.DAT_210");
    std::filesystem::create_hard_link(folder / "A.DAT", secondName);
    ConvertAdresy("A.DAT", Dir(folder), Dir(folder));
    EXPECT_EQ(ReadBytes(secondName), source);
    EXPECT_EQ(ReadBytes(folder / "A.DAT"), Converted(source));
    if (numbered) {
      EXPECT_EQ(ReadBytes(folder / "A.DAT_210"), earlier);
    }
    EXPECT_EQ(testing::EntryCount(folder.path()), numbered ? 3u : 2u);
  }
}

// A file that another program makes at a free target name while the result is
// written is kept: the result is not put in place, and nothing is left aside.
TEST(Frame, FileThatCameAtAFreeTargetNameIsKept) {
  TempFolder in, out;
  const Bytes source = Pattern(40 * kIn, 9), other = Pattern(100, 10);
  WriteBytes(in / "A.DAT", source);
  bool came = false;
  const ProgressHook anotherProgram = [&](std::int64_t) {
    if (!std::exchange(came, true)) WriteBytes(out / "A.DAT", other);
  };
  EXPECT_THROW(ConvertAdresy("A.DAT", Dir(in), Dir(out), anotherProgram), fs::TargetTaken);
  EXPECT_EQ(ReadBytes(out / "A.DAT"), other);
  EXPECT_EQ(testing::EntryCount(out.path()), 1u);
  EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
}

#ifndef _WIN32
// In place through a symbolic link, the file it leads to is converted where it
// lies, its backup beside it, and the link stays a link; a target link that
// leads nowhere gets the file it leads to written, and stays a link too.
TEST(Links, FileALinkLeadsToIsWrittenAndTheLinkStays) {
  TempFolder data, real, in;
  const Bytes source = Pattern(2 * kIn, 11);
  WriteBytes(real / "A.DAT", source);
  std::filesystem::create_symlink(real / "A.DAT", data / "A.DAT");
  ConvertAdresy("A.DAT", Dir(data), Dir(data));
  EXPECT_TRUE(std::filesystem::is_symlink(data / "A.DAT"));
  EXPECT_EQ(ReadBytes(real / "A.DAT"), Converted(source));
  EXPECT_EQ(ReadBytes(real / "A.DAT_210"), source);
  EXPECT_EQ(testing::EntryCount(data.path()), 1u);

  WriteBytes(in / "B.DAT", source);
  std::filesystem::create_symlink("../" + std::filesystem::path(real.path()).filename().string() + "/NOWY.DAT",
                                  data / "B.DAT");
  ConvertAdresy("B.DAT", Dir(in), Dir(data));
  EXPECT_TRUE(std::filesystem::is_symlink(data / "B.DAT"));
  EXPECT_EQ(ReadBytes(real / "NOWY.DAT"), Converted(source));
  EXPECT_EQ(ReadBytes(data / "B.DAT"), Converted(source));
}
#endif

// Two folder strings that name one folder (a link, "..", a doubled separator,
// on Windows another letter case) convert in place: the source is never cut
// before it is read.
TEST(InPlace, OneFolderUnderTwoNamesIsRecognised) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "data");
#ifdef _WIN32
  const std::vector<std::string> targetDirs = {folder / "data\\..\\data\\", folder.path() + "\\\\data\\",
                                               folder / "DATA\\", folder / "Data/"};
#else
  std::filesystem::create_directory_symlink(folder / "data", folder / "link");
  const std::vector<std::string> targetDirs = {folder / "link/", folder / "data/../data/", folder.path() + "//data/"};
#endif
  const Bytes source = Pattern(2 * kIn, 7);
  for (const std::string& targetDir : targetDirs) {
    SCOPED_TRACE(targetDir);
    std::filesystem::remove_all(folder / "data");
    std::filesystem::create_directory(folder / "data");
    const std::string dataDir = folder / "data" + fs::kSeparator;
    WriteBytes(dataDir + "A.DAT", source);
    ConvertAdresy("A.DAT", dataDir, targetDir);
    EXPECT_EQ(ReadBytes(dataDir + "A.DAT_210"), source);
    EXPECT_EQ(ReadBytes(dataDir + "A.DAT"), Converted(source));
  }
}

// Asked once for each pair in a row, the answer is still each pair's own:
// a pair that changes, or comes back, is asked again.
TEST(InPlace, OneFolderOfAPairIsEachPairsOwn) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "data");
  std::filesystem::create_directory(folder / "other");
  const std::string data = folder / "data" + fs::kSeparator, other = folder / "other" + fs::kSeparator;
  const std::string again = folder.path() + fs::kSeparator + fs::kSeparator + "data" + fs::kSeparator;
  const struct {
    std::string source, target;
    bool one;
  } pairs[] = {{data, data, true},   {data, other, false}, {data, other, false}, {data, again, true},
               {other, data, false}, {other, other, true}, {again, again, true}, {data, other, false}};
  convert::OneFolderOfPair oneFolder;
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.source + " -> " + pair.target);
    EXPECT_EQ(oneFolder(pair.source, pair.target), pair.one);
  }
}

// One file by two names in the two folders: the only copy is never cut or
// unlinked before it is read. Two hard links: the source keeps its name and its
// records, the target's name gets a new file. A symbolic link on either side:
// the file is converted in place where it lies, its content kept under its
// backup name there.
TEST(Frame, OneFileByTwoNamesLosesNoRecord) {
  struct Case {
    const char* name;
    std::function<void(const TempFolder& in, const TempFolder& out, const TempFolder& other, const Bytes&)> make;
    std::function<std::string(const TempFolder& in, const TempFolder& out, const TempFolder& other)> kept;
  };
  namespace stdfs = std::filesystem;
  const std::vector<Case> cases = {
      {"two hard links",
       [](auto& in, auto& out, auto&, auto& bytes) {
         WriteBytes(in / "A.DAT", bytes);
         stdfs::create_hard_link(in / "A.DAT", out / "A.DAT");
       },
       [](auto& in, auto&, auto&) { return in / "A.DAT"; }},
#ifndef _WIN32
      {"the source a link to the target",
       [](auto& in, auto& out, auto&, auto& bytes) {
         WriteBytes(out / "A.DAT", bytes);
         stdfs::create_symlink(out / "A.DAT", in / "A.DAT");
       },
       [](auto&, auto& out, auto&) { return out / "A.DAT_210"; }},
      {"the target a link to the source",
       [](auto& in, auto& out, auto&, auto& bytes) {
         WriteBytes(in / "A.DAT", bytes);
         stdfs::create_symlink(in / "A.DAT", out / "A.DAT");
       },
       [](auto& in, auto&, auto&) { return in / "A.DAT_210"; }},
      {"both links to a file elsewhere",
       [](auto& in, auto& out, auto& other, auto& bytes) {
         WriteBytes(other / "X.DAT", bytes);
         stdfs::create_symlink(other / "X.DAT", in / "A.DAT");
         stdfs::create_symlink(other / "X.DAT", out / "A.DAT");
       },
       [](auto&, auto&, auto& other) { return other / "X.DAT_210"; }},
#endif
  };
  const Bytes source = Pattern(2 * kIn, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder in, out, other;
    c.make(in, out, other, source);
    ConvertAdresy("A.DAT", Dir(in), Dir(out));
    EXPECT_EQ(ReadBytes(c.kept(in, out, other)), source);
    EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source));
  }
}

// Each fault ends with its code and leaves the disk as described.
TEST(Faults, MissingSourceOrFolders) {
  TempFolder in, out;
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("NONE.DAT", Dir(in), Dir(out)); }), 2);
  EXPECT_FALSE(Exists(out / "NONE.DAT"));
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", in / "missing/", Dir(out)); }), 3);

  const Bytes source = Pattern(kIn, 9);
  WriteBytes(in / "A.DAT", source);
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), out / "missing/"); }), 3);
  EXPECT_EQ(ReadBytes(in / "A.DAT"), source);

  // In place with no file: the rename fails, nothing is created.
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("NONE.DAT", Dir(in), Dir(in)); }), 2);
  EXPECT_FALSE(Exists(in / "NONE.DAT"));
  EXPECT_FALSE(Exists(in / "NONE.DAT_210"));
}

// The source is only read: a read-only file converts into another folder and
// in place, where it keeps its content under its backup name and the result
// takes its name (read-only too, as the original was).
void ConvertReadOnlySourceBothWays(const TempFolder& in, const TempFolder& out) {
  const Bytes source = Pattern(2 * kIn, 10);
  WriteBytes(in / "A.DAT", source);
  testing::MakeReadOnly(in / "A.DAT");
  ConvertAdresy("A.DAT", Dir(in), Dir(out));
  EXPECT_EQ(ReadBytes(out / "A.DAT"), Converted(source));
  ConvertAdresy("A.DAT", Dir(in), Dir(in));
  EXPECT_EQ(ReadBytes(in / "A.DAT_210"), source);
  EXPECT_EQ(ReadBytes(in / "A.DAT"), Converted(source));
  EXPECT_EQ(testing::EntryCount(in.path()), 2u);
#ifndef _WIN32
  EXPECT_EQ(std::filesystem::status(in / "A.DAT").permissions(),
            std::filesystem::status(in / "A.DAT_210").permissions());
#endif
}

TEST(Faults, ReadOnlySourceConverts) {
  TempFolder in, out;
  ConvertReadOnlySourceBothWays(in, out);
}

#ifndef _WIN32
// Runs `body` in a child process as an unprivileged user (root ignores
// permission bits), the folders made theirs; the child's failures fail the test.
void AsAnUnprivilegedUser(const std::vector<const TempFolder*>& folders, const std::function<void()>& body) {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() == 0) {
    for (const TempFolder* folder : folders) ASSERT_EQ(::chown(folder->path().c_str(), kNobody, kNobody), 0);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(2);
    try {
      body();
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(Faults, ReadOnlySourceConvertsForAnUnprivilegedUser) {
  TempFolder in, out;
  AsAnUnprivilegedUser({&in, &out}, [&] { ConvertReadOnlySourceBothWays(in, out); });
}

// A file that cannot be read is refused with nothing changed.
TEST(Faults, UnreadableSourceChangesNothing) {
  TempFolder folder;
  AsAnUnprivilegedUser({&folder}, [&] {
    const Bytes source = Pattern(kIn, 14);
    WriteBytes(folder / "A.DAT", source);
    std::filesystem::permissions(folder / "A.DAT", std::filesystem::perms::none);
    EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(folder), Dir(folder)); }), 5);
    std::filesystem::permissions(folder / "A.DAT", std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(folder / "A.DAT"), source);
    EXPECT_EQ(testing::EntryCount(folder.path()), 1u);
  });
}
#endif

TEST(Faults, ReadOnlyTargetOrAFolderThereIsRefused) {
  TempFolder in, out;
  const Bytes source = Pattern(kIn, 12);
  WriteBytes(in / "A.DAT", source);
  WriteBytes(out / "A.DAT", {1, 2, 3});
  testing::MakeReadOnly(out / "A.DAT");
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), Dir(out)); }), 5);
  EXPECT_EQ(ReadBytes(out / "A.DAT"), (Bytes{1, 2, 3}));

  std::filesystem::create_directory(out / "B.DAT");
  WriteBytes(in / "B.DAT", source);
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("B.DAT", Dir(in), Dir(out)); }), 5);
  EXPECT_EQ(ReadBytes(in / "B.DAT"), source);
}

#ifndef _WIN32
// Faults that only posix systems can stage: a full file system, a file size
// limit, a permission watch on reads, pipes, sockets and devices.

// The exit status of a child that could not stage its fault.
constexpr int kCannotStage = 77;

// The exit status of a child whose folder was not left as it was.
constexpr int kFolderChanged = 78;

// In a child process with mounts of its own: the target folder becomes a small
// file system holding an older A.DAT and a file B.DAT to convert in place,
// filled up before the conversions. Converting A.DAT into it over the older
// one, and B.DAT in place, each end with the full disk's code and leave the
// folder as it was. Exits with the first code (kFolderChanged when the folder
// changed).
void ExitWithCodeOfConversionsOntoAFullDisk(const std::string& in, const std::string& out) {
  if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kCannotStage);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", out.c_str(), "tmpfs", 0, "size=64k") != 0)
    ::_exit(kCannotStage);
  const Bytes older = Pattern(3 * kOut, 20), inPlace = Pattern(4 * kIn, 21);
  WriteBytes(out + "A.DAT", older);
  WriteBytes(out + "B.DAT", inPlace);
  const int filler = ::open((out + "FILLER").c_str(), O_WRONLY | O_CREAT, 0644);
  const std::vector<char> block(4096, 'x');
  while (::write(filler, block.data(), block.size()) > 0) {
  }
  ::close(filler);
  const int intoAnother = ErrorCodeOf([&] { ConvertAdresy("A.DAT", in, out); });
  const int inPlaceCode = ErrorCodeOf([&] { ConvertAdresy("B.DAT", out, out); });
  const bool asItWas =
      ReadBytes(out + "A.DAT") == older && ReadBytes(out + "B.DAT") == inPlace && testing::EntryCount(out) == 3;
  ::_exit(!asItWas ? kFolderChanged : intoAnother != inPlaceCode ? kFolderChanged + 1 : intoAnother);
}

TEST(Faults, FullDiskGivesTheSystemCodeAndChangesNothing) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(2 * kIn, 13));
  const pid_t child = ::fork();
  if (child == 0) ExitWithCodeOfConversionsOntoAFullDisk(Dir(in), Dir(out));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotStage) ORVEX_CANNOT_STAGE_FAULT("no file system of its own can be mounted here");
  EXPECT_EQ(WEXITSTATUS(status), 112);
  EXPECT_EQ(fs::WithFullStop(fs::IoErrorText(112)), "I/O error 112.");
  EXPECT_EQ(ReadBytes(in / "A.DAT"), Pattern(2 * kIn, 13));
}

// A socket's entry in a folder, as a server leaves it.
void MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

// What is not a file (a named pipe, a socket, a device) gives 5 at once as the
// source, in place or at the target path: nothing waits for another program to
// open the other end of a pipe, and a special file in place keeps its name.
TEST(Faults, PipesSocketsAndDevicesAreRefusedAtOnce) {
  enum Side { kSource, kInPlace, kTarget };
  const std::function<void(const std::string&)> pipe = [](const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  };
  const std::function<void(const std::string&)> device = [](const std::string& path) {
    std::filesystem::create_symlink("/dev/zero", path);
  };
  const std::function<void(const std::string&)> full = [](const std::string& path) {
    std::filesystem::create_symlink("/dev/full", path);
  };
  const struct {
    const char* name;
    Side side;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a pipe as the source", kSource, pipe},     {"a socket as the source", kSource, MakeSocket},
      {"a device as the source", kSource, device}, {"a pipe in place", kInPlace, pipe},
      {"a pipe at the target", kTarget, pipe},     {"a socket at the target", kTarget, MakeSocket},
      {"a device at the target", kTarget, full},
  };
  const Bytes source = Pattern(kIn, 19);
  ::alarm(60);  // a conversion that blocks ends the test program instead of hanging it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder in, out;
    const std::string& targetDir = c.side == kInPlace ? Dir(in) : Dir(out);
    const std::string special = (c.side == kTarget ? targetDir : Dir(in)) + "A.DAT";
    c.make(special);
    if (c.side == kTarget) WriteBytes(in / "A.DAT", source);
    EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), targetDir); }), 5);
    EXPECT_TRUE(Exists(special));
    EXPECT_EQ(testing::EntryCount(in.path()), 1u);  // no backup name taken
    EXPECT_EQ(testing::EntryCount(out.path()), c.side == kTarget ? 1u : 0u);
    if (c.side == kTarget) {
      EXPECT_EQ(ReadBytes(in / "A.DAT"), source);
    }
  }
  ::alarm(0);
}

// A write that stores less than a record: the file size limit of a child process
// cuts the third record short. Nothing is left of the conversion.
TEST(Faults, ShortWriteGivesDiskFull) {
  TempFolder in, out;
  const Bytes source = Pattern(3 * kIn, 14);
  WriteBytes(in / "A.DAT", source);
  EXPECT_EXIT(testing::ExitWithCodeOfConversionLimitedTo(2 * kOut + 100, Dir(in), Dir(out)),
              ::testing::ExitedWithCode(101), "");
  EXPECT_EQ(testing::EntryCount(out.path()), 0u);
}

// A source that shrinks between the end test and the read of its second record.
// The read is held by a file access permission watch while the file is cut.
TEST(Faults, SourceShrinkingDuringTheRunGivesReadBeyondEnd) {
  TempFolder in, out;
  const Bytes source = Pattern(3 * kIn, 15);
  WriteBytes(in / "A.DAT", source);
  const int watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
  if (watch < 0) ORVEX_CANNOT_STAGE_FAULT("file access permission watches are not available here");
  ASSERT_EQ(::fanotify_mark(watch, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, (in / "A.DAT").c_str()), 0);

  std::thread cutter([&] {
    for (int reads = 0; reads < 2;) {
      alignas(fanotify_event_metadata) char buffer[4096];
      ssize_t got = ::read(watch, buffer, sizeof buffer);
      if (got <= 0) return;
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (; FAN_EVENT_OK(event, got); event = FAN_EVENT_NEXT(event, got)) {
        if (++reads == 2) ::truncate((in / "A.DAT").c_str(), static_cast<off_t>(kIn + 100));
        const fanotify_response allow{event->fd, FAN_ALLOW};
        ::write(watch, &allow, sizeof allow);
        ::close(event->fd);
      }
    }
  });
  const int code = ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), Dir(out)); });
  cutter.join();
  ::close(watch);
  EXPECT_EQ(code, 100);
  EXPECT_EQ(testing::EntryCount(out.path()), 0u);
}
#endif

// A path past the system's limits is refused before anything on disk changes:
// here the backup name would be longer than a file name (on Windows: a whole
// path of 259 characters) may be.
TEST(Faults, BackupPathTooLongIsRefusedBeforeTheRename) {
  TempFolder folder;
#ifdef _WIN32
  const std::string name(259 - folder.dir().size() - 1, 'N');  // fits; with "_210" it does not
#else
  const std::string name(253, 'N');  // fits; with "_210" it does not
#endif
  const Bytes source = Pattern(kIn, 16);
  WriteBytes(folder / name, source);
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy(name, Dir(folder), Dir(folder)); }), 206);
  EXPECT_EQ(ReadBytes(folder / name), source);
  EXPECT_EQ(testing::EntryCount(folder.path()), 1u);
}

TEST(Faults, FilesAreClosedWhenAnErrorLeaves) {
  TempFolder in, out;
  WriteBytes(in / "A.DAT", Pattern(2 * kIn, 17));
  // The source is open when creating the read-only target fails.
  WriteBytes(out / "A.DAT", {1});
  testing::MakeReadOnly(out / "A.DAT");
  const std::size_t before = testing::OpenHandles();
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), Dir(out)); }), 5);
  EXPECT_EQ(ErrorCodeOf([&] { ConvertAdresy("A.DAT", Dir(in), out / "missing/"); }), 3);
  EXPECT_EQ(testing::OpenHandles(), before);
#ifdef _WIN32
  // A file still open without delete sharing could not be renamed.
  EXPECT_EQ(fs::Rename(in / "A.DAT", in / "B.DAT"), 0);
#endif
}

TEST(Frame, NamesWithSpacesPolishLettersAndColons) {
  TempFolder in, out;
#ifdef _WIN32
  const std::string name = "Żółte adresy (2024).DAT";  // a colon ends a drive's name here
#else
  const std::string name = "Żółte adresy: 2024.DAT";
#endif
  const std::string folder = "dane źródłowe";
  const Bytes source = Pattern(2 * kIn, 18);
  ASSERT_EQ(fs::CreateFolder(in / folder), 0);  // names in the program's code page on Windows too
  WriteBytes(in / folder + fs::kSeparator + name, source);
  ConvertAdresy(name, in / folder + fs::kSeparator, Dir(out));
  EXPECT_EQ(ReadBytes(out / name), Converted(source));
}

}  // namespace
}  // namespace orvex::convert

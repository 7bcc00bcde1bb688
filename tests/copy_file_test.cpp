// The copy action's file operation on real files: what it copies, what it
// refuses at once (what is not a file), and what it never carries over.
#ifdef _WIN32
#include "fs/windows_api.h"
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "fs/file_layer.h"
#include "fs/io_error.h"
#include "tests/support/temp_folder.h"

namespace orvex::fs {
namespace {

using testing::Bytes;
using testing::EntryCount;
using testing::Exists;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Content of several read buffers and a piece, permissions and modification time.
TEST(CopyFile, CopiesContentPermissionsAndTime) {
  TempFolder folder;
  const Bytes content = Pattern((std::size_t{3} << 20) + 7, 31);
  WriteBytes(folder / "A.DAT", content);
  const auto stamp = std::filesystem::last_write_time(folder / "A.DAT") - std::chrono::hours(50);
  std::filesystem::last_write_time(folder / "A.DAT", stamp);
  WriteBytes(folder / "B.DAT", Pattern(5u << 20, 32));  // longer: cut to the copy

  EXPECT_EQ(CopyFile(folder / "A.DAT", folder / "B.DAT"), 0);
  EXPECT_EQ(CopyFile(folder / "A.DAT", folder / "C.DAT"), 0);
  for (const char* name : {"B.DAT", "C.DAT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(folder / name), content);
    EXPECT_EQ(std::filesystem::last_write_time(folder / name), stamp);
  }
  WriteBytes(folder / "EMPTY.DAT", {});
  EXPECT_EQ(CopyFile(folder / "EMPTY.DAT", folder / "B.DAT"), 0);
  EXPECT_EQ(ReadBytes(folder / "B.DAT"), Bytes{});
}

// A device as the source or at the target is no file to copy: refused with 5,
// and the target's name is left as it was.
TEST(CopyFile, DevicesAreRefused) {
  TempFolder folder;
  WriteBytes(folder / "A.DAT", {1, 2, 3});
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/null";
#endif
  EXPECT_EQ(CopyFile(device, folder / "B.DAT"), 5);
  EXPECT_FALSE(Exists(folder / "B.DAT"));
  EXPECT_EQ(CopyFile(folder / "A.DAT", device), 5);
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), (Bytes{1, 2, 3}));
}

// Each refusal gives the code that CopyFileA gives for it, and leaves the target
// as it was: nothing is created, cut or written.
TEST(CopyFile, RefusalsGiveTheirCodesAndTouchNothing) {
  const struct {
    const char* name;
    const char* from;
    const char* to;
    int code;
  } cases[] = {
      {"missing source", "NONE.DAT", "B.DAT", 2},
      {"source in a missing folder", "NONE/A.DAT", "B.DAT", 3},
      {"target in a missing folder", "A.DAT", "NONE/B.DAT", 3},
      {"target is a folder", "A.DAT", "FOLDER", 5},
      {"source is a folder", "FOLDER", "B.DAT", 5},
      {"read-only target", "A.DAT", "READONLY.DAT", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto path = [&](std::string name) {
      std::replace(name.begin(), name.end(), '/', kSeparator);
      return folder / name;
    };
    WriteBytes(folder / "A.DAT", {1, 2, 3});
    WriteBytes(folder / "B.DAT", {4, 5});
    WriteBytes(folder / "READONLY.DAT", {6});
    testing::MakeReadOnly(folder / "READONLY.DAT");
    ASSERT_EQ(CreateFolder(folder / "FOLDER"), 0);
    EXPECT_EQ(CopyFile(path(c.from), path(c.to)), c.code);
    EXPECT_EQ(ReadBytes(folder / "A.DAT"), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadBytes(folder / "B.DAT"), (Bytes{4, 5}));
    EXPECT_EQ(ReadBytes(folder / "READONLY.DAT"), Bytes{6});
    EXPECT_TRUE(EntryNames(folder / "FOLDER").empty());
    EXPECT_EQ(EntryCount(folder.path()), 4u);
  }
}

#ifdef _WIN32
// The copy carries the source's read-only and hidden attributes, onto a new
// file and over an existing one (the system and archive attributes go the same
// way where the file system keeps them); an existing hidden target is refused
// with 5 and keeps its content, as CopyFileA refuses it.
TEST(CopyFile, CarriesAttributesAndNeverOverwritesAHiddenFile) {
  TempFolder folder;
  const Bytes content = Pattern((std::size_t{1} << 20) + 11, 34);
  WriteBytes(folder / "A.DAT", content);
  constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  // Hidden first: Wine keeps that attribute where the file can still be written.
  ASSERT_TRUE(::SetFileAttributesA((folder / "A.DAT").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(::SetFileAttributesA((folder / "A.DAT").c_str(), kKept));
  ASSERT_EQ(::GetFileAttributesA((folder / "A.DAT").c_str()) & kKept, kKept);
  WriteBytes(folder / "OLD.DAT", Pattern(3u << 20, 35));
  const auto attributes = [&](const std::string& path) { return ::GetFileAttributesA(path.c_str()) & kKept; };
  EXPECT_EQ(CopyFile(folder / "A.DAT", folder / "NEW.DAT"), 0);
  EXPECT_EQ(CopyFile(folder / "A.DAT", folder / "OLD.DAT"), 0);
  for (const char* name : {"NEW.DAT", "OLD.DAT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(folder / name), content);
    EXPECT_EQ(attributes(folder / name), kKept);
  }
  // The read-only copy is refused as a target, as any read-only file is.
  EXPECT_EQ(CopyFile(folder / "A.DAT", folder / "NEW.DAT"), 5);

  WriteBytes(folder / "PLAIN.DAT", {7, 8});
  WriteBytes(folder / "HIDDEN.DAT", {9});
  ASSERT_TRUE(::SetFileAttributesA((folder / "HIDDEN.DAT").c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(CopyFile(folder / "PLAIN.DAT", folder / "HIDDEN.DAT"), 5);
  EXPECT_EQ(ReadBytes(folder / "HIDDEN.DAT"), Bytes{9});
  EXPECT_EQ(attributes(folder / "HIDDEN.DAT"), DWORD{FILE_ATTRIBUTE_HIDDEN});
  EXPECT_EQ(CopyFile(folder / "PLAIN.DAT", folder / "PLAIN COPY.DAT"), 0);
  EXPECT_EQ(ReadBytes(folder / "PLAIN COPY.DAT"), (Bytes{7, 8}));
  EXPECT_EQ(attributes(folder / "PLAIN COPY.DAT"), DWORD{0});
}
#endif

#ifndef _WIN32
// Pipes, sockets and devices as the source or at the target (also behind a
// link): code 5 at once. A child process runs the copy under an alarm, so that
// a copy that waits fails the test instead of holding it.
struct SpecialCase {
  const char* name;
  std::function<std::string(const TempFolder&)> source;
  std::function<std::string(const TempFolder&)> target;
};

std::string File(const TempFolder& folder) { return folder / "A.DAT"; }
std::string NewName(const TempFolder& folder) { return folder / "NEW.DAT"; }
std::string Pipe(const TempFolder& folder) {
  ::mkfifo((folder / "PIPE").c_str(), 0666);
  return folder / "PIPE";
}
std::string Socket(const TempFolder& folder) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = folder / "SOCKET";
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(s);  // the socket's entry stays in the folder
  return path;
}
std::string LinkToZeros(const TempFolder& folder) {
  std::filesystem::create_symlink("/dev/zero", folder / "ZEROS");
  return folder / "ZEROS";
}

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {};

void PrintTo(const SpecialCase& c, std::ostream* out) { *out << c.name; }

TEST_P(SpecialFiles, AreRefusedAtOnce) {
  TempFolder folder;
  WriteBytes(folder / "A.DAT", {1, 2, 3});
  const std::string from = GetParam().source(folder);
  const std::string to = GetParam().target(folder);
  EXPECT_EXIT(
      {
        ::alarm(10);
        ::_exit(CopyFile(from, to));
      },
      ::testing::ExitedWithCode(5), "");
  EXPECT_FALSE(Exists(folder / "NEW.DAT"));
  EXPECT_EQ(ReadBytes(folder / "A.DAT"), (Bytes{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFiles,
                         ::testing::Values(SpecialCase{"pipe_as_source", Pipe, NewName},
                                           SpecialCase{"pipe_at_target", File, Pipe},
                                           SpecialCase{"socket_as_source", Socket, NewName},
                                           SpecialCase{"socket_at_target", File, Socket},
                                           SpecialCase{"endless_device_as_source", LinkToZeros, NewName},
                                           SpecialCase{"device_behind_a_link_at_target", File, LinkToZeros}),
                         [](const auto& row) { return std::string(row.param.name); });

// A setuid or setgid program copied is no longer one: neither the new file nor
// an existing target keeps those bits; the other permission bits stay.
TEST(CopyFile, NeverCarriesSetuidOrSetgid) {
  TempFolder folder;
  WriteBytes(folder / "PROGRAM", {1, 2});
  ASSERT_EQ(::chmod((folder / "PROGRAM").c_str(), 06755), 0);
  WriteBytes(folder / "OLD", {3});
  ASSERT_EQ(::chmod((folder / "OLD").c_str(), 04750), 0);

  const auto permissions = [](const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
  };
  const mode_t mask = ::umask(0);
  EXPECT_EQ(CopyFile(folder / "PROGRAM", folder / "NEW"), 0);
  EXPECT_EQ(CopyFile(folder / "PROGRAM", folder / "OLD"), 0);
  ::umask(mask);
  EXPECT_EQ(permissions(folder / "NEW"), 0755u);
  EXPECT_EQ(permissions(folder / "OLD"), 0750u);
  EXPECT_EQ(ReadBytes(folder / "OLD"), (Bytes{1, 2}));
}

// Files whose size the kernel does not know (it says 0) and files on another
// file system are copied whole all the same.
TEST(CopyFile, PseudoFilesAndOtherFileSystems) {
  TempFolder folder;
  EXPECT_EQ(CopyFile("/proc/version", folder / "VERSION"), 0);
  const Bytes version = ReadBytes("/proc/version");
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(ReadBytes(folder / "VERSION"), version);

  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm here";
  const std::string other = "/dev/shm/orvex-copy-" + std::to_string(::getpid());
  const Bytes content = Pattern((std::size_t{1} << 20) + 3, 33);
  WriteBytes(folder / "A.DAT", content);
  EXPECT_EQ(CopyFile(folder / "A.DAT", other), 0);
  EXPECT_EQ(ReadBytes(other), content);
  std::filesystem::remove(other);
}
#endif

}  // namespace
}  // namespace orvex::fs

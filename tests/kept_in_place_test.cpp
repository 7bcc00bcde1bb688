// In place the data file keeps what it was: its owner and group, its mode, its
// ACL entries and its extended attributes, also when root converts an office
// user's file (a cron job over the data folder); and it gains no ACL that the
// folder would give a new file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "convert/converters.h"
#include "records/adresy.h"
#include "tests/support/converted.h"
#include "tests/support/fault_test_means.h"
#include "tests/support/temp_folder.h"

namespace orvex::convert {
namespace {

using testing::Bytes;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

// The value of an extended attribute, or "-" when the file has none of that name.
std::string Attribute(const std::string& path, const char* name) {
  char value[4096];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "-" : std::string(value, static_cast<std::size_t>(size));
}

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

struct Status {
  mode_t mode;
  uid_t owner;
  gid_t group;
};

Status StatusOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

TEST(KeptInPlace, RootKeepsAUsersOwnerModeAclAndAttributes) {
  if (::geteuid() != 0) ORVEX_CANNOT_STAGE_FAULT("only root converts another user's file");
  TempFolder data;
  const Bytes original = Pattern(3 * records::kAdresyMap.sourceSize, 7);
  const std::string file = data / "ADRESY.DAT";
  WriteBytes(file, original);
  ASSERT_EQ(::chown(file.c_str(), kUser, kGroup), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  if (!Shell("setfacl -m u:daemon:r " + file) || ::setxattr(file.c_str(), "user.x", "biuro", 5, 0) != 0)
    ORVEX_CANNOT_STAGE_FAULT("this file system keeps no ACL or extended attributes");
  const std::string acl = Attribute(file, "system.posix_acl_access");
  ASSERT_NE(acl, "-");

  ConvertAdresy("ADRESY.DAT", data.dir(), data.dir());

  EXPECT_EQ(ReadBytes(file), testing::Converted(records::kAdresyMap, original));
  for (const std::string& path : {file, file + "_210"}) {
    SCOPED_TRACE(path);
    const Status status = StatusOf(path);
    EXPECT_EQ(status.owner, kUser);
    EXPECT_EQ(status.group, kGroup);
    EXPECT_EQ(status.mode, 0640u);  // the ACL's mask widens nothing
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
    EXPECT_EQ(Attribute(path, "user.x"), "biuro");
  }
}

// A folder whose default ACL a new file would take: the result takes the
// original's (none) instead, and its mode.
TEST(KeptInPlace, TheFoldersDefaultAclIsNotTakenInPlace) {
  TempFolder data;
  const std::string file = data / "ADRESY.DAT";
  WriteBytes(file, Pattern(2 * records::kAdresyMap.sourceSize, 8));
  ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
  if (!Shell("setfacl -d -m u:daemon:rwx " + data.path())) ORVEX_CANNOT_STAGE_FAULT("this file system keeps no ACL");
  ASSERT_EQ(Attribute(file, "system.posix_acl_access"), "-");

  ConvertAdresy("ADRESY.DAT", data.dir(), data.dir());

  EXPECT_EQ(Attribute(file, "system.posix_acl_access"), "-");
  EXPECT_EQ(StatusOf(file).mode, 0604u);
}

// An office user converting the own file: what an owner may set is kept.
TEST(KeptInPlace, AnOwnerKeepsTheAclAndAttributesOfTheOwnFile) {
  if (::geteuid() != 0) ORVEX_CANNOT_STAGE_FAULT("the test gives its folder to another user");
  TempFolder data;
  const std::string file = data / "ADRESY.DAT";
  WriteBytes(file, Pattern(2 * records::kAdresyMap.sourceSize, 9));
  ASSERT_EQ(::chown(data.path().c_str(), kUser, kGroup), 0);
  ASSERT_EQ(::chown(file.c_str(), kUser, kGroup), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
  if (!Shell("setfacl -m u:daemon:r " + file) || ::setxattr(file.c_str(), "user.x", "biuro", 5, 0) != 0)
    ORVEX_CANNOT_STAGE_FAULT("this file system keeps no ACL or extended attributes");
  const std::string acl = Attribute(file, "system.posix_acl_access");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(kGroup) != 0 || ::setuid(kUser) != 0) ::_exit(2);
    try {
      ConvertAdresy("ADRESY.DAT", data.dir(), data.dir());
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
  EXPECT_EQ(Attribute(file, "user.x"), "biuro");
  EXPECT_EQ(StatusOf(file).owner, kUser);
  EXPECT_EQ(StatusOf(file).mode, StatusOf(file + "_210").mode);
}

}  // namespace
}  // namespace orvex::convert

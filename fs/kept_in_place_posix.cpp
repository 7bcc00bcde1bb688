// What an original is besides its content, given to its result on posix: the
// owner and group by fchown, the extended attributes (the ACL is one of them)
// by their names, all on the open files, before the result has a name.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "fs/io_error.h"
#include "fs/kept_in_place.h"
#include "fs/posix_codes.h"

namespace orvex::fs {
namespace {

[[noreturn]] void Fail(int err) { throw IoError(WindowsCodeOfErrno(err)); }

// The names of a file's extended attributes; none where the file system has none.
std::vector<std::string> AttributeNames(int fd) {
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP)) return {};
    if (size < 0) Fail(errno);
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // one came meanwhile
    if (got < 0) Fail(errno);
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::string name = list.c_str() + at;
      if (!name.empty()) names.push_back(name);
      at += name.size() + 1;
    }
    return names;
  }
}

std::string AttributeValue(int fd, const std::string& name) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) Fail(errno);
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) Fail(errno);
    value.resize(static_cast<std::size_t>(got));
    return value;
  }
}

// The attributes that every owner may set: the user's own and the ACL. The
// others (trusted, security) are the administrator's or the system's.
bool OwnersToSet(const std::string& name) {
  return name.rfind("user.", 0) == 0 || name.rfind("system.posix_acl_", 0) == 0;
}

}  // namespace

void KeepWhatTheOriginalWas(const RecordFile& original, RecordFile& result) {
  const int in = static_cast<int>(original.NativeHandle());
  const int out = static_cast<int>(result.NativeHandle());
  struct stat st {};
  if (::fstat(in, &st) != 0) Fail(errno);
  // The owner only root may give; the group also an owner who is in it.
  if (::fchown(out, st.st_uid, st.st_gid) != 0) (void)::fchown(out, static_cast<uid_t>(-1), st.st_gid);

  const std::vector<std::string> kept = AttributeNames(in);
  // What the new file got that the original has not: a folder's default ACL
  // made into its own, say.
  for (const std::string& name : AttributeNames(out))
    if (std::find(kept.begin(), kept.end(), name) == kept.end() && ::fremovexattr(out, name.c_str()) != 0 &&
        OwnersToSet(name) && errno != ENODATA)
      Fail(errno);
  for (const std::string& name : kept) {
    const std::string value = AttributeValue(in, name);
    if (::fsetxattr(out, name.c_str(), value.data(), value.size(), 0) == 0) continue;
    if (!OwnersToSet(name) && (errno == EPERM || errno == EACCES || errno == ENOTSUP || errno == EOPNOTSUPP)) continue;
    Fail(errno);
  }
}

}  // namespace orvex::fs

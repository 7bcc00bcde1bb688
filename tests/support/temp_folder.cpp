/*
 * Makes a uniquely named folder under the system's temporary directory, and removes it with its
 * contents when the object goes. Windows and POSIX each have their own constructor, destructor,
 * existence check, read-only marking and handle count; the byte and entry helpers below are
 * shared. Setup failures throw, so a test stops there, while the destructor's filesystem calls
 * report into an error code that is ignored.
 */
#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include "fs/windows_api.h"
#include <random>
#else
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orvex::testing {

#ifdef _WIN32

TempFolder::TempFolder() {
  char temp[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathA(sizeof temp, temp);
  // On success the length excludes the terminating null; a larger value is the buffer size needed,
  // and then `temp` holds no path.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  std::string base(temp, length);
  if (base.back() == '\\') base.pop_back();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = base + "\\orvex-test-" + std::to_string(random());
    if (::CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    // Only a name already taken is worth another random number; any other error would come back on
    // each attempt.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a temporary folder in " + base);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Take the read-only attribute away so that everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove_all(path_, ec);
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeReadOnly(const std::string& path) { ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY); }

std::size_t OpenHandles() {
  DWORD count = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &count);
  return count;
}

#else

TempFolder::TempFolder() {
  // mkdtemp overwrites the six X's in place, so the string must be writable and holds the real
  // path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "orvex-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Give write bits back so that read-only files and folders can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    ::chmod(it->path().c_str(), it->is_directory(ec) ? 0755 : 0644);
  std::filesystem::remove_all(path_, ec);
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

void MakeReadOnly(const std::string& path) { ::chmod(path.c_str(), 0444); }

std::size_t OpenHandles() {
  // The count includes the descriptor that the iteration itself holds on the directory, so compare
  // two counts rather than reading one as exact.
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

#endif

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends here, because the stream stays in its failed state through the write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Pattern(std::size_t count, std::uint32_t seed) {
  Bytes bytes(count);
  // The + 1 keeps seed 0 from starting at state 0, which the xor-shifts below could never leave.
  // Seed 0 starts at 1, which becomes 0x2001, then 0x42021, so the first byte is 0x21.
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<std::uint8_t>(x);
  }
  return bytes;
}

std::size_t EntryCount(const std::string& folder) {
  // Counts direct entries only, subfolders as one each; "." and ".." are skipped by the iterator.
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

}  // namespace orvex::testing

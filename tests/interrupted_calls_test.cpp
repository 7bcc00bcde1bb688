// Reads and writes that a signal interrupts before they did anything (EINTR)
// are made again: a conversion and a copy give the same bytes as without signals.
//
// A signal cannot be made to interrupt a read of a file on a local disk, so this
// program puts its own read, write, pread and copy_file_range in front of the C
// library's, as a preloaded library would: while `Interrupting` is alive, every
// call is first answered with EINTR and then made for real the second time.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "convert/converters.h"
#include "convert/fs.h"
#include "records/adresy.h"
#include "tests/support/converted.h"
#include "tests/support/temp_folder.h"

namespace {

bool armed = false;
bool copyRangeMissing = false;  // copy_file_range answers as on kernels without it
bool interruptedLast = false;
std::map<std::string, int> interruptions;

template <class Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// True when this call is to be answered with EINTR.
bool Interrupt(const char* name) {
  if (!armed) return false;
  interruptedLast = !interruptedLast;
  if (interruptedLast) {
    ++interruptions[name];
    errno = EINTR;
  }
  return interruptedLast;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t count) {
  static const auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
  return Interrupt("read") ? -1 : real(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  return Interrupt("write") ? -1 : real(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real = Real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  return Interrupt("pread") ? -1 : real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  static const auto real = Real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  return Interrupt("pread") ? -1 : real(fd, buffer, count, offset);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned flags) {
  static const auto real =
      Real<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
  if (armed && copyRangeMissing) {
    errno = ENOSYS;
    return -1;
  }
  return Interrupt("copy_file_range") ? -1 : real(in, inOffset, out, outOffset, count, flags);
}

}  // extern "C"

namespace orvex {
namespace {

using testing::Bytes;
using testing::Pattern;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Every interposed call is interrupted once while this lives.
struct Interrupting {
  explicit Interrupting(bool withoutCopyRange = false) {
    interruptions.clear();
    interruptedLast = false;
    copyRangeMissing = withoutCopyRange;
    armed = true;
  }
  ~Interrupting() { armed = false; }
};

TEST(InterruptedCalls, ConversionReadsAndWritesEveryBlockAgain) {
  TempFolder in, out;
  constexpr std::size_t records = 5000;  // blocks of every size, up to full ones
  const Bytes source = Pattern(records * records::kAdresySourceSize + 9, 41);
  WriteBytes(in / "A.DAT", source);
  {
    Interrupting signals;
    convert::ConvertAdresy("A.DAT", in.dir(), out.dir(), {});
  }
  EXPECT_GT(interruptions["pread"], 10);
  EXPECT_GT(interruptions["write"], 10);
  EXPECT_EQ(ReadBytes(out / "A.DAT"), testing::Converted(records::kAdresyMap, source, records));
}

TEST(InterruptedCalls, CopyGoesOnWithTheKernelsCopyOrWithReadsAndWrites) {
  TempFolder folder;
  const Bytes content = Pattern((std::size_t{3} << 20) + 5, 42);
  WriteBytes(folder / "A.DAT", content);
  {
    Interrupting signals;
    EXPECT_EQ(fs::CopyFile(folder / "A.DAT", folder / "B.DAT"), 0);
  }
  EXPECT_GT(interruptions["copy_file_range"], 0);
  EXPECT_EQ(ReadBytes(folder / "B.DAT"), content);

  {
    Interrupting signals(/*withoutCopyRange=*/true);
    EXPECT_EQ(fs::CopyFile(folder / "A.DAT", folder / "C.DAT"), 0);
  }
  EXPECT_GT(interruptions["read"], 2);
  EXPECT_GT(interruptions["write"], 2);
  EXPECT_EQ(ReadBytes(folder / "C.DAT"), content);
}

}  // namespace
}  // namespace orvex

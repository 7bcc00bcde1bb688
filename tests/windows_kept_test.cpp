// The steps by which a Windows result takes its original's security descriptor,
// attributes and creation time, through a fake of the calls: Wine keeps no
// access lists to look at, so what is written is checked call by call.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fs/windows_kept.h"

namespace orvex::fs {
namespace {

constexpr std::uint32_t kOwner = kOwnerPart, kGroup = kGroupPart, kAccess = kAccessListPart, kAudit = kAuditListPart;
constexpr int kInvalidOwner = 1307, kPrivilegeNotHeld = 1314, kAccessDenied = 5;  // the system's codes

class FakeCalls {
 public:
  bool auditReadable = true;
  bool accessListProtected = false;
  std::vector<int> writeAnswers;  // the codes of the writes in order; then 0
  std::vector<std::uint32_t> reads, writes;
  std::vector<std::uint8_t> written;
  std::optional<std::pair<std::uint32_t, std::int64_t>> basics;

  std::optional<WindowsDescriptor> ReadSecurity(std::uint32_t parts) {
    reads.push_back(parts);
    if ((parts & kAudit) != 0 && !auditReadable) return std::nullopt;
    return WindowsDescriptor{{1, 2, 3, static_cast<std::uint8_t>(parts)}, accessListProtected};
  }
  int WriteSecurity(const WindowsDescriptor& descriptor, std::uint32_t parts) {
    writes.push_back(parts);
    const int code = writes.size() <= writeAnswers.size() ? writeAnswers[writes.size() - 1] : 0;
    if (code == 0) written = descriptor.bytes;
    return code;
  }
  std::optional<std::uint32_t> Attributes() { return 0x1 | 0x2 | 0x20 | 0x2000 | 0x80000; }
  std::optional<std::int64_t> CreationTime() { return 133'000'000'000'000'000; }
  int WriteBasics(std::uint32_t attributes, std::int64_t creation) {
    basics = {attributes, creation};
    return 0;
  }
  std::optional<std::vector<std::wstring>> streams = std::vector<std::wstring>{};
  int streamAnswer = 0;
  std::vector<std::wstring> copied;
  std::optional<std::vector<std::wstring>> StreamNames() { return streams; }
  int CopyStream(const std::wstring& name) {
    EXPECT_TRUE(writes.empty()) << "a stream copied after the descriptor, which may forbid it";
    copied.push_back(name);
    return streamAnswer;
  }
};

TEST(WindowsKept, TheDescriptorIsWrittenAsReadWithLessOnlyWhereRefused) {
  const struct {
    const char* what;
    bool auditReadable;
    bool accessListProtected;
    std::vector<int> writeAnswers;
    std::vector<std::uint32_t> writes;
    int result;
  } cases[] = {
      {"an administrator: everything",
       true,
       false,
       {},
       {kOwner | kGroup | kAccess | kAudit | kUnprotectedAccessList},
       0},
      {"a protected list stays protected",
       true,
       true,
       {},
       {kOwner | kGroup | kAccess | kAudit | kProtectedAccessList},
       0},
      {"the audit list unread: the rest", false, false, {}, {kOwner | kGroup | kAccess | kUnprotectedAccessList}, 0},
      {"the audit list refused, then the owner",
       true,
       false,
       {kPrivilegeNotHeld, kInvalidOwner},
       {kOwner | kGroup | kAccess | kAudit | kUnprotectedAccessList, kOwner | kGroup | kAccess | kUnprotectedAccessList,
        kGroup | kAccess | kUnprotectedAccessList},
       0},
      {"no protection flags taken: the descriptor's own bits",
       true,
       true,
       {87},
       {kOwner | kGroup | kAccess | kAudit | kProtectedAccessList, kOwner | kGroup | kAccess | kAudit},
       0},
      {"no list can be written at all: an error, nothing else done",
       false,
       true,
       {kAccessDenied, kAccessDenied},
       {kOwner | kGroup | kAccess | kProtectedAccessList, kGroup | kAccess | kProtectedAccessList},
       kAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCalls calls;
    calls.auditReadable = c.auditReadable;
    calls.accessListProtected = c.accessListProtected;
    calls.writeAnswers = c.writeAnswers;
    EXPECT_EQ(KeepOriginalOnWindows(calls), c.result);
    EXPECT_EQ(calls.writes, c.writes);
    if (c.result == 0) {
      // The bytes read are the bytes written: never a descriptor made anew.
      EXPECT_EQ(calls.written, (std::vector<std::uint8_t>{1, 2, 3, static_cast<std::uint8_t>(calls.reads.back())}));
      // Hidden, archive and not indexed kept; read-only left to the last step
      // (TakePermissions), and the states that only the system sets left out.
      ASSERT_TRUE(calls.basics);
      EXPECT_EQ(calls.basics->first, 0x2u | 0x20u | 0x2000u);
      EXPECT_EQ(calls.basics->second, 133'000'000'000'000'000);
    } else {
      EXPECT_FALSE(calls.basics);
    }
  }
}

// The original's named streams are copied onto the result, each, before its
// descriptor; a stream that cannot be copied, or a list that cannot be read,
// ends the step with its code and nothing else is written.
TEST(WindowsKept, NamedStreamsAreCopiedFirst) {
  const std::vector<std::wstring> two = {L":Zone.Identifier:$DATA", L":notatki:$DATA"};
  const struct {
    const char* what;
    std::optional<std::vector<std::wstring>> streams;
    int streamAnswer;
    std::vector<std::wstring> copied;
    int result;
  } cases[] = {
      {"none", std::vector<std::wstring>{}, 0, {}, 0},
      {"two", two, 0, two, 0},
      {"a disk full at the first", two, 112, {two[0]}, 112},
      {"the list unread", std::nullopt, 0, {}, kAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCalls calls;
    calls.streams = c.streams;
    calls.streamAnswer = c.streamAnswer;
    EXPECT_EQ(KeepOriginalOnWindows(calls), c.result);
    EXPECT_EQ(calls.copied, c.copied);
    EXPECT_EQ(calls.writes.empty(), c.result != 0);
    EXPECT_EQ(calls.basics.has_value(), c.result == 0);
  }
}

}  // namespace
}  // namespace orvex::fs

// The steps by which a Windows file written aside takes what its original is
// (fs/kept_in_place.h), apart from the calls that make them: the backend gives
// the system's calls, a test a fake of them (Wine keeps no access lists).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex::fs {

// The parts of a security descriptor, as the system's SECURITY_INFORMATION names them.
enum SecurityPart : std::uint32_t {
  kOwnerPart = 0x1,                     // OWNER_SECURITY_INFORMATION
  kGroupPart = 0x2,                     // GROUP_SECURITY_INFORMATION
  kAccessListPart = 0x4,                // DACL_SECURITY_INFORMATION
  kAuditListPart = 0x8,                 // SACL_SECURITY_INFORMATION
  kProtectedAccessList = 0x80000000,    // PROTECTED_DACL_SECURITY_INFORMATION
  kUnprotectedAccessList = 0x20000000,  // UNPROTECTED_DACL_SECURITY_INFORMATION
};

// What the steps read of the original.
struct WindowsDescriptor {
  std::vector<std::uint8_t> bytes;   // self-relative
  bool accessListProtected = false;  // SE_DACL_PROTECTED: no entries inherited from the folder
};

// `Calls` gives:
//   std::optional<WindowsDescriptor> ReadSecurity(std::uint32_t parts)  of the original
//   int WriteSecurity(const WindowsDescriptor&, std::uint32_t parts)     onto the result: 0 or the code
//   std::optional<std::uint32_t> Attributes()                         of the original
//   std::optional<std::int64_t> CreationTime()                        of the original
//   int WriteBasics(std::uint32_t attributes, std::int64_t creation)  onto the result: 0 or the code
//   std::optional<std::vector<std::wstring>> StreamNames()            the original's named streams
//                                                                     (":NAME:$DATA"); none unread
//   int CopyStream(const std::wstring& name)                          onto the result: 0 or the code
// Gives 0 or the code of the step that failed. The named (alternate) streams
// come first, while the result is still this run's to write: the descriptor
// written next may take that right away. The original keeps its own under its
// backup name. The descriptor is written as it
// was read, never made anew from the folder's inheritance: an access list that
// was protected stays protected, inherited entries stay as they were. The owner
// takes the right to restore files and the audit list the right to manage it;
// without them the descriptor is written without those parts (the result is
// then this run's, as a new file is), never not at all.
template <class Calls>
int KeepOriginalOnWindows(Calls& calls) {
  const std::optional<std::vector<std::wstring>> streams = calls.StreamNames();
  if (!streams) return 5;  // ERROR_ACCESS_DENIED: streams unlisted are no streams to lose
  for (const std::wstring& stream : *streams)
    if (const int code = calls.CopyStream(stream); code != 0) return code;
  constexpr std::uint32_t kAll = kOwnerPart | kGroupPart | kAccessListPart | kAuditListPart;
  constexpr std::uint32_t kKept = 0x2 | 0x4 | 0x20 | 0x2000;  // hidden, system, archive, not indexed
  std::uint32_t parts = kAll;
  std::optional<WindowsDescriptor> descriptor = calls.ReadSecurity(parts);
  if (!descriptor) {
    parts &= ~std::uint32_t{kAuditListPart};
    descriptor = calls.ReadSecurity(parts);
  }
  if (!descriptor) return 5;  // ERROR_ACCESS_DENIED: the original's list unread is no list to lose
  std::uint32_t protection = descriptor->accessListProtected ? kProtectedAccessList : kUnprotectedAccessList;
  int code = calls.WriteSecurity(*descriptor, parts | protection);
  // A system that takes no protection flags with the raw descriptor reads the
  // protection from the descriptor's own control bits instead.
  if (code == 87) {  // ERROR_INVALID_PARAMETER
    protection = 0;
    code = calls.WriteSecurity(*descriptor, parts);
  }
  for (const std::uint32_t without : {std::uint32_t{kAuditListPart}, std::uint32_t{kOwnerPart}}) {
    if (code == 0 || (parts & without) == 0) continue;
    parts &= ~without;
    code = calls.WriteSecurity(*descriptor, parts | protection);
  }
  if (code != 0) return code;
  const std::optional<std::uint32_t> attributes = calls.Attributes();
  const std::optional<std::int64_t> creation = calls.CreationTime();
  if (!attributes || !creation) return 5;
  return calls.WriteBasics(*attributes & kKept, *creation);
}

}  // namespace orvex::fs

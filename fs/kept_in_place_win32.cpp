// What an original is besides its content, given to its result on Windows:
// the security descriptor as it is (GetKernelObjectSecurity and
// SetKernelObjectSecurity copy it entry for entry; the higher calls would
// rebuild the inherited entries from the folder), the attributes and the
// creation time, by the steps of windows_kept.h.
#include "fs/windows_api.h"

#include <aclapi.h>

#include "fs/io_error.h"
#include "fs/kept_in_place.h"
#include "fs/unique_handle.h"
#include "fs/windows_kept.h"

namespace orvex::fs {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

class SystemCalls {
 public:
  SystemCalls(HANDLE original, HANDLE result) : original_(original), result_(result) {}

  std::optional<WindowsDescriptor> ReadSecurity(std::uint32_t parts) {
    DWORD needed = 0;
    ::GetKernelObjectSecurity(original_, parts, nullptr, 0, &needed);
    if (needed == 0) return std::nullopt;
    WindowsDescriptor descriptor;
    descriptor.bytes.resize(needed);
    if (!::GetKernelObjectSecurity(original_, parts, descriptor.bytes.data(), needed, &needed)) return std::nullopt;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(descriptor.bytes.data(), &control, &revision))
      descriptor.accessListProtected = (control & SE_DACL_PROTECTED) != 0;
    return descriptor;
  }

  int WriteSecurity(const WindowsDescriptor& descriptor, std::uint32_t parts) {
    // The handle written aside was opened for its content; the descriptor takes
    // rights of its own, asked for on a second handle to the same open file.
    const DWORD rights = WRITE_DAC | WRITE_OWNER | ((parts & kAuditListPart) != 0 ? ACCESS_SYSTEM_SECURITY : 0);
    const UniqueHandle writer(
        ::ReOpenFile(result_, rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0));
    if (!writer.valid()) return static_cast<int>(::GetLastError());
    const BOOL written = ::SetKernelObjectSecurity(writer.get(), parts,
                                                   const_cast<std::uint8_t*>(descriptor.bytes.data()));
    return written ? 0 : static_cast<int>(::GetLastError());
  }

  std::optional<std::uint32_t> Attributes() {
    if (!Basics()) return std::nullopt;
    return basics_.FileAttributes;
  }

  std::optional<std::int64_t> CreationTime() {
    if (!Basics()) return std::nullopt;
    return basics_.CreationTime.QuadPart;
  }

  int WriteBasics(std::uint32_t attributes, std::int64_t creation) {
    FILE_BASIC_INFO info{};  // zero times stay as they are
    info.CreationTime.QuadPart = creation;
    info.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(result_, FileBasicInfo, &info, sizeof info) ? 0
                                                                                     : static_cast<int>(::GetLastError());
  }

 private:
  bool Basics() {
    if (!read_) read_ = ::GetFileInformationByHandleEx(original_, FileBasicInfo, &basics_, sizeof basics_) != 0;
    return read_;
  }

  HANDLE original_;
  HANDLE result_;
  FILE_BASIC_INFO basics_{};
  bool read_ = false;
};

}  // namespace

void KeepWhatTheOriginalWas(const RecordFile& original, RecordFile& result) {
  SystemCalls calls(AsHandle(original.NativeHandle()), AsHandle(result.NativeHandle()));
  if (const int code = KeepOriginalOnWindows(calls); code != 0) throw IoError(code);
}

}  // namespace orvex::fs

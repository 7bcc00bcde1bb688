// What an original is besides its content, given to its result on Windows:
// the security descriptor as it is (GetKernelObjectSecurity and
// SetKernelObjectSecurity copy it entry for entry; the higher calls would
// rebuild the inherited entries from the folder), the attributes and the
// creation time, and its named streams, by the steps of windows_kept.h.
#include "fs/windows_api.h"

#include <aclapi.h>

#include <optional>
#include <string>
#include <vector>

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
    const UniqueHandle writer(::ReOpenFile(result_, rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0));
    if (!writer.valid()) return static_cast<int>(::GetLastError());
    const BOOL written =
        ::SetKernelObjectSecurity(writer.get(), parts, const_cast<std::uint8_t*>(descriptor.bytes.data()));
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

  std::optional<std::vector<std::wstring>> StreamNames() {
    std::vector<std::wstring> names;
    std::vector<std::uint8_t> buffer(4096);
    while (!::GetFileInformationByHandleEx(original_, FileStreamInfo, buffer.data(),
                                           static_cast<DWORD>(buffer.size()))) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_MORE_DATA && buffer.size() < (std::size_t{1} << 24)) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      // No stream at all (an empty file), or a file system (FAT, some
      // shares) or system that keeps none: nothing to keep.
      if (code == ERROR_HANDLE_EOF || code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED ||
          code == ERROR_INVALID_FUNCTION || code == ERROR_CALL_NOT_IMPLEMENTED)
        return names;
      return std::nullopt;
    }
    for (std::size_t at = 0;;) {
      const auto* info = reinterpret_cast<const FILE_STREAM_INFO*>(buffer.data() + at);
      std::wstring name(info->StreamName, info->StreamNameLength / sizeof(wchar_t));
      if (name != L"::$DATA") names.push_back(std::move(name));  // the content itself is written already
      if (info->NextEntryOffset == 0) return names;
      at += info->NextEntryOffset;
    }
  }

  int CopyStream(const std::wstring& stream) {
    // Each stream by the final path of the open files, the original's held
    // by this run: no other file can be under that name meanwhile.
    const std::optional<std::wstring> from = FinalPath(original_), to = FinalPath(result_);
    if (!from || !to) return static_cast<int>(::GetLastError());
    const HANDLE in =
        ::CreateFileW((*from + stream).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
    const HANDLE out =
        ::CreateFileW((*to + stream).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    int code = out == INVALID_HANDLE_VALUE ? static_cast<int>(::GetLastError()) : 0;
    std::vector<char> piece(std::size_t{1} << 16);
    while (code == 0) {
      DWORD got = 0, put = 0;
      if (!::ReadFile(in, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
        code = static_cast<int>(::GetLastError());
      } else if (got == 0) {
        break;
      } else if (!::WriteFile(out, piece.data(), got, &put, nullptr)) {
        code = static_cast<int>(::GetLastError());
      } else if (put != got) {
        code = ERROR_DISK_FULL;
      }
    }
    // On the disk with the content, before the result takes its name.
    if (code == 0 && !::FlushFileBuffers(out)) code = static_cast<int>(::GetLastError());
    if (out != INVALID_HANDLE_VALUE && !::CloseHandle(out) && code == 0) code = static_cast<int>(::GetLastError());
    ::CloseHandle(in);
    return code;
  }

  int WriteBasics(std::uint32_t attributes, std::int64_t creation) {
    FILE_BASIC_INFO info{};  // zero times stay as they are
    info.CreationTime.QuadPart = creation;
    info.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(result_, FileBasicInfo, &info, sizeof info)
               ? 0
               : static_cast<int>(::GetLastError());
  }

 private:
  static std::optional<std::wstring> FinalPath(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length >= path.size()) {
      path.resize(length);
      length = ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0);
    }
    if (length == 0 || length >= path.size()) return std::nullopt;
    path.resize(length);
    return path;
  }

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

#include "fs/windows_start.h"

#include "fs/windows_api.h"

#include <sddl.h>

#include "fs/unique_handle.h"
#include "orvex_version.h"

namespace orvex::fs {

bool CodePageIsUtf8() { return ::GetACP() == CP_UTF8; }

RunningMark::RunningMark() {
  // Everyone: SYNCHRONIZE, the one right that opening it needs.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100000;;;WD)", SDDL_REVISION_1, &descriptor,
                                                              nullptr))
    descriptor = nullptr;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // Created, or opened when another program of the product holds it already.
  mutex_ =
      ::CreateMutexExW(descriptor != nullptr ? &attributes : nullptr, L"Global\\" ORVEX_RUNNING_MUTEX, 0, SYNCHRONIZE);
  if (descriptor != nullptr) ::LocalFree(descriptor);
}

RunningMark::~RunningMark() { const UniqueHandle owned(mutex_); }

}  // namespace orvex::fs

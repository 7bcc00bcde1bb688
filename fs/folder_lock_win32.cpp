// The folder lock on Windows: the lock file opened for writing, sharing reads
// only, so that no other program anywhere (the file server enforces it for
// every computer on the share) opens it for writing while it is open; reads
// are shared so that a second run can read who holds it. It is deleted by the
// system when it is closed, also when the process is killed, so the folder
// holds it only while a run holds it.
#include "fs/windows_api.h"

#include <chrono>
#include <ctime>
#include <string_view>
#include <thread>

#include "fs/file_layer.h"
#include "fs/folder_lock.h"
#include "fs/folder_lock_system.h"
#include "fs/handle_removal.h"
#include "fs/unique_handle.h"
#include "fs/windows_text.h"

namespace orvex::fs {
namespace {

class WindowsHold final : public FolderLock::State {
 public:
  WindowsHold(std::string folder, UniqueHandle handle) : folder_(std::move(folder)), handle_(std::move(handle)) {
    held = handle_.valid();
  }
  ~WindowsHold() override { LetGo(); }
  void LetGoBeforeRename() override { LetGo(); }

 private:
  void LetGo() {
    if (!handle_.valid()) return;
    RemoveAsideLeftovers(folder_);
    // Closing deletes the lock file (opened so), from the folder it is in
    // wherever that was moved; marked by its handle before, so that its name
    // goes at once where the file system allows. One that a failed close
    // leaves is held by no one, and the next run takes it as free.
    (void)MarkForRemoval(handle_.get());
    (void)handle_.Close();
    held = false;
  }

  std::string folder_;
  UniqueHandle handle_;
};

std::string FileNameOf(const std::wstring& path) { return NarrowText(path.substr(path.find_last_of(L"\\/") + 1)); }

// The holder's lines, read sharing everything; none when the file cannot be
// read (gone meanwhile, or another user's that this one may not read).
LockHolder HolderIn(const std::wstring& path) {
  for (int attempt = 0;; ++attempt) {
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) return {};
    char content[4096];
    DWORD got = 0;
    const BOOL read = ::ReadFile(file.get(), content, sizeof content, &got, nullptr);
    file = UniqueHandle();  // closed before a wait, so that its taker may delete it
    // A holder that has just taken the lock may not have written its lines yet.
    if ((read && got > 0) || attempt == 10) return ParseLockHolder(std::string(content, read ? got : 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

LockHolder ThisRun() {
  LockHolder run;
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD computerLength = MAX_COMPUTERNAME_LENGTH + 1;
  if (::GetComputerNameW(computer, &computerLength))
    run.computer = NarrowText(std::wstring_view(computer, computerLength));
  wchar_t user[257] = {};
  DWORD userLength = 257;
  if (::GetUserNameW(user, &userLength) && userLength > 0)
    run.user = NarrowText(std::wstring_view(user, userLength - 1));
  wchar_t self[MAX_PATH] = {};
  const DWORD selfLength = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  run.program = FileNameOf(std::wstring(self, selfLength)) + " (" + std::to_string(::GetCurrentProcessId()) + ")";
  run.since = static_cast<std::int64_t>(std::time(nullptr));
  return run;
}

std::shared_ptr<FolderLock::State> TakeFolderLock(const std::string& folder, LockHolder* holder) {
  const std::wstring path = WideText(JoinPath(folder, kFolderLockName));
  // A file of a run that has just let go stays for as long as another run
  // reads it (deletion pending, refused with 5): tried again for a second.
  for (int attempt = 0;; ++attempt) {
    UniqueHandle handle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (handle.valid()) {
      // The holder's lines only name this run in a "folder in use" message: a
      // lock file that cannot take them still holds the lock.
      const std::string content = LockHolderContent(ThisRun());
      DWORD put = 0;
      if (::SetEndOfFile(handle.get()))
        (void)::WriteFile(handle.get(), content.data(), static_cast<DWORD>(content.size()), &put, nullptr);
      auto hold = std::make_shared<WindowsHold>(folder, std::move(handle));
      RemoveAsideLeftovers(folder);
      return hold;
    }
    const DWORD error = ::GetLastError();
    const bool there = ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
        (error == ERROR_ACCESS_DENIED && there && attempt == 50)) {
      if (holder != nullptr) *holder = HolderIn(path);
      return nullptr;
    }
    // No file can be made here (a folder this user may not write into, a
    // read-only medium): nor can any conversion write here, which says so itself.
    if (error != ERROR_ACCESS_DENIED || !there) return std::make_shared<WindowsHold>(folder, UniqueHandle());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace orvex::fs

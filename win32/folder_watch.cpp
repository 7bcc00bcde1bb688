#include "win32/folder_watch.h"

#include <array>
#include <utility>

#include "win32/text.h"

namespace orvex::win32 {

bool FolderWatch::Start(const std::string& folder) {
  Stop();
  folder_.Reset(Valid(::CreateFileW(Wide(folder).c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)));
  if (!folder_) return false;
  stop_.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const UniqueHandle armed(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  refused_.store(false);
  {
    const std::lock_guard lock(mutex_);
    pending_ = {};
    pendingNames_.clear();
    posted_ = false;
  }
  thread_ = std::thread(&FolderWatch::Run, this, folder_.get(), stop_.get(), armed.get());
  // Every change from here on is reported: the caller reads the folder after this.
  ::WaitForSingleObject(armed.get(), INFINITE);
  if (refused_.load()) {
    Stop();
    return false;
  }
  return true;
}

void FolderWatch::Stop() {
  if (thread_.joinable()) {
    ::SetEvent(stop_.get());
    thread_.join();
  }
  folder_.Reset();
  stop_.Reset();
}

FolderWatch::Changes FolderWatch::Take() {
  const std::lock_guard lock(mutex_);
  posted_ = false;
  pendingNames_.clear();
  return std::exchange(pending_, {});
}

void FolderWatch::Post() {
  // Called with the mutex held: one message at a time is on its way.
  if (!std::exchange(posted_, true)) ::PostMessageW(window_, message_, tag_, 0);
}

void FolderWatch::Keep(const std::byte* records, DWORD bytes) {
  const std::lock_guard lock(mutex_);
  if (bytes == 0) {
    // More changes than the buffer holds: the window reads the whole folder.
    pending_.lost = true;
  }
  for (DWORD at = 0; bytes != 0 && at < bytes;) {
    const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(records + at);
    std::string name =
        Narrow(std::wstring(record->FileName, record->FileNameLength / sizeof(wchar_t)));
    if (pendingNames_.insert(name).second) pending_.names.push_back(std::move(name));
    if (record->NextEntryOffset == 0) break;
    at += record->NextEntryOffset;
  }
  Post();
}

void FolderWatch::Run(HANDLE folder, HANDLE stop, HANDLE armed) {
  // Entries created, removed or renamed, and files written (their sizes and times change).
  constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                             FILE_NOTIFY_CHANGE_LAST_WRITE;
  alignas(DWORD) std::array<std::byte, 65536> changes;
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  for (;;) {
    OVERLAPPED request{};
    request.hEvent = done.get();
    const bool asked = requestChanges(folder, changes.data(), static_cast<DWORD>(changes.size()), FALSE, kChanges,
                                      nullptr, &request, nullptr) != FALSE;
    // From the first request on, the system keeps every change for the next one.
    if (armed != nullptr) {
      // A folder that cannot be watched at all ends the watch before it began:
      // the pane is then unwatched, and nothing is posted (no reading in a loop).
      if (!asked) refused_.store(true);
      ::SetEvent(std::exchange(armed, nullptr));
      if (!asked) return;
    }
    if (!asked) break;
    const std::array<HANDLE, 2> events{stop, done.get()};
    DWORD bytes = 0;
    if (::WaitForMultipleObjects(2, events.data(), FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
      ::CancelIoEx(folder, &request);
      ::GetOverlappedResult(folder, &request, &bytes, TRUE);
      return;
    }
    if (!::GetOverlappedResult(folder, &request, &bytes, FALSE)) {
      if (::GetLastError() != ERROR_NOTIFY_ENUM_DIR) break;
      bytes = 0;  // the system lost count: the whole folder is read again
    }
    ::ResetEvent(done.get());
    Keep(changes.data(), bytes);
  }
  // The folder went away or cannot be watched any more: one last reading, and
  // the pane is unwatched from then on.
  const std::lock_guard lock(mutex_);
  pending_.ended = true;
  Post();
}

}  // namespace orvex::win32

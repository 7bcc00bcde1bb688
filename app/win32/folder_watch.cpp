#include "app/win32/folder_watch.h"

#include <array>
#include <utility>

#include "app/win32/text.h"

namespace orvex::win32 {

bool FolderWatch::Start(const std::string& folder) {
  Stop();
  folder_.Reset(Valid(::CreateFileW(Wide(folder).c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)));
  if (!folder_) return false;
  stop_.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const UniqueHandle armed(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ended_.store(false);
  posted_.store(false);
  thread_ = std::thread(&FolderWatch::Run, this, folder_.get(), stop_.get(), armed.get());
  // Every change from here on is reported: the caller reads the folder after this.
  ::WaitForSingleObject(armed.get(), INFINITE);
  return true;
}

void FolderWatch::Stop() {
  if (thread_.joinable()) {
    ::SetEvent(stop_.get());
    thread_.join();
  }
  folder_.Reset();
  stop_.Reset();
  ended_.store(true);
}

void FolderWatch::Post() {
  if (!posted_.exchange(true)) ::PostMessageW(window_, message_, tag_, 0);
}

void FolderWatch::Run(HANDLE folder, HANDLE stop, HANDLE armed) {
  // Entries created, removed or renamed, and files written (their sizes and times change).
  constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                             FILE_NOTIFY_CHANGE_LAST_WRITE;
  alignas(DWORD) std::array<std::byte, 16384> changes;
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  for (;;) {
    OVERLAPPED request{};
    request.hEvent = done.get();
    const bool asked = ::ReadDirectoryChangesW(folder, changes.data(), static_cast<DWORD>(changes.size()), FALSE,
                                               kChanges, nullptr, &request, nullptr);
    // From the first request on, the system keeps every change for the next one.
    if (armed != nullptr) ::SetEvent(std::exchange(armed, nullptr));
    if (!asked) break;
    const std::array<HANDLE, 2> events{stop, done.get()};
    DWORD bytes = 0;
    if (::WaitForMultipleObjects(2, events.data(), FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
      ::CancelIoEx(folder, &request);
      ::GetOverlappedResult(folder, &request, &bytes, TRUE);
      return;
    }
    // What changed does not matter: the window reads the folder again. No bytes
    // means more changes than the buffer holds, which the reading covers too.
    if (!::GetOverlappedResult(folder, &request, &bytes, FALSE)) break;
    Post();
  }
  // The folder went away or cannot be watched any more: one last reading.
  ended_.store(true);
  Post();
}

}  // namespace orvex::win32

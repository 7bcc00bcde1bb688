#include "fs/folder_watch.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include "fs/windows_text.h"

namespace orvex::fs {
namespace {

// An event or an open folder, closed when it goes away.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }
  HANDLE get() const { return handle_; }
  void Reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr) ::CloseHandle(handle_);
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
  }

 private:
  HANDLE handle_;
};

}  // namespace

// The folder is watched on a thread of its own; what it sees waits here, under
// the mutex, until the caller's thread takes it. Changes that come while the
// caller has been woken and not yet taken them are gathered into the same batch.
struct FolderWatch::State {
  Handle folder;
  Handle stop;
  std::thread thread;
  std::atomic<bool> refused{false};  // the first request failed
  std::mutex mutex;                  // guards what follows
  FolderChanges pending;
  std::unordered_set<std::string> pendingNames;
  bool woken = false;
};

FolderWatch::FolderWatch(std::function<void()> wake) : wake_(std::move(wake)), state_(std::make_unique<State>()) {}

FolderWatch::~FolderWatch() { Stop(); }

int FolderWatch::Descriptor() const { return -1; }

namespace {

// Called with the mutex held: one wake at a time is on its way.
void Wake(bool& woken, const std::function<void()>& wake) {
  if (!std::exchange(woken, true) && wake) wake();
}

}  // namespace

bool FolderWatch::Start(const std::string& folder) {
  Stop();
  State& state = *state_;
  state.folder.Reset(::CreateFileW(WideText(folder).c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
  if (state.folder.get() == nullptr) return false;
  state.stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const Handle armed(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  state.refused.store(false);
  {
    const std::lock_guard lock(state.mutex);
    state.pending = {};
    state.pendingNames.clear();
    state.woken = false;
  }
  state.thread = std::thread([this, folder = state.folder.get(), stop = state.stop.get(), armedEvent = armed.get()] {
    State& watched = *state_;
    HANDLE armedNow = armedEvent;
    // Entries created, removed or renamed, and files written (their sizes and times change).
    constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                               FILE_NOTIFY_CHANGE_LAST_WRITE;
    alignas(DWORD) std::array<std::byte, 65536> records;
    const Handle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    for (;;) {
      OVERLAPPED request{};
      request.hEvent = done.get();
      const bool asked = requestChanges(folder, records.data(), static_cast<DWORD>(records.size()), FALSE, kChanges,
                                        nullptr, &request, nullptr) != FALSE;
      // From the first request on, the system keeps every change for the next one.
      if (armedNow != nullptr) {
        // A folder that cannot be watched at all ends the watch before it began:
        // nothing is announced (no reading in a loop).
        if (!asked) watched.refused.store(true);
        ::SetEvent(std::exchange(armedNow, nullptr));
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
      const std::lock_guard lock(watched.mutex);
      // No record: more changes than the buffer holds.
      if (bytes == 0) watched.pending.lost = true;
      for (DWORD at = 0; bytes != 0 && at < bytes;) {
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(records.data() + at);
        std::string name = NarrowText(std::wstring(record->FileName, record->FileNameLength / sizeof(wchar_t)));
        if (watched.pendingNames.insert(name).second) watched.pending.names.push_back(std::move(name));
        if (record->NextEntryOffset == 0) break;
        at += record->NextEntryOffset;
      }
      Wake(watched.woken, wake_);
    }
    // The folder went away or cannot be watched any more: announced once more,
    // and nothing follows the folder from then on.
    const std::lock_guard lock(watched.mutex);
    watched.pending.ended = true;
    Wake(watched.woken, wake_);
  });
  // Every change from here on is reported: the caller reads the folder after this.
  ::WaitForSingleObject(armed.get(), INFINITE);
  if (state.refused.load()) {
    Stop();
    return false;
  }
  return true;
}

void FolderWatch::Stop() {
  State& state = *state_;
  if (state.thread.joinable()) {
    ::SetEvent(state.stop.get());
    state.thread.join();
  }
  state.folder.Reset();
  state.stop.Reset();
}

FolderChanges FolderWatch::Take() {
  State& state = *state_;
  const std::lock_guard lock(state.mutex);
  state.woken = false;
  state.pendingNames.clear();
  return std::exchange(state.pending, {});
}

}  // namespace orvex::fs

#include "app/folder_reads.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvex::app {

FolderRead ReadFolder(const FolderAsk& ask) {
  FolderRead read;
  read.there = !ask.folder.empty() && fs::FolderExists(ask.folder);
  if (!read.there) return read;
  read.identity = fs::IdentityOf(ask.folder);
  read.replaced = ask.known.has_value() && read.identity != ask.known;
  if (ask.watch == FolderAsk::Watch::Start || (ask.watch == FolderAsk::Watch::StartIfReplaced && read.replaced)) {
    read.watchTried = true;
    auto watch = std::make_unique<fs::FolderWatch>(ask.wake);
    if (watch->Start(ask.folder)) read.watch = std::move(watch);
  }
  if (!ask.list) return read;
  if (ask.names && !read.replaced) {
    for (const std::string& name : *ask.names) read.entries.emplace_back(name, fs::FileEntryOf(ask.folder, name));
    return read;
  }
  read.files = fs::ListFiles(ask.folder, &read.failure);
  return read;
}

void StopBeside(std::unique_ptr<fs::FolderWatch> watch) {
  if (watch) std::thread([watch = std::move(watch)] {}).detach();
}

// What the window's thread and the readings' threads share; each reading keeps
// it alive for as long as it runs, also after the pane has gone.
struct FolderReads::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  WindowThread* window = nullptr;  // none once the pane's readings went away
  std::uint64_t latest = 0;        // the reading whose answer the pane awaits
  bool pending = false;
  std::uint64_t waitingFor = 0;  // the reading whose answer the window's thread waits for now
  std::optional<FolderRead> inTime;
};

FolderReads::FolderReads(WindowThread& window, FolderReader read, std::chrono::milliseconds unavailableAfter)
    : shared_(std::make_shared<Shared>()), read_(std::move(read)), unavailableAfter_(unavailableAfter) {
  shared_->window = &window;
}

FolderReads::~FolderReads() {
  const std::lock_guard lock(shared_->mutex);
  shared_->window = nullptr;
  shared_->changed.notify_all();
}

bool FolderReads::Pending() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->pending;
}

void FolderReads::Start(FolderAsk ask, Arrived arrived, std::function<void()> slow, std::chrono::milliseconds wait) {
  std::uint64_t number = 0;
  {
    const std::lock_guard lock(shared_->mutex);
    number = ++shared_->latest;
    shared_->pending = true;
    shared_->waitingFor = wait.count() > 0 ? number : 0;
    shared_->inTime.reset();
    shared_->changed.notify_all();  // the reading it replaces is no longer awaited
  }
  std::thread([shared = shared_, number, ask = std::move(ask), read = read_, arrived] {
    FolderRead found = read(ask);
    {
      const std::lock_guard lock(shared->mutex);
      if (shared->window != nullptr && number == shared->latest) {
        if (shared->waitingFor == number) {
          shared->inTime = std::move(found);
          shared->changed.notify_all();
          return;
        }
        auto answer = std::make_shared<FolderRead>(std::move(found));
        shared->window->Post([shared, number, answer, arrived] {
          {
            const std::lock_guard hold(shared->mutex);
            if (shared->window == nullptr || number != shared->latest) {
              StopBeside(std::move(answer->watch));
              return;
            }
            shared->pending = false;
            shared->changed.notify_all();
          }
          arrived(*answer);
          StopBeside(std::move(answer->watch));  // a watch the pane did not take
        });
        return;
      }
    }
    // Dropped: a watch it started ends here, away from the window's thread.
  }).detach();
  if (wait.count() > 0) {
    std::unique_lock lock(shared_->mutex);
    const bool came = shared_->changed.wait_for(lock, wait, [&] { return shared_->inTime.has_value(); });
    shared_->waitingFor = 0;
    if (came) {
      FolderRead found = std::move(*shared_->inTime);
      shared_->inTime.reset();
      shared_->pending = false;
      shared_->changed.notify_all();
      lock.unlock();
      arrived(found);
      StopBeside(std::move(found.watch));
      return;
    }
  }
  if (!slow) return;
  // The answer is late: once it has been on its way long enough, the pane says so.
  std::thread([shared = shared_, number, after = unavailableAfter_, slow = std::move(slow)] {
    const auto answered = [](const Shared& state, std::uint64_t reading) {
      return state.window == nullptr || reading != state.latest || !state.pending;
    };
    std::unique_lock lock(shared->mutex);
    if (shared->changed.wait_for(lock, after, [&] { return answered(*shared, number); })) return;
    shared->window->Post([shared, number, slow, answered] {
      {
        const std::lock_guard hold(shared->mutex);
        if (answered(*shared, number)) return;
      }
      slow();
    });
  }).detach();
}

}  // namespace orvex::app

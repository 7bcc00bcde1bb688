#include "fs/folder_watch.h"

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <unordered_set>
#endif

namespace orvex::fs {

struct FolderWatch::State {
  int inotify = -1;
};

FolderWatch::FolderWatch(std::function<void()> wake) : wake_(std::move(wake)), state_(std::make_unique<State>()) {}

FolderWatch::~FolderWatch() { Stop(); }

int FolderWatch::Descriptor() const { return state_->inotify; }

void FolderWatch::Stop() {
#ifdef __linux__
  if (state_->inotify >= 0) ::close(state_->inotify);
#endif
  state_->inotify = -1;
}

#ifdef __linux__

bool FolderWatch::Start(const std::string& folder) {
  Stop();
  state_->inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (state_->inotify < 0) return false;
  // Entries made, removed and renamed, and files written or closed after writing
  // (their sizes and times change); the folder itself going away ends the watch.
  constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                                     IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  if (::inotify_add_watch(state_->inotify, folder.c_str(), kChanges) < 0) {
    Stop();
    return false;
  }
  return true;
}

FolderChanges FolderWatch::Take() {
  FolderChanges changes;
  if (state_->inotify < 0) return changes;
  std::unordered_set<std::string> seen;
  alignas(inotify_event) std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t length = ::read(state_->inotify, buffer.data(), buffer.size());
    if (length <= 0) {
      if (length < 0 && errno == EINTR) continue;
      break;
    }
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0) changes.lost = true;
      if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) changes.ended = true;
      if (event->len == 0) continue;
      // Each name once, in the order first seen: a file written in many blocks is looked at once.
      std::string name(event->name);
      if (seen.insert(name).second) changes.names.push_back(std::move(name));
    }
  }
  if (changes.ended) Stop();
  return changes;
}

#else

// No watch on this system: a pane is read again on F5 and when given its root again.
bool FolderWatch::Start(const std::string&) {
  Stop();
  return false;
}

FolderChanges FolderWatch::Take() { return {}; }

#endif

}  // namespace orvex::fs

/*
 * Watches one folder and hands each batch of changes to the handler in a single call. On Linux,
 * Start opens an inotify descriptor whose notifier runs ReadEvents, which empties the queue and
 * merges the names. Elsewhere Qt's watcher reports no names, only the lost flag, which asks for a
 * full reading.
 */
#include "qt/folder_watch.h"

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <unordered_set>
#endif

#include "qt/local_path.h"

namespace orvex::qt {

FolderWatch::FolderWatch(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {
#ifndef __linux__
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { handler_({{}, true, false}); });
#endif
}

FolderWatch::~FolderWatch() { Stop(); }

#ifdef __linux__

bool FolderWatch::Start(const std::string& folder) {
  Stop();
  // Non-blocking, because ReadEvents reads until nothing is left; otherwise its last read would
  // hold up the window's thread.
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) return false;
  // Entries made, removed and renamed, and files written or closed after writing
  // (their sizes and times change); the folder itself going away ends the watch.
  constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                     IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  if (::inotify_add_watch(inotify_, folder.c_str(), kChanges) < 0) {
    Stop();
    return false;
  }
  notifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &FolderWatch::ReadEvents);
  return true;
}

void FolderWatch::Stop() {
  notifier_.reset();
  if (inotify_ >= 0) ::close(inotify_);
  inotify_ = -1;
}

void FolderWatch::ReadEvents() {
  Changes changes;
  std::unordered_set<std::string> seen;
  alignas(inotify_event) std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t length = ::read(inotify_, buffer.data(), buffer.size());
    if (length <= 0) {
      // Only a read interrupted by a signal is tried again; an empty queue also gives a negative
      // length and ends the loop.
      if (length < 0 && errno == EINTR) continue;
      break;
    }
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      // Events vary in length: the header of 16 bytes and a padded name of 16 make a step of 32.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0) changes.lost = true;
      if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) changes.ended = true;
      // Events about the folder itself and an overflow carry no name, so their flags are taken
      // before this skip.
      if (event->len == 0) continue;
      // Each name once, in the order first seen: a file written in many blocks is looked at once.
      std::string name(event->name);
      if (seen.insert(name).second) changes.names.push_back(std::move(name));
    }
  }
  if (changes.ended) Stop();
  if (!changes.names.empty() || changes.lost || changes.ended) handler_(changes);
}

#else

bool FolderWatch::Start(const std::string& folder) {
  Stop();
  return watcher_.addPath(QtPath(folder));
}

void FolderWatch::Stop() {
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
}

void FolderWatch::ReadEvents() {}

#endif

}  // namespace orvex::qt

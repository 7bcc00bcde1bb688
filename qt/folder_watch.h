// Follows one folder for a file pane and tells, on the window's thread, the names
// of the entries in it that were created, removed, renamed or written. On Linux
// the system names them (inotify); elsewhere Qt's watcher tells only that the
// folder changed, and the pane reads it again.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvex::qt {

class FolderWatch : public QObject {
  Q_OBJECT

 public:
  // What the watch saw: the names of the entries that changed, whether changes
  // were lost (more than the system could keep; the whole folder is read again),
  // and whether the watch has ended (the folder was removed or moved away).
  struct Changes {
    std::vector<std::string> names;
    bool lost = false;
    bool ended = false;
  };
  using Handler = std::function<void(const Changes&)>;

  explicit FolderWatch(Handler handler, QObject* parent = nullptr);
  ~FolderWatch() override;

  // Follows `folder` in place of the one before; false when it cannot be watched.
  bool Start(const std::string& folder);
  void Stop();

 private:
  void ReadEvents();

  Handler handler_;
#ifdef __linux__
  int inotify_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
#else
  QFileSystemWatcher watcher_;
#endif
};

}  // namespace orvex::qt

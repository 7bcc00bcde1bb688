/*
 * Queues finished files written aside, flushes them in one call, then gives them their names in
 * the order they came. The caller runs MakeDurable, then PlaceNext until nothing waits, then
 * SyncFolders. Code on the same thread finds the group through a thread-local pointer, which
 * groups and pauses save and restore, so they must end in reverse order of their start.
 */
#include "fs/aside_group.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <vector>

#include "fs/io_error.h"

namespace orvex::fs {
namespace {

thread_local AsideGroup* current = nullptr;

std::string FolderOf(const std::string& path) {
  const auto last = path.find_last_of(kNameDelimiters);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

}  // namespace

AsideGroup::AsideGroup() : outer_(current) {
  static std::atomic<std::uint64_t> groups{0};
  number_ = ++groups;
  current = this;
}

AsideGroup::~AsideGroup() {
  current = outer_;
  Discard();
}

AsideGroup* AsideGroup::Current() { return current; }

AsideGroup::Paused::Paused() : paused_(current) { current = nullptr; }

AsideGroup::Paused::~Paused() { current = paused_; }

void AsideGroup::Add(std::unique_ptr<WrittenAside> aside, WrittenAside::Placing place) {
  bytes_ += aside->BytesWritten();
  ++added_;
  waiting_.push_back({std::move(aside), std::move(place)});
}

std::size_t AsideGroup::MostFiles() {
  static constexpr std::size_t kMost = 1024;
#ifdef _WIN32
  return kMost;
#else
  // A file in place and its source may both be held; the rest of the
  // process keeps a few dozen of its own.
  static const std::size_t most = [] {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMost;
    const auto open = static_cast<std::size_t>(limit.rlim_cur);
    // A soft limit of 1024 gives (1024 - 64) / 2 = 480 files. The test against 64 keeps the
    // unsigned subtraction from wrapping; small limits end at 16.
    return std::clamp<std::size_t>(open > 64 ? (open - 64) / 2 : 0, 16, kMost);
  }();
  return most;
#endif
}

// Tested after a file has joined, so the last one may carry the bytes past the bound.
bool AsideGroup::Full() const { return waiting_.size() >= MostFiles() || bytes_ >= kMostBytes; }

void AsideGroup::MakeDurable() {
  std::vector<RecordFile*> files;
  std::vector<Entry*> flushed;
  for (Entry& entry : waiting_) {
    if (entry.durable) continue;
    files.push_back(&entry.aside->file());
    flushed.push_back(&entry);
  }
  if (files.empty()) return;
  const std::vector<int> codes = FlushTogether(files);
  for (std::size_t i = 0; i < flushed.size(); ++i) {
    flushed[i]->flushCode = codes[i];
    // Set after a failed flush too: a later call flushes only files added since.
    flushed[i]->durable = true;
    if (codes[i] == 0) flushed[i]->aside->Flushed();
  }
}

void AsideGroup::PlaceNext() {
  // Needs a waiting file. It leaves the queue before anything can throw, so the next call goes on
  // with the one after it.
  Entry entry = std::move(waiting_.front());
  waiting_.pop_front();
  bytes_ -= entry.aside->BytesWritten();
  // Leaving here by a throw removes the file: its name is untouched.
  if (entry.flushCode != 0) throw IoError(entry.flushCode);
  entry.place(*entry.aside);
  placedFolders_.insert(FolderOf(entry.aside->path()));
}

int AsideGroup::SyncFolders() {
  int first = 0;
  for (const std::string& folder : placedFolders_)
    if (const int code = SyncFolder(folder); code != 0 && first == 0) first = code;
  // Cleared even after a failure, so a failed folder is not tried again unless another file is
  // placed there.
  placedFolders_.clear();
  return first;
}

void AsideGroup::Discard() {
  waiting_.clear();
  bytes_ = 0;
}

}  // namespace orvex::fs

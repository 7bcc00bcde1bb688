#include "fs/aside_group.h"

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

bool AsideGroup::Full() const { return waiting_.size() >= kMostFiles || bytes_ >= kMostBytes; }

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
    flushed[i]->durable = true;
    if (codes[i] == 0) flushed[i]->aside->Flushed();
  }
}

void AsideGroup::PlaceNext() {
  Entry entry = std::move(waiting_.front());
  waiting_.pop_front();
  bytes_ -= entry.aside->BytesWritten();
  // Leaving here by a throw removes the file: its name is untouched.
  if (entry.flushCode != 0) throw convert::IoError(entry.flushCode);
  entry.place(*entry.aside);
  placedFolders_.insert(FolderOf(entry.aside->path()));
}

int AsideGroup::SyncFolders() {
  int first = 0;
  for (const std::string& folder : placedFolders_)
    if (const int code = SyncFolder(folder); code != 0 && first == 0) first = code;
  placedFolders_.clear();
  return first;
}

void AsideGroup::Discard() {
  waiting_.clear();
  bytes_ = 0;
}

}  // namespace orvex::fs

#include "fs/written_aside.h"

#include <atomic>

#include "fs/aside_group.h"
#include "fs/io_error.h"

#ifdef _WIN32
#include "fs/windows_api.h"
#else
#include <unistd.h>
#endif

namespace orvex::fs {
namespace {

std::string FolderOf(const std::string& path) {
  const auto last = path.find_last_of(kNameDelimiters);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

unsigned long ProcessNumber() {
#ifdef _WIN32
  return ::GetCurrentProcessId();
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

// The file's own name: the prefix, this process and a number of this run,
// so that two runs writing into one folder never pick one name.
RecordFile CreateUniquelyNamed(const std::string& folder, std::string& path) {
  static std::atomic<unsigned long> next{0};
  constexpr int kAttempts = 100;
  for (int attempt = 1;; ++attempt) {
    path = folder + kAsidePrefix + std::to_string(ProcessNumber()) + "-" + std::to_string(next++);
    try {
      return RecordFile::CreateAside(path);
    } catch (const IoError& error) {
      // A name left by an earlier run of a process with the same number.
      if (error.code() != kErrorAlreadyExists || attempt == kAttempts) throw;
    }
  }
}

}  // namespace

WrittenAside::WrittenAside(const std::string& targetPath, bool freeName) {
  const std::string folder = FolderOf(targetPath);
  if (freeName)
    if (auto unnamed = RecordFile::CreateUnnamed(folder)) {
      file_ = std::move(*unnamed);
      path_ = folder;
      unnamed_ = true;
      return;
    }
  file_ = CreateUniquelyNamed(folder, path_);
}

WrittenAside::~WrittenAside() {
  if (placed_) return;
  // A file with no name goes with its handle. A named one is removed by its
  // handle where the system can: its folder may have been moved meanwhile.
  if (unnamed_)
    file_ = RecordFile();
  else
    RemoveOpenAside(file_, path_);
}

void WrittenAside::Written(std::int64_t bytes) {
  // Steps of 8 MiB: large enough for the disk to write in long runs, small
  // enough that the wait for the step before takes a few milliseconds.
  constexpr std::int64_t kStep = std::int64_t{8} << 20;
  written_ = bytes;
  if (bytes - startedTo_ < kStep) return;
  file_.WriteBack(settledTo_, startedTo_, bytes - startedTo_);
  settledTo_ = startedTo_;
  startedTo_ = bytes;
}

void WrittenAside::PutInPlace(std::unique_ptr<WrittenAside> aside, Placing place) {
  if (AsideGroup* group = AsideGroup::Current()) {
    // A big file's last part starts on its way to the disk now, while the
    // next files are written; small files go with their group's one flush
    // (a start per file costs more than that flush saves).
    if (aside->startedTo_ > 0) aside->file_.WriteBack(aside->settledTo_, aside->startedTo_, 0);
    aside->grouped_ = true;  // its folder is synced once for the group
    group->Add(std::move(aside), std::move(place));
    return;
  }
  place(*aside);
}

void WrittenAside::Finish() {
  if (finished_) return;
  if (!flushed_) file_.Flush();
  index_ = file_.Index();
  // Windows: held open until it has its name, so that a file left without
  // one is removed by its handle. Elsewhere closed before its rename: a file
  // system that tells a write's failure only at the close (NFS) tells it
  // before the name is given.
#ifndef _WIN32
  file_.Close();
#endif
  finished_ = true;
}

void WrittenAside::Placed() {
  placed_ = true;
  // On the disk since its flush: the close has nothing left to tell.
  file_ = RecordFile();
}

void WrittenAside::Replace(const std::string& targetPath) {
  Finish();
  const int code = ReplaceName(path_, targetPath);
  if (code != 0 && !RenamedAnyway(targetPath)) throw IoError(code, targetPath);
  Placed();
  Synced();
}

void WrittenAside::Place(const std::string& freeName) {
  if (unnamed_) {
    // On the disk first, then its one name; closed once named.
    if (!flushed_) file_.Flush();
    const int code = NameUnnamed(file_, freeName);
    if (code == kErrorAlreadyExists) throw TargetTaken();
    if (code != 0) throw IoError(code);
    placed_ = true;
    file_.Close();
    finished_ = true;
    Synced();
    return;
  }
  Finish();
  const int code = Rename(path_, freeName);
  if (code == kErrorAlreadyExists) throw TargetTaken();
  if (code != 0 && !RenamedAnyway(freeName)) throw IoError(code, freeName);
  Placed();
  Synced();
}

void WrittenAside::Synced() const {
  if (grouped_) return;
  if (const int code = SyncFolder(FolderOf(path_)); code != 0) throw NotDurable(code);
}

bool WrittenAside::RenamedAnyway(const std::string& name) const {
  // The name is in the file's own folder, on its volume: the number tells.
  return index_ && !EntryExists(path_) && IndexOf(name) == index_;
}

}  // namespace orvex::fs

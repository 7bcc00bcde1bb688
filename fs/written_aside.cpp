#include "fs/written_aside.h"

#include <atomic>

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
    } catch (const convert::IoError& error) {
      // A name left by an earlier run of a process with the same number.
      if (error.code() != convert::kErrorAlreadyExists || attempt == kAttempts) throw;
    }
  }
}

}  // namespace

WrittenAside::WrittenAside(const std::string& targetPath) {
  const std::string folder = FolderOf(targetPath);
  file_ = CreateUniquelyNamed(folder, path_);
}

WrittenAside::~WrittenAside() {
  if (placed_) return;
  file_ = RecordFile();  // closed first: Windows removes no open file
  RemoveAside(path_);
}

void WrittenAside::Finish() {
  file_.Flush();
  index_ = file_.Index();
  file_.Close();
}

void WrittenAside::Replace(const std::string& targetPath) {
  Finish();
  const int code = ReplaceName(path_, targetPath);
  if (code != 0 && !RenamedAnyway(targetPath)) throw convert::IoError(code);
  placed_ = true;
  Synced();
}

void WrittenAside::Place(const std::string& freeName) {
  Finish();
  const int code = Rename(path_, freeName);
  if (code == convert::kErrorAlreadyExists) throw convert::TargetTaken();
  if (code != 0 && !RenamedAnyway(freeName)) throw convert::IoError(code);
  placed_ = true;
  Synced();
}

void WrittenAside::Synced() const {
  if (const int code = SyncFolder(FolderOf(path_)); code != 0) throw convert::NotDurable(code);
}

bool WrittenAside::RenamedAnyway(const std::string& name) const {
  // The name is in the file's own folder, on its volume: the number tells.
  return index_ && !EntryExists(path_) && IndexOf(name) == index_;
}

}  // namespace orvex::fs

// A file written aside: the new content of a name is written into a file of
// its own in the same folder, under a name that nothing takes for data, and
// given the name with one rename only once it is whole and on the disk. Until
// then the name holds what it held; a failure, a stop or an exception on the
// way removes the file, and the folder is as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fs/file_layer.h"

namespace orvex::fs {

class WrittenAside {
 public:
  // Creates the file in the folder of `targetPath` (what killed runs left
  // there is removed by the folder's lock, fs/folder_lock.h). Throws
  // IoError with the system's code.
  // `freeName`: the file is for a name found free (Place() only); where the
  // file system can, it is written with no name at all until it takes that
  // one (RecordFile::CreateUnnamed).
  explicit WrittenAside(const std::string& targetPath, bool freeName = false);
  // Removes the file unless it was given a name.
  ~WrittenAside();
  WrittenAside(const WrittenAside&) = delete;
  WrittenAside& operator=(const WrittenAside&) = delete;

  RecordFile& file() { return file_; }
  // The file's path; for a file with no name, its folder.
  const std::string& path() const { return path_; }

  // The file now holds `bytes` bytes: every few MiB the new ones are started
  // on their way to the disk, and the ones started before are waited for, so
  // that the last flush of a big file is short and a stop comes at once.
  void Written(std::int64_t bytes);
  std::int64_t BytesWritten() const { return written_; }
  // The last step, that gives the file its name (Replace, Place, the in-place
  // step), made once the file is whole and on the disk: at once, or, while a
  // group of files gathers on this thread (AsideGroup), when the group is put
  // in place, after one flush for all of them.
  using Placing = std::function<void(WrittenAside&)>;
  static void PutInPlace(std::unique_ptr<WrittenAside> aside, Placing place);

  // Writes the file to the disk and, except on Windows, closes it; the number
  // it had is kept to tell whether a rename reported as failed happened all
  // the same. On Windows the file stays open until it has its name (then it
  // is closed) or is removed by its handle.
  void Finish();
  // The file is on the disk already (its group was flushed): Finish() only keeps its number.
  void Flushed() { flushed_ = true; }
  // Finish(), then `targetPath` replaced by the file in one rename: the name
  // holds its old file until the new one is whole. The folder is synced then,
  // so the name survives a power failure (NotDurable when it cannot be).
  void Replace(const std::string& targetPath);
  // Finish(), then the file takes `freeName` only while no entry has it: a file
  // that came there meanwhile is kept as it is, and TargetTaken (183) is
  // thrown. The folder is synced as by Replace().
  void Place(const std::string& freeName);
  // The folder's entries written to the disk; NotDurable when they cannot be.
  // A file of a group leaves that to the group, which syncs each folder once.
  void Synced() const;
  // After Finish(): a rename of the caller's (from path()) failed with `code`.
  // True when the file is under `name` all the same (a network file system
  // that repeats a lost request), false when it is still here.
  bool RenamedAnyway(const std::string& name) const;
  // The file now has a name of the caller's giving: nothing is left to
  // remove, and it is closed.
  void Placed();

 private:
  std::string path_;
  RecordFile file_;
  std::optional<std::uint64_t> index_;  // the file's number, kept by Finish()
  bool placed_ = false;
  bool flushed_ = false;
  bool finished_ = false;
  bool grouped_ = false;
  bool unnamed_ = false;
  std::int64_t written_ = 0;
  std::int64_t startedTo_ = 0;  // the bytes on their way to the disk
  std::int64_t settledTo_ = 0;  // the bytes waited for
};

}  // namespace orvex::fs

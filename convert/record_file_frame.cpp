#include "convert/record_file_frame.h"

#include <memory>
#include <optional>

#include "convert/conversion_paths.h"
#include "convert/file_backup_name.h"
#include "convert/in_place_replace.h"
#include "convert/record_blocks.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"
#include "fs/kept_in_place.h"
#include "fs/written_aside.h"

namespace orvex::convert {

// The file layer's errors (fs/io_error.h), as the conversion raises them.
using fs::IoError;
using fs::kErrorAccessDenied;
using fs::kErrorReadBeyondEnd;
using fs::SourceShorter;
namespace {

// The in-place step's calls on the system's files. The backup is made from
// the file that was read: a link to the open file where the system gives one,
// else a link by name that counts only when it leads to that file; on Windows
// the file itself, renamed by its handle.
class SystemNames {
 public:
  SystemNames(const fs::WrittenAside& aside, const fs::RecordFile& source, std::optional<fs::FileId> read)
      : aside_(aside), source_(source), read_(read) {}
  std::string BackupPathFor(const std::string& original) { return convert::BackupPathFor(original); }
  std::string MoveToBackup(const std::string& original) {
    return convert::MoveToBackup(original, [&](const std::string& backup) { return RenameFileRead(original, backup); });
  }
  int RenameFileRead(const std::string& from, const std::string& to) { return fs::RenameOpenFile(source_, from, to); }
  int LinkName(const std::string& original, const std::string& link) {
    return fs::LinkOpenFile(source_, original, link);
  }
  // Where the system gives no identity, nothing tells: the name is taken for the file.
  bool IsFileRead(const std::string& name) { return !read_ || fs::IdentityOf(name) == read_; }
  int ReplaceName(const std::string& from, const std::string& to) {
    return read_ ? fs::ReplaceFileRead(from, to, *read_) : fs::ReplaceName(from, to);
  }
  int Rename(const std::string& from, const std::string& to) { return fs::Rename(from, to); }
  int RemoveFile(const std::string& path) { return fs::RemoveFile(path); }
  bool RenamedAnyway(const std::string&, const std::string& name) { return aside_.RenamedAnyway(name); }

 private:
  const fs::WrittenAside& aside_;
  const fs::RecordFile& source_;
  std::optional<fs::FileId> read_;
};

// The source as the conversion reads it: up to the size it had when its
// reading began, whatever another program adds to it meanwhile.
class SourceAtStart {
 public:
  SourceAtStart(fs::RecordFile& file, std::int64_t size) : file_(file), size_(size) {}
  std::int64_t Size() const { return size_; }
  std::size_t ReadBlockAt(std::int64_t offset, std::span<std::uint8_t> block) {
    return file_.ReadBlockAt(offset, block);
  }
  // A source found shorter than at the start was cut under the reader.
  void CheckNotShorter() const {
    if (const std::int64_t now = file_.Size(); now < size_) throw SourceShorter(size_, now);
  }

 private:
  fs::RecordFile& file_;
  std::int64_t size_;
};

// A name the result may not replace: a folder, or a file that no program may
// write over (read-only) or that is no file (a pipe, a socket, a device).
void RefuseUnwritableTarget(const std::string& target) {
  if (fs::FolderExists(target) || fs::IsSpecialFile(target) || fs::IsReadOnly(target))
    throw IoError(kErrorAccessDenied, target);
}

}  // namespace

void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                       const records::FieldMap& map, RecordBuilder build, const ProgressHook& progress,
                       const CutHook& cuts, fs::TargetName target) {
  const ConversionPaths paths = PlanConversion(fileName, sourceDir, targetDir, target);
  // In place the original must be renamable; asked before its own read handle
  // (which shares no deletion) is open and before any name changes.
  if (paths.inPlace)
    if (const auto refusal = fs::RenameRefusal(paths.source)) throw IoError(*refusal, paths.source);
  // What a kill between the backup link and the replace left: a second name of
  // the file, no backup. Removed before the file is open (Windows removes no
  // name of a file held open without delete sharing).
  if (paths.inPlace)
    if (const auto file = fs::IdentityOf(paths.source)) RemoveSecondNamesAsBackups(paths.source, *file);
  fs::RecordFile source = paths.inPlace ? fs::RecordFile::OpenForReadingToRename(paths.source)
                                        : fs::RecordFile::OpenForReading(paths.source);
  // What the source is at the start, asked once: its size and permissions,
  // and in place its identity (the backup is made only from the file read).
  const fs::RecordFile::Facts atStart = source.FactsNow(paths.inPlace);
  const std::optional<fs::FileId> read = atStart.identity;
  // One look at the target's name: where nothing is there, it is no folder,
  // special file or read-only file either (under Wine every look at a missing
  // name reads the whole folder), and a name free now is taken only while it
  // stays free.
  const std::optional<fs::Permissions> existing =
      paths.inPlace || target == fs::TargetName::Free ? std::nullopt : fs::PermissionsOf(paths.target);
  if (existing) RefuseUnwritableTarget(paths.target);

  // From here on any failure or exception (a stop from the progress hook among
  // them) removes the file written aside: both folders stay as they were.
  auto aside = std::make_unique<fs::WrittenAside>(paths.target, !paths.inPlace && !existing);
  fs::WrittenAside& written = *aside;
  SourceAtStart reading(source, atStart.size);
  // The result goes to the disk as it is written: its own flush, or its
  // group's, waits for a few MiB at most.
  const auto recordsDone = [&](std::int64_t sourceBytes) {
    written.Written(sourceBytes / static_cast<std::int64_t>(map.sourceSize) *
                    static_cast<std::int64_t>(map.targetSize));
    if (progress) progress(sourceBytes);
  };
  try {
    ConvertRecords(reading, written.file(), map, build, recordsDone, kBlockBytes, cuts);
  } catch (const IoError& error) {
    if (error.code() == kErrorReadBeyondEnd) reading.CheckNotShorter();
    throw;
  }
  reading.CheckNotShorter();
  // The result keeps the permissions of the file whose name it takes; a new
  // name gets the source's less the umask, as `cp` gives them.
  // In place it keeps what the original is besides: owner, ACL, attributes.
  if (paths.inPlace) fs::KeepWhatTheOriginalWas(source, written.file());
  const std::optional<fs::Permissions> replaced = paths.inPlace ? atStart.permissions : existing;
  written.file().TakePermissions(replaced ? *replaced : atStart.permissions, replaced.has_value());
  if (!paths.inPlace) {
    source.Close();
    // A file that another program made at a free name meanwhile is kept (TargetTaken).
    fs::WrittenAside::PutInPlace(std::move(aside), [target = paths.target, free = !existing](fs::WrittenAside& file) {
      if (free)
        file.Place(target);
      else
        file.Replace(target);
    });
    return;
  }
  // Kept open until the result takes its name (with its group, in a batch):
  // the backup is a link to it, or on Windows the file renamed by its handle.
  auto held = std::make_shared<fs::RecordFile>(std::move(source));
  fs::WrittenAside::PutInPlace(std::move(aside), [held, read, original = paths.source](fs::WrittenAside& file) {
    file.Finish();
    SystemNames names(file, *held, read);
    ReplaceKeepingBackup(names, file.path(), original);
    file.Placed();
    file.Synced();
  });
}

}  // namespace orvex::convert

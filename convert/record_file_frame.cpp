#include "convert/record_file_frame.h"

#include <optional>

#include "convert/backup_name.h"
#include "convert/conversion_paths.h"
#include "convert/in_place_replace.h"
#include "convert/record_blocks.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"
#include "fs/kept_in_place.h"
#include "fs/written_aside.h"

namespace orvex::convert {
namespace {

// The in-place step's calls on the system's files. The backup is made from
// the file that was read: a link to the open file where the system gives one,
// else a link by name that counts only when it leads to that file.
class SystemNames {
 public:
  SystemNames(const fs::WrittenAside& aside, const fs::RecordFile& source, std::optional<fs::FileId> read)
      : aside_(aside), source_(source), read_(read) {}
  std::string BackupPathFor(const std::string& original) { return convert::BackupPathFor(original); }
  std::string MoveToBackup(const std::string& original) { return convert::MoveToBackup(original); }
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
  explicit SourceAtStart(fs::RecordFile& file) : file_(file), size_(file.Size()) {}
  std::int64_t Size() const { return size_; }
  std::size_t ReadBlockAt(std::int64_t offset, std::span<std::uint8_t> block) { return file_.ReadBlockAt(offset, block); }
  // A source found shorter than at the start was cut under the reader.
  void CheckNotShorter() const {
    if (const std::int64_t now = file_.Size(); now < size_) throw SourceShorter(size_, now);
  }

 private:
  fs::RecordFile& file_;
  std::int64_t size_;
};

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of(fs::kNameDelimiters) + 1); }

// A name the result may not replace: a folder, or a file that no program may
// write over (read-only) or that is no file (a pipe, a socket, a device).
void RefuseUnwritableTarget(const std::string& target) {
  if (fs::FolderExists(target) || fs::IsSpecialFile(target) || fs::IsReadOnly(target))
    throw IoError(kErrorAccessDenied);
}

}  // namespace

void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir,
                       const std::string& targetDir, const records::FieldMap& map,
                       RecordBuilder build, const ProgressHook& progress, const CutHook& cuts) {
  const ConversionPaths paths = PlanConversion(fileName, sourceDir, targetDir);
  // In place the original must be renamable; asked before its own read handle
  // (which shares no deletion) is open and before any name changes.
  if (paths.inPlace)
    if (const int code = fs::RenameRefusedFor(paths.source); code != 0) throw IoError(code);
  // What a kill between the backup link and the replace left: a second name of
  // the file, no backup. Removed before the file is open (Windows removes no
  // name of a file held open without delete sharing).
  if (paths.inPlace)
    if (const auto file = fs::IdentityOf(paths.source)) RemoveSecondNamesAsBackups(paths.source, *file);
  fs::RecordFile source = fs::RecordFile::OpenForReading(paths.source);
  const std::optional<fs::FileId> read = source.Identity();
  if (!paths.inPlace) RefuseUnwritableTarget(paths.target);
  // A target's name free now is taken only while it stays free.
  const bool targetFree = !paths.inPlace && !fs::EntryExists(paths.target);

  // From here on any failure or exception (a stop from the progress hook among
  // them) removes the file written aside: both folders stay as they were.
  fs::WrittenAside aside(paths.target);
  SourceAtStart reading(source);
  try {
    ConvertRecords(reading, aside.file(), map, build, progress, kBlockBytes, cuts);
  } catch (const IoError& error) {
    if (error.code() == kErrorReadBeyondEnd) reading.CheckNotShorter();
    throw;
  }
  reading.CheckNotShorter();
  // The result keeps the permissions of the file whose name it takes; a new
  // name gets the source's less the umask, as `cp` gives them.
  // In place it keeps what the original is besides: owner, ACL, attributes.
  if (paths.inPlace) fs::KeepWhatTheOriginalWas(source, aside.file());
  const auto replaced = paths.inPlace ? source.FilePermissions() : fs::PermissionsOf(paths.target);
  aside.file().TakePermissions(replaced ? *replaced : source.FilePermissions(), replaced.has_value());
  if (!paths.inPlace) {
    source.Close();
    if (targetFree)
      aside.Place(paths.target);
    else
      aside.Replace(paths.target);
    return;
  }
  // Kept open where the system allows it: the backup is a link to it.
  if (!fs::kOpenFilesRenamable) source.Close();
  aside.Finish();
  SystemNames names(aside, source, read);
  ReplaceKeepingBackup(names, aside.path(), paths.source);
  aside.Placed();
  if (const int code = fs::SyncFolder(FolderOf(paths.source)); code != 0) throw NotDurable(code);
}

}  // namespace orvex::convert

#include "convert/record_file_frame.h"

#include <memory>
#include <optional>

#include "convert/backup_name.h"
#include "convert/conversion_paths.h"
#include "convert/in_place_replace.h"
#include "convert/record_blocks.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"
#include "fs/written_aside.h"

namespace orvex::convert {
namespace {

// The in-place step's calls on the system's files.
class SystemNames {
 public:
  explicit SystemNames(const fs::WrittenAside& aside) : aside_(aside) {}
  std::string BackupPathFor(const std::string& original) { return convert::BackupPathFor(original); }
  std::string MoveToBackup(const std::string& original) { return convert::MoveToBackup(original); }
  int LinkName(const std::string& existing, const std::string& link) { return fs::LinkName(existing, link); }
  int ReplaceName(const std::string& from, const std::string& to) { return fs::ReplaceName(from, to); }
  int Rename(const std::string& from, const std::string& to) { return fs::Rename(from, to); }
  int RemoveFile(const std::string& path) { return fs::RemoveFile(path); }
  bool RenamedAnyway(const std::string&, const std::string& name) { return aside_.RenamedAnyway(name); }

 private:
  const fs::WrittenAside& aside_;
};

// A name the result may not replace: a folder, or a file that no program may
// write over (read-only) or that is no file (a pipe, a socket, a device).
void RefuseUnwritableTarget(const std::string& target) {
  if (fs::FolderExists(target) || fs::IsSpecialFile(target) || fs::IsReadOnly(target))
    throw IoError(kErrorAccessDenied);
}

}  // namespace

void ConvertRecordFile(const std::string& fileName, const std::string& sourceDir,
                       const std::string& targetDir, const records::FieldMap& map,
                       RecordBuilder build, const ProgressHook& progress) {
  const ConversionPaths paths = PlanConversion(fileName, sourceDir, targetDir);
  // In place the original must be renamable; asked before its own read handle
  // (which shares no deletion) is open and before any name changes.
  if (paths.inPlace)
    if (const int code = fs::RenameRefusedFor(paths.source); code != 0) throw IoError(code);
  fs::RecordFile source = fs::RecordFile::OpenForReading(paths.source);
  // One look at the target's name: where nothing is there, it is no folder,
  // special file or read-only file either (under Wine every look at a missing
  // name reads the whole folder).
  const std::optional<fs::Permissions> existing =
      paths.inPlace ? std::nullopt : fs::PermissionsOf(paths.target);
  if (existing) RefuseUnwritableTarget(paths.target);

  // From here on any failure or exception (a stop from the progress hook among
  // them) removes the file written aside: both folders stay as they were.
  auto aside = std::make_unique<fs::WrittenAside>(paths.target);
  fs::WrittenAside& written = *aside;
  // The result goes to the disk as it is written: its own flush, or its
  // group's, waits for a few MiB at most.
  const auto recordsDone = [&](std::int64_t sourceBytes) {
    written.Written(sourceBytes / static_cast<std::int64_t>(map.sourceSize) * static_cast<std::int64_t>(map.targetSize));
    if (progress) progress(sourceBytes);
  };
  ConvertRecords(source, written.file(), map, build, recordsDone);
  // The result keeps the permissions of the file whose name it takes; a new
  // name gets the source's less the umask, as `cp` gives them.
  const auto replaced = paths.inPlace ? source.FilePermissions() : existing;
  written.file().TakePermissions(replaced ? *replaced : source.FilePermissions(), replaced.has_value());
  source.Close();  // Windows renames no file held open without delete sharing
  if (!paths.inPlace) {
    // A name found free is taken only while it is still free: a file that
    // another program made there meanwhile is kept, and 183 tells the caller.
    fs::WrittenAside::PutInPlace(std::move(aside), [target = paths.target, free = !existing](fs::WrittenAside& file) {
      if (free)
        file.Place(target);
      else
        file.Replace(target);
    });
    return;
  }
  fs::WrittenAside::PutInPlace(std::move(aside), [original = paths.source](fs::WrittenAside& file) {
    file.Finish();
    SystemNames names(file);
    ReplaceKeepingBackup(names, file.path(), original);
    file.Placed();
  });
}

}  // namespace orvex::convert

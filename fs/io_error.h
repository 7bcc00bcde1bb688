// The one error of the file layer and the conversion: a Windows error code, its
// text, and the path of the file that the failed call named (empty where the
// call worked on an open file or the path is the caller's to tell).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace orvex::fs {

// Codes that the converters raise besides the system's own.
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorSharingViolation = 32;
inline constexpr int kErrorReadBeyondEnd = 100;  // a read delivered less than one record
inline constexpr int kErrorDiskFull = 101;       // a write stored less than one record
inline constexpr int kErrorAlreadyExists = 183;
inline constexpr int kErrorFilenameTooLong = 206;

// "File not found", "Disk full", ..., or "I/O error <code>" for any other code.
std::string IoErrorText(int code);

// Appends a full stop when the text's last character sorts after '.', as the
// standard error box shows an error.
std::string WithFullStop(std::string text);

class IoError : public std::runtime_error {
 public:
  explicit IoError(int code, std::string path = {})
      : std::runtime_error(IoErrorText(code)), code_(code), path_(std::move(path)) {}
  int code() const noexcept { return code_; }
  const std::string& path() const noexcept { return path_; }

 private:
  int code_;
  std::string path_;
};

// The source came out shorter than it was when its reading began (another
// program cut it): its result is never put in place.
class SourceShorter : public IoError {
 public:
  SourceShorter(std::int64_t atStart, std::int64_t now) : IoError(kErrorReadBeyondEnd), atStart_(atStart), now_(now) {}
  std::int64_t AtStart() const { return atStart_; }
  std::int64_t Now() const { return now_; }

 private:
  std::int64_t atStart_, now_;
};

// In place: the name no longer leads to the file that was read (another
// program put another file there). Nothing was changed.
class NameChanged : public IoError {
 public:
  NameChanged() : IoError(kErrorAlreadyExists) {}
};

// Into another folder: a file came at the target's free name while the result
// was written. It is kept; the result was not put in place.
class TargetTaken : public IoError {
 public:
  TargetTaken() : IoError(kErrorAlreadyExists) {}
};

// A failed step whose undo failed too: the names are not as they were. What
// each holds: `Left::SecondName`, the file's name holds its original and
// `backup` is a second name of it; `Left::OriginalInBackup`, the original is
// under `backup` and its own name holds no result of this run.
class NotPutBack : public IoError {
 public:
  enum class Left { SecondName, OriginalInBackup };
  NotPutBack(int code, Left left, std::string backup) : IoError(code), left_(left), backup_(std::move(backup)) {}
  Left What() const { return left_; }
  const std::string& Backup() const { return backup_; }

 private:
  Left left_;
  std::string backup_;
};

// The result is in place but the system did not confirm its name on the disk
// (the folder's sync failed).
class NotDurable : public IoError {
 public:
  explicit NotDurable(int code) : IoError(code) {}
};

}  // namespace orvex::fs

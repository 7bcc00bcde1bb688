// The input/output error of the converters: a Windows error code and its text.
#pragma once

#include <stdexcept>
#include <string>

namespace orvex::convert {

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
  explicit IoError(int code) : std::runtime_error(IoErrorText(code)), code_(code) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

}  // namespace orvex::convert

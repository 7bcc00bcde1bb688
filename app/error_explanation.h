// One more line after an input/output error's text, for the errors that the
// user can put right: a file held open by another program (on an office
// server, often ORVEX on another computer). Other errors get none.
#pragma once

#include <string>

#include "fs/io_error.h"

namespace orvex::app {

// The line for an error of `code` about the file at `path`; empty for a code
// that needs none.
std::string ErrorExplanation(int code, const std::string& path);

// An error's text, with its full stop, then the explanation line when it has one.
std::string ExplainedErrorText(const std::string& text, int code, const std::string& path);

// An input/output error of a file whose text carries the explanation line; the
// code stays the system's.
class ExplainedIoError : public convert::IoError {
 public:
  ExplainedIoError(const convert::IoError& error, const std::string& path)
      : IoError(error.code()), text_(ExplainedErrorText(error.what(), error.code(), path)) {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

}  // namespace orvex::app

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

// An input/output error of a file whose text carries the explanation line (of
// its code, or of what the conversion found: a source cut short, another file
// at the name), and what became of the file when that is not "unchanged"; the
// code stays the system's.
class ExplainedIoError : public fs::IoError {
 public:
  ExplainedIoError(const fs::IoError& error, const std::string& path);
  const char* what() const noexcept override { return text_.c_str(); }
  // "oryginał jest teraz w pliku ADRESY.DAT_210"; empty when the file is unchanged.
  const std::string& Fate() const { return fate_; }

 private:
  std::string text_, fate_;
};

}  // namespace orvex::app

#include "app/error_explanation.h"

#include "app/messages.h"

namespace orvex::app {

namespace {
constexpr int kErrorLockViolation = 33;  // a part of the file locked by another program
}  // namespace

std::string ErrorExplanation(int code, const std::string& path) {
  if (code == convert::kErrorSharingViolation || code == kErrorLockViolation) return messages::HeldOpenElsewhere(path);
  return {};
}

std::string ExplainedErrorText(const std::string& text, int code, const std::string& path) {
  const std::string line = ErrorExplanation(code, path);
  return line.empty() ? text : convert::WithFullStop(text) + "\r" + line;
}

}  // namespace orvex::app

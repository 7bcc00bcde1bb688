/*
 * Adds to an input/output error's text a line on what the user can do or what was found changed,
 * and works out what became of the file. ExplainedIoError copies only the code and path into its
 * base, so the error's own type is lost afterwards; FoundChanged and FateOf therefore read it by
 * dynamic_cast during construction.
 */
#include "app/error_explanation.h"

#include "app/messages.h"
#include "fs/file_layer.h"

namespace orvex::app {

namespace {
constexpr int kErrorLockViolation = 33;  // a part of the file locked by another program
}  // namespace

std::string ErrorExplanation(int code, const std::string& path) {
  if (code == fs::kErrorSharingViolation || code == kErrorLockViolation) return messages::HeldOpenElsewhere(path);
  return {};
}

namespace {

// Without a delimiter find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
// name.
std::string NameIn(const std::string& path) { return path.substr(path.find_last_of(fs::kNameDelimiters) + 1); }

// The line of what a conversion found changed under it; empty for a system error.
std::string FoundChanged(const fs::IoError& error, const std::string& path) {
  // The error's type is asked before its code, so a changed source gets its own line whatever code
  // it carries.
  if (const auto* shorter = dynamic_cast<const fs::SourceShorter*>(&error))
    return messages::SourceShorter(path, shorter->AtStart(), shorter->Now());
  if (dynamic_cast<const fs::NameChanged*>(&error) != nullptr) return messages::NameChanged(path);
  return ErrorExplanation(error.code(), path);
}

std::string FateOf(const fs::IoError& error, const std::string& path) {
  if (const auto* left = dynamic_cast<const fs::NotPutBack*>(&error))
    return left->What() == fs::NotPutBack::Left::SecondName
               ? messages::BackupIsSecondName(NameIn(path), NameIn(left->Backup()))
               : messages::OriginalInBackup(NameIn(path), NameIn(left->Backup()));
  if (dynamic_cast<const fs::NotDurable*>(&error) != nullptr) return messages::NotConfirmedOnDisk(NameIn(path));
  return {};
}

}  // namespace

ExplainedIoError::ExplainedIoError(const fs::IoError& error, const std::string& path)
    : IoError(error.code(), error.path()), fate_(FateOf(error, path)) {
  const std::string line = FoundChanged(error, path);
  // With no line to add, the text stays exactly as it came, without a full stop being put on.
  text_ = line.empty() ? error.what() : fs::WithFullStop(error.what()) + "\r" + line;
}

std::string ExplainedErrorText(const std::string& text, int code, const std::string& path) {
  const std::string line = ErrorExplanation(code, path);
  return line.empty() ? text : fs::WithFullStop(text) + "\r" + line;
}

}  // namespace orvex::app

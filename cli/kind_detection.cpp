#include "cli/kind_detection.h"

#include <ostream>

#include "app/batch.h"
#include "cli/cli_messages.h"
#include "fs/file_layer.h"

namespace orvex::cli {

std::string FittingKindsText(std::int64_t size) {
  if (size == 0) return messages::kFitsEveryKind;
  const std::vector<const app::KindInfo*> fitting = app::KindsFittingSize(size);
  if (fitting.empty()) return messages::kFitsNoKind;
  std::string text;
  for (const app::KindInfo* kind : fitting) {
    if (!text.empty()) text += ", ";
    text += std::string(kind->name) + " (" +
            messages::Records(size / static_cast<std::int64_t>(kind->sourceRecordSize)) + ")";
  }
  return text;
}

void PrintDetectedKinds(const std::vector<std::string>& paths, std::ostream& out) {
  for (const std::string& path : paths) {
    if (fs::IsSpecialFile(path)) {
      out << path << ": " << messages::kNotARegularFile << '\n';
      continue;
    }
    const std::int64_t size = app::GetFileSize64(path);
    out << path << ": " << messages::Bytes(size) << ": " << FittingKindsText(size) << '\n';
  }
}

std::optional<app::TConversionKind> KindsBySize::operator()(const std::string& sourcePath) {
  special_ = fs::IsSpecialFile(sourcePath);
  size_ = app::GetFileSize64(sourcePath);
  chosen_ = special_ ? std::nullopt : app::KindBySize(size_);
  return chosen_;
}

std::string KindsBySize::Reason() const {
  // Checked before the batch began, the file was there: it went while the batch ran.
  if (special_) return messages::kNotARegularFile;
  if (size_ < 0) return messages::kFileGone;
  const bool several = app::KindsFittingSize(size_).size() > 1;
  return messages::Bytes(size_) + " " + (several ? std::string(messages::kFitsSeveralKinds) + ": " : "") +
         FittingKindsText(size_);
}

}  // namespace orvex::cli

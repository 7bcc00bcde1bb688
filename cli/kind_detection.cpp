#include "cli/kind_detection.h"

#include <array>
#include <ostream>

#include "app/batch.h"
#include "app/cut_list.h"
#include "app/text_cuts.h"
#include "cli/cli_messages.h"
#include "cli/tsv_field.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"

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

EntryKind EntryKindAt(const std::string& path) {
  if (fs::IsSpecialFile(path)) return EntryKind::Special;
  // A link whose end cannot be found leads nowhere.
  if (fs::IsLink(path) && fs::RealPath(path) == path) return EntryKind::DanglingLink;
  return EntryKind::File;
}

namespace {

constexpr std::array<const char*, 3> kEntryWords = {"file", "special", "dangling-link"};

// How many texts the conversion of the file's kind would cut: none when its
// size tells no one kind, or when it cannot be read.
std::optional<std::int64_t> CutTexts(const std::string& path, EntryKind entry, std::int64_t size) {
  const std::optional<app::TConversionKind> kind = entry == EntryKind::File ? app::KindBySize(size) : std::nullopt;
  if (!kind || *kind == app::ckCopy) return std::nullopt;
  try {
    return app::TextCutsInFile(path, *kind);
  } catch (const convert::IoError&) {
    return std::nullopt;
  }
}

void PrintText(const std::string& path, EntryKind entry, std::int64_t size, std::optional<std::int64_t> cuts,
               std::ostream& out) {
  out << path << ": ";
  switch (entry) {
    case EntryKind::Special: out << messages::kNotARegularFile; break;
    case EntryKind::DanglingLink: out << messages::kDanglingLink; break;
    case EntryKind::File: out << messages::Bytes(size) << ": " << FittingKindsText(size); break;
  }
  if (cuts.value_or(0) > 0) out << " (" << app::TextsWillBeCut(*cuts) << ")";
  out << '\n';
}

// The kinds with a size check (every kind but the copy).
std::vector<const app::KindInfo*> RecordKinds() {
  std::vector<const app::KindInfo*> kinds;
  for (const app::KindInfo& kind : app::Kinds())
    if (kind.sourceRecordSize != 0) kinds.push_back(&kind);
  return kinds;
}

std::string FittingWords(std::int64_t size, const char* separator) {
  std::string words;
  for (const app::KindInfo* kind : app::KindsFittingSize(size))
    words += (words.empty() ? "" : separator) + std::string(kind->name);
  return words;
}

void PrintTsv(const std::string& path, EntryKind entry, std::int64_t size, std::optional<std::int64_t> cuts,
              std::ostream& out) {
  out << TsvField(path) << '\t' << kEntryWords[static_cast<std::size_t>(entry)] << '\t';
  const bool file = entry == EntryKind::File;
  if (file) out << size;
  for (const app::KindInfo* kind : RecordKinds()) {
    out << '\t';
    if (file) out << size / static_cast<std::int64_t>(kind->sourceRecordSize);
  }
  out << '\t' << (file ? FittingWords(size, ",") : "") << '\t' << (cuts ? std::to_string(*cuts) : "") << '\n';
}

// A JSON string: quotes, backslashes and control characters escaped; the
// rest of the name's bytes as they are (UTF-8).
std::string JsonString(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      quoted += std::string("\\") + c;
    else if (byte < 0x20 || byte == 0x7F)
      quoted += std::string("\\u00") + kHex[byte >> 4] + kHex[byte & 0xF];
    else
      quoted += c;
  }
  return quoted + "\"";
}

void PrintJson(const std::string& path, EntryKind entry, std::int64_t size, std::optional<std::int64_t> cuts,
               bool first, std::ostream& out) {
  out << (first ? "[\n" : ",\n") << "  {\"name\": " << JsonString(path) << ", \"entry\": \""
      << kEntryWords[static_cast<std::size_t>(entry)] << '"';
  if (entry == EntryKind::File) {
    out << ", \"size\": " << size << ", \"records\": {";
    bool firstKind = true;
    for (const app::KindInfo* kind : RecordKinds()) {
      out << (firstKind ? "" : ", ") << '"' << kind->name << "\": " << size / static_cast<std::int64_t>(kind->sourceRecordSize);
      firstKind = false;
    }
    const std::string fitting = FittingWords(size, "\", \"");
    out << "}, \"fits\": [" << (fitting.empty() ? "" : "\"" + fitting + "\"") << "]";
    out << ", \"cut_texts\": " << (cuts ? std::to_string(*cuts) : "null");
  }
  out << '}';
}

}  // namespace

bool PrintDetectedKinds(const std::vector<std::string>& paths, std::ostream& out, DetectFormat format) {
  if (format == DetectFormat::Tsv) {
    out << "name\tentry\tsize";
    for (const app::KindInfo* kind : RecordKinds()) out << '\t' << kind->name;
    out << "\tfits\tcut_texts\n";
  }
  bool first = true;
  for (const std::string& path : paths) {
    const EntryKind entry = EntryKindAt(path);
    const std::int64_t size = entry == EntryKind::File ? app::GetFileSize64(path) : 0;
    const std::optional<std::int64_t> cuts = CutTexts(path, entry, size);
    switch (format) {
      case DetectFormat::Text: PrintText(path, entry, size, cuts, out); break;
      case DetectFormat::Tsv: PrintTsv(path, entry, size, cuts, out); break;
      case DetectFormat::Json: PrintJson(path, entry, size, cuts, first, out); break;
    }
    first = false;
    // A closed pipe or a full disk ends the listing: nobody reads the rest.
    if (!out) return false;
  }
  if (format == DetectFormat::Json) out << (first ? "[]\n" : "\n]\n");
  out.flush();
  return static_cast<bool>(out);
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

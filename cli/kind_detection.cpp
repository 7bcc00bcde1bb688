#include "cli/kind_detection.h"

#include <array>
#include <ostream>

#include "app/batch.h"
#include "app/cut_list.h"
#include "app/text_cuts.h"
#include "cli/cli_messages.h"
#include "cli/json_name.h"
#include "cli/tsv_field.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"

namespace orvex::cli {

std::string FittingKindsText(std::int64_t size) {
  // Answered first, so an empty file gets its own wording and not a list of kinds with 0 records
  // each.
  if (size == 0) return messages::kFitsEveryKind;
  const std::vector<const app::KindInfo*> fitting = app::KindsFittingSize(size);
  if (fitting.empty()) return messages::kFitsNoKind;
  std::string text;
  for (const app::KindInfo* kind : fitting) {
    if (!text.empty()) text += ", ";
    // A 600-byte file under a kind of 200-byte records is told as 3 records. The division needs a
    // nonzero record size in each kind that KindsFittingSize returns.
    text += std::string(kind->name) + " (" +
            messages::Records(size / static_cast<std::int64_t>(kind->sourceRecordSize)) + ")";
  }
  return text;
}

EntryKind EntryKindAt(const std::string& path) {
  const fs::EntryLook entry = fs::LookAtEntry(path);
  if (entry.special) return EntryKind::Special;
  // A link whose end cannot be found leads nowhere.
  if (entry.link && fs::RealPath(path) == path) return EntryKind::DanglingLink;
  return EntryKind::File;
}

namespace {

// Indexed by the numeric value of EntryKind, so the order here must follow the enum's. The words
// are part of the TSV and JSON output that scripts read.
constexpr std::array<const char*, 3> kEntryWords = {"file", "special", "dangling-link"};

// How many texts the conversion of the file's kind would cut: none when its
// size tells no one kind, or when it cannot be read.
std::optional<std::int64_t> CutTexts(const std::string& path, EntryKind entry, std::int64_t size) {
  const std::optional<app::TConversionKind> kind = entry == EntryKind::File ? app::KindBySize(size) : std::nullopt;
  if (!kind || *kind == app::ckCopy) return std::nullopt;
  try {
    return app::TextCutsInFile(path, *kind);
  } catch (const fs::IoError&) {
    return std::nullopt;
  }
}

// One named entry as --detect tells it.
struct DetectedFile {
  std::string path;  // as given
  EntryKind entry;
  std::int64_t size;                 // 0 unless a file
  std::optional<std::int64_t> cuts;  // texts its kind's conversion would cut; none: no one kind
  bool IsFile() const { return entry == EntryKind::File; }
};

void PrintText(const DetectedFile& file, std::ostream& out) {
  out << ShownText(file.path) << ": ";
  switch (file.entry) {
    case EntryKind::Special: out << messages::kNotARegularFile; break;
    case EntryKind::DanglingLink: out << messages::kDanglingLink; break;
    case EntryKind::File: out << messages::Bytes(file.size) << ": " << FittingKindsText(file.size); break;
  }
  if (file.cuts.value_or(0) > 0) out << " (" << app::TextsWillBeCut(*file.cuts) << ")";
  out << '\n';
}

// The kinds with a size check (every kind but the copy).
std::vector<const app::KindInfo*> RecordKinds() {
  std::vector<const app::KindInfo*> kinds;
  for (const app::KindInfo& kind : app::Kinds())
    if (kind.sourceRecordSize != 0) kinds.push_back(&kind);
  return kinds;
}

std::int64_t WholeRecords(const DetectedFile& file, const app::KindInfo& kind) {
  return file.size / static_cast<std::int64_t>(kind.sourceRecordSize);
}

// The kinds that fit, each as `open` + name + `close`, between `separator`s.
std::string FittingWords(const DetectedFile& file, const char* open, const char* close, const char* separator) {
  std::string words;
  for (const app::KindInfo* kind : app::KindsFittingSize(file.size))
    words += (words.empty() ? "" : separator) + std::string(open) + kind->name + close;
  return words;
}

// One field of --detect's tab-separated lines and JSON objects, in their order:
// its name (the JSON key), and its value in each form. A field that an entry
// has none of is empty in TSV and null in JSON, so that every line has every
// field and every object every key.
struct DetectColumn {
  const char* key;
  // The TSV heading: the key where none is given; no TSV value: JSON only.
  std::string (*tsvHeading)();
  std::string (*tsv)(const DetectedFile&);
  std::string (*json)(const DetectedFile&);
};

constexpr DetectColumn kColumns[] = {
    {"name", nullptr, [](const DetectedFile& f) { return TsvField(f.path); },
     [](const DetectedFile& f) { return JsonNameOf(f.path).quoted; }},
    {"name_encoding", nullptr, nullptr, [](const DetectedFile& f) { return JsonString(JsonNameOf(f.path).encoding); }},
    {"entry", nullptr,
     [](const DetectedFile& f) { return std::string(kEntryWords[static_cast<std::size_t>(f.entry)]); },
     [](const DetectedFile& f) { return JsonString(kEntryWords[static_cast<std::size_t>(f.entry)]); }},
    {"size", nullptr, [](const DetectedFile& f) { return f.IsFile() ? std::to_string(f.size) : ""; },
     [](const DetectedFile& f) { return f.IsFile() ? std::to_string(f.size) : "null"; }},
    {"records",
     [] {
       std::string heading;
       for (const app::KindInfo* kind : RecordKinds())
         heading += (heading.empty() ? "" : "\t") + std::string(kind->name);
       return heading;
     },
     [](const DetectedFile& f) {
       std::string fields;
       const char* separator = "";
       for (const app::KindInfo* kind : RecordKinds()) {
         fields += separator + (f.IsFile() ? std::to_string(WholeRecords(f, *kind)) : "");
         separator = "\t";
       }
       return fields;
     },
     [](const DetectedFile& f) {
       if (!f.IsFile()) return std::string("null");
       std::string object;
       for (const app::KindInfo* kind : RecordKinds())
         object +=
             (object.empty() ? "{" : ", ") + JsonString(kind->name) + ": " + std::to_string(WholeRecords(f, *kind));
       return object + "}";
     }},
    {"fits", nullptr, [](const DetectedFile& f) { return f.IsFile() ? FittingWords(f, "", "", ",") : ""; },
     [](const DetectedFile& f) { return f.IsFile() ? "[" + FittingWords(f, "\"", "\"", ", ") + "]" : "null"; }},
    {"cut_texts", nullptr, [](const DetectedFile& f) { return f.cuts ? std::to_string(*f.cuts) : ""; },
     [](const DetectedFile& f) { return f.cuts ? std::to_string(*f.cuts) : "null"; }},
};

void PrintTsvHeading(std::ostream& out) {
  bool first = true;
  for (const DetectColumn& column : kColumns) {
    if (column.tsv == nullptr) continue;
    out << (first ? "" : "\t") << (column.tsvHeading != nullptr ? column.tsvHeading() : column.key);
    first = false;
  }
  out << '\n';
}

void PrintTsv(const DetectedFile& file, std::ostream& out) {
  bool first = true;
  for (const DetectColumn& column : kColumns) {
    if (column.tsv == nullptr) continue;
    out << (first ? "" : "\t") << column.tsv(file);
    first = false;
  }
  out << '\n';
}

void PrintJson(const DetectedFile& file, bool first, std::ostream& out) {
  out << (first ? "[\n  {" : ",\n  {");
  for (const DetectColumn& column : kColumns)
    out << (&column == kColumns ? "" : ", ") << JsonString(column.key) << ": " << column.json(file);
  out << '}';
}

}  // namespace

bool PrintDetectedKinds(const std::vector<std::string>& paths, std::ostream& out, DetectFormat format) {
  if (format == DetectFormat::Tsv) PrintTsvHeading(out);
  bool first = true;
  for (const std::string& path : paths) {
    const EntryKind entry = EntryKindAt(path);
    const std::int64_t size = entry == EntryKind::File ? app::GetFileSize64(path) : 0;
    const DetectedFile file{path, entry, size, CutTexts(path, entry, size)};
    switch (format) {
      case DetectFormat::Text: PrintText(file, out); break;
      case DetectFormat::Tsv: PrintTsv(file, out); break;
      case DetectFormat::Json: PrintJson(file, first, out); break;
    }
    first = false;
    // A closed pipe or a full disk ends the listing: nobody reads the rest.
    if (!out) return false;
  }
  if (format == DetectFormat::Json) out << (first ? "[]\n" : "\n]\n");
  out.flush();
  return static_cast<bool>(out);
}

// Each call overwrites the state that Reason reads, so Reason speaks of the latest file only.
// RunBatch passes this object by std::ref for that: a copy would keep the state to itself.
std::optional<app::TConversionKind> KindsBySize::operator()(const std::string& sourcePath) {
  special_ = fs::IsSpecialFile(sourcePath);
  size_ = app::GetFileSize64(sourcePath);
  // A special file gets no kind, whatever size was reported for it.
  chosen_ = special_ ? std::nullopt : app::KindBySize(size_);
  return chosen_;
}

std::string KindsBySize::Reason() const {
  // Checked before the batch began, the file was there: it went while the batch ran.
  if (special_) return messages::kNotARegularFile;
  // A negative size means that none could be read, so it must be caught before the size is put
  // into words or divided.
  if (size_ < 0) return messages::kFileGone;
  // No kind is chosen when none fits or when several do. If kinds of 200 and 300-byte records both
  // fit 600 bytes, the reason lists them with 3 and 2 records.
  const bool several = app::KindsFittingSize(size_).size() > 1;
  return messages::Bytes(size_) + " " + (several ? std::string(messages::kFitsSeveralKinds) + ": " : "") +
         FittingKindsText(size_);
}

}  // namespace orvex::cli

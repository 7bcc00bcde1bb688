#include "cli/batch_summary.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/cut_list.h"
#include "cli/cli_messages.h"
#include "cli/tsv_field.h"
#include "fs/file_layer.h"

namespace orvex::cli {
namespace {

// Polish for the terminal; plain words, the same in every language, for scripts.
struct StatusWords {
  const char* polish;
  const char* plural;  // in the line of counts
  const char* script;
};
// The rows must follow the order of SummaryStatus, since its value is the index: Failed is 2 and
// gives "błąd". A new status needs a row here and a larger count array in Print.
constexpr std::array<StatusWords, 4> kWords = {{
    {"gotowe", "gotowe", "done"},
    {"pominięto", "pominięte", "skipped"},
    {"błąd", "błędy", "failed"},
    {"nie ruszono", "nieruszone", "untouched"},
}};

const StatusWords& WordsOf(SummaryStatus status) { return kWords[static_cast<std::size_t>(status)]; }

// An entry's first byte: its status, counted from one of these (a named file's
// entry keeps the file's place in the list of files named, not its path).
constexpr char kStatus = '0';
constexpr char kNamedStatus = 'a';

}  // namespace

void BatchSummaryLines::Add(const SummaryEntry& entry) { Pack(entry, entry.path, false); }

void BatchSummaryLines::AddNamed(std::size_t index, const SummaryEntry& entry) {
  Pack(entry, std::to_string(index), true);
}

void BatchSummaryLines::Pack(const SummaryEntry& entry, const std::string& path, bool named) {
  if (entry.status == SummaryStatus::Skipped || (entry.status == SummaryStatus::NotTouched && !entry.asIntended))
    someSkipped_ = true;
  if (entry.status == SummaryStatus::Failed) someFailed_ = true;
  if (!shown_) return;
  if (!order_.empty()) order_.push_back(packed_.size());  // after the entries put in order
  ++entries_;
  if (!named) ++pathsKept_;
  packed_.push_back(static_cast<char>((named ? kNamedStatus : kStatus) + static_cast<int>(entry.status)));
  packed_.push_back(entry.asIntended ? '1' : '0');
  for (const std::string* field : {&path, &entry.kind, &entry.reason}) {
    packed_.insert(packed_.end(), field->begin(), field->end());
    packed_.push_back('\0');
  }
}

bool BatchSummaryLines::NamedAt(std::size_t at) const { return packed_[at] >= kNamedStatus; }

std::size_t BatchSummaryLines::FieldEnd(std::size_t at) const {
  return static_cast<std::size_t>(std::find(packed_.begin() + static_cast<std::ptrdiff_t>(at), packed_.end(), '\0') -
                                  packed_.begin());
}

std::string BatchSummaryLines::Text(std::size_t begin, std::size_t end) const {
  return std::string(packed_.begin() + static_cast<std::ptrdiff_t>(begin),
                     packed_.begin() + static_cast<std::ptrdiff_t>(end));
}

template <typename Each>
void BatchSummaryLines::ForEach(const Each& each) const {
  // The entry that starts at `at`, and where the next one starts.
  const auto entryAt = [this](std::size_t& at) {
    const auto field = [&] {
      const std::size_t end = FieldEnd(at);
      std::string text = Text(at, end);
      at = end + 1;
      return text;
    };
    const bool named = NamedAt(at);
    SummaryEntry e{static_cast<SummaryStatus>(packed_[at] - (named ? kNamedStatus : kStatus)), "", "", "",
                   packed_[at + 1] == '1'};
    at += 2;
    e.path = field();
    if (named) e.path = named_->At(std::stoul(e.path));
    e.kind = field();
    e.reason = field();
    return e;
  };
  if (order_.empty())
    for (std::size_t at = 0; at < packed_.size();) each(entryAt(at));
  for (std::size_t start : order_) each(entryAt(start));
}

void BatchSummaryLines::InOrderOf() {
  // The named files' keys by their hashes, each with its place (from 1), for
  // the entries that keep their paths: such an entry's place is the first of
  // the places of its hash whose path has its key. An entry of a named file
  // has its place.
  using Hashed = std::pair<std::size_t, std::size_t>;
  std::vector<Hashed> places;
  const std::size_t count = named_ == nullptr || pathsKept_ == 0 ? 0 : named_->Size();
  places.reserve(count);
  const std::hash<std::string> hash;
  for (std::size_t i = 0; i < count; ++i) places.emplace_back(hash(fs::NameKey(std::string(named_->At(i)))), i + 1);
  std::sort(places.begin(), places.end());
  const auto placeOf = [&](const std::string& key) -> std::size_t {
    const std::size_t keyHash = hash(key);
    auto same = std::lower_bound(places.begin(), places.end(), Hashed{keyHash, 0});
    for (; same != places.end() && same->first == keyHash; ++same)
      if (fs::NameKey(std::string(named_->At(same->second - 1))) == key) return same->second;
    return 0;
  };
  // Each entry's place among the paths and where it starts in `packed_`,
  // sorted: the entries are then visited in that order, never copied or
  // unpacked all at once. Entries of one place keep the order they came in.
  std::vector<Hashed> placed;
  placed.reserve(entries_);
  for (std::size_t at = 0; at < packed_.size();) {
    const std::size_t pathEnd = FieldEnd(at + 2);
    const std::string path = Text(at + 2, pathEnd);
    placed.emplace_back(NamedAt(at) ? std::stoul(path) + 1 : placeOf(fs::NameKey(path)), at);
    at = FieldEnd(FieldEnd(pathEnd + 1) + 1) + 1;
  }
  std::vector<Hashed>().swap(places);
  std::sort(placed.begin(), placed.end());
  order_.clear();
  order_.reserve(placed.size());
  for (const Hashed& p : placed) order_.push_back(p.second);
}

void BatchSummaryLines::Print(std::ostream& err) const {
  std::array<int, 4> counts{};
  ForEach([&](const SummaryEntry& e) {
    ++counts[static_cast<std::size_t>(e.status)];
    err << WordsOf(e.status).polish;
    if (!e.kind.empty()) err << " (" << e.kind << ")";
    err << ": " << ShownText(e.path);
    if (!e.reason.empty()) err << ": " << ShownText(e.reason);
    err << '\n';
  });
  err << messages::kProgram << ":";
  for (std::size_t i = 0; i < kWords.size(); ++i) err << (i == 0 ? " " : ", ") << kWords[i].plural << " " << counts[i];
  err << '\n';
  if (cutTexts_ > 0)
    err << messages::kProgram << ": " << messages::kCutTexts << app::TextsInFiles(cutTexts_, cutFiles_) << '\n';
}

void BatchSummaryLines::PrintTsv(std::ostream& out) const {
  out << "status\tpath\tkind\treason\n";
  ForEach([&](const SummaryEntry& e) {
    out << WordsOf(e.status).script << '\t' << TsvField(e.path) << '\t' << e.kind << '\t' << TsvField(e.reason) << '\n';
  });
}

}  // namespace orvex::cli

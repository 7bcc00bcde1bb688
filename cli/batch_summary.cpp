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
constexpr std::array<StatusWords, 4> kWords = {{
    {"gotowe", "gotowe", "done"},
    {"pominięto", "pominięte", "skipped"},
    {"błąd", "błędy", "failed"},
    {"nie ruszono", "nieruszone", "untouched"},
}};

const StatusWords& WordsOf(SummaryStatus status) { return kWords[static_cast<std::size_t>(status)]; }

}  // namespace

void BatchSummaryLines::Add(const SummaryEntry& entry) {
  if (entry.status == SummaryStatus::Skipped || (entry.status == SummaryStatus::NotTouched && !entry.asIntended))
    someSkipped_ = true;
  if (entry.status == SummaryStatus::Failed) someFailed_ = true;
  packed_ += static_cast<char>('0' + static_cast<int>(entry.status));
  packed_ += entry.asIntended ? '1' : '0';
  for (const std::string* field : {&entry.path, &entry.kind, &entry.reason}) {
    packed_ += *field;
    packed_ += '\0';
  }
}

template <typename Each>
void BatchSummaryLines::ForEach(const Each& each) const {
  std::size_t at = 0;
  const auto field = [&] {
    const std::size_t end = packed_.find('\0', at);
    std::string text = packed_.substr(at, end - at);
    at = end + 1;
    return text;
  };
  while (at < packed_.size()) {
    SummaryEntry e{static_cast<SummaryStatus>(packed_[at] - '0'), "", "", "", packed_[at + 1] == '1'};
    at += 2;
    e.path = field();
    e.kind = field();
    e.reason = field();
    each(e);
  }
}

void BatchSummaryLines::InOrderOf(std::size_t count, const std::function<std::string(std::size_t)>& pathAt) {
  // The paths' keys by their hashes, each with its place (from 1): an entry's
  // place is the first of the places of its hash whose path has its key.
  using Hashed = std::pair<std::size_t, std::size_t>;
  std::vector<Hashed> places;
  places.reserve(count);
  const std::hash<std::string> hash;
  for (std::size_t i = 0; i < count; ++i) places.emplace_back(hash(fs::NameKey(pathAt(i))), i + 1);
  std::sort(places.begin(), places.end());
  const auto placeOf = [&](const std::string& key) -> std::size_t {
    const std::size_t keyHash = hash(key);
    auto same = std::lower_bound(places.begin(), places.end(), Hashed{keyHash, 0});
    for (; same != places.end() && same->first == keyHash; ++same)
      if (fs::NameKey(pathAt(same->second - 1)) == key) return same->second;
    return 0;
  };
  // Each entry's place among the paths and its bytes in `packed_`: the entries
  // are sorted as such triples and copied once, never unpacked all at once.
  struct Placed {
    std::size_t position;  // 0: a path not among them, first
    std::size_t start;
    std::size_t size;
  };
  std::vector<Placed> placed;
  for (std::size_t at = 0; at < packed_.size();) {
    const std::size_t pathEnd = packed_.find('\0', at + 2);
    const std::size_t position = placeOf(fs::NameKey(packed_.substr(at + 2, pathEnd - at - 2)));
    const std::size_t end = packed_.find('\0', packed_.find('\0', pathEnd + 1) + 1) + 1;
    placed.push_back({position, at, end - at});
    at = end;
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& one, const Placed& other) { return one.position < other.position; });
  std::string inOrder;
  inOrder.reserve(packed_.size());
  for (const Placed& p : placed) inOrder.append(packed_, p.start, p.size);
  packed_ = std::move(inOrder);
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

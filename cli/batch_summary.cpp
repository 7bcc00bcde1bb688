#include "cli/batch_summary.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <unordered_map>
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

void BatchSummaryLines::InOrderOf(const std::vector<std::string>& paths) {
  std::unordered_map<std::string, std::size_t> positions;
  for (const std::string& path : paths) positions.try_emplace(fs::NameKey(path), positions.size() + 1);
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
    const auto found = positions.find(fs::NameKey(packed_.substr(at + 2, pathEnd - at - 2)));
    const std::size_t end = packed_.find('\0', packed_.find('\0', pathEnd + 1) + 1) + 1;
    placed.push_back({found == positions.end() ? std::size_t{0} : found->second, at, end - at});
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

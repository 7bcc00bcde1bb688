#include "cli/batch_summary.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <unordered_map>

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

void BatchSummaryLines::InOrderOf(const std::vector<std::string>& paths) {
  std::unordered_map<std::string, std::size_t> positions;
  for (const std::string& path : paths) positions.try_emplace(fs::NameKey(path), positions.size() + 1);
  const auto positionOf = [&positions](const SummaryEntry& entry) {
    const auto found = positions.find(fs::NameKey(entry.path));
    return found == positions.end() ? std::size_t{0} : found->second;
  };
  std::stable_sort(entries_.begin(), entries_.end(), [&](const SummaryEntry& one, const SummaryEntry& other) {
    return positionOf(one) < positionOf(other);
  });
}

bool BatchSummaryLines::SomeSkipped() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const SummaryEntry& e) {
    return e.status == SummaryStatus::Skipped || (e.status == SummaryStatus::NotTouched && !e.asIntended);
  });
}

bool BatchSummaryLines::SomeFailed() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const SummaryEntry& e) { return e.status == SummaryStatus::Failed; });
}

void BatchSummaryLines::Print(std::ostream& err) const {
  std::array<int, 4> counts{};
  for (const SummaryEntry& e : entries_) {
    ++counts[static_cast<std::size_t>(e.status)];
    err << WordsOf(e.status).polish;
    if (!e.kind.empty()) err << " (" << e.kind << ")";
    err << ": " << ShownText(e.path);
    if (!e.reason.empty()) err << ": " << ShownText(e.reason);
    err << '\n';
  }
  err << messages::kProgram << ":";
  for (std::size_t i = 0; i < kWords.size(); ++i)
    err << (i == 0 ? " " : ", ") << kWords[i].plural << " " << counts[i];
  err << '\n';
  if (cutTexts_ > 0)
    err << messages::kProgram << ": " << messages::kCutTexts << app::TextsInFiles(cutTexts_, cutFiles_) << '\n';
}

void BatchSummaryLines::PrintTsv(std::ostream& out) const {
  out << "status\tpath\tkind\treason\n";
  for (const SummaryEntry& e : entries_)
    out << WordsOf(e.status).script << '\t' << TsvField(e.path) << '\t' << e.kind << '\t' << TsvField(e.reason)
        << '\n';
}

}  // namespace orvex::cli

// What a batch did to each file, told at its end: one line per file on the error
// stream in Polish, with a last line of counts, and (--summary FILE) the same as
// tab-separated lines for scripts: status, path, kind, reason.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orvex::cli {

enum class SummaryStatus {
  Done,        // converted, copied, or nothing to do (an empty file in place)
  Skipped,     // a No to a question, a copy onto itself, a wrong size
  Failed,      // an I/O error or a failed copy
  NotTouched,  // left alone: no kind, not a file, a backup, converted before, or never reached
};

struct SummaryEntry {
  SummaryStatus status;
  std::string path;
  std::string kind;    // the kind's word; empty when none was chosen
  std::string reason;  // empty for a file done as asked
  bool asIntended;     // left alone on purpose (a backup, converted before): no reason for status 3
};

class BatchSummaryLines {
 public:
  void Add(SummaryEntry entry) { entries_.push_back(std::move(entry)); }
  const std::vector<SummaryEntry>& Entries() const { return entries_; }
  // The texts the batch cut and the files that held them: a line of their own
  // under the counts, when there were any.
  void CountCuts(std::int64_t texts, int files) {
    cutTexts_ = texts;
    cutFiles_ = files;
  }

  // The entries in the order in which `paths` names their files (as typed,
  // made full), so that the summary reads as the command line did; an entry of
  // a path not among them (a backup a wildcard named) comes first, as it came.
  void InOrderOf(const std::vector<std::string>& paths);

  // True when some file was skipped, or not touched for a reason other than on purpose.
  bool SomeSkipped() const;
  bool SomeFailed() const;

  // The lines for the error stream: one per file, then the counts; names
  // with their control characters escaped (ShownText).
  void Print(std::ostream& err) const;
  // The tab-separated lines, with a heading line first.
  void PrintTsv(std::ostream& out) const;

 private:
  std::vector<SummaryEntry> entries_;
  std::int64_t cutTexts_ = 0;
  int cutFiles_ = 0;
};

}  // namespace orvex::cli

// What a batch did to each file, told at its end: one line per file on the error
// stream in Polish, with a last line of counts, and (--summary FILE) the same as
// tab-separated lines for scripts: status, path, kind, reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/path_list.h"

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

// The entries are kept packed one after another (a batch of 20,000 files has
// 20,000 of them: a string per field would triple the memory the command line
// holds), a named file's by its place among the files named.
class BatchSummaryLines {
 public:
  // `shown`: the lines are printed or written at the end; without, only
  // whether some file was skipped or failed is kept (-q without --summary:
  // 20,000 lines that nobody reads are not held).
  explicit BatchSummaryLines(bool shown = true) : shown_(shown) {}
  // The files named (made full paths), the order of the summary; an entry of
  // one of them added by its place keeps no path of its own.
  void NamedFiles(std::shared_ptr<const app::PathList> named) { named_ = std::move(named); }
  const app::PathList* Named() const { return named_.get(); }
  void Add(const SummaryEntry& entry);
  // The entry of the named file at `index`; `entry.path` is that file's.
  void AddNamed(std::size_t index, const SummaryEntry& entry);
  // The texts the batch cut and the files that held them: a line of their own
  // under the counts, when there were any.
  void CountCuts(std::int64_t texts, int files) {
    cutTexts_ = texts;
    cutFiles_ = files;
  }

  // The entries in the order of the files named, so that the summary reads as
  // the command line did; an entry of a path not among them (a backup a
  // wildcard named) comes first, as it came.
  void InOrderOf();

  // True when some file was skipped, or not touched for a reason other than on purpose.
  bool SomeSkipped() const { return someSkipped_; }
  bool SomeFailed() const { return someFailed_; }

  // The lines for the error stream: one per file, then the counts; names
  // with their control characters escaped (ShownText).
  void Print(std::ostream& err) const;
  // The tab-separated lines, with a heading line first.
  void PrintTsv(std::ostream& out) const;

 private:
  // Calls `each` with every entry in order.
  template <typename Each>
  void ForEach(const Each& each) const;

  void Pack(const SummaryEntry& entry, const std::string& path, bool named);
  // Whether the entry that starts at `at` is a named file's, by its place.
  bool NamedAt(std::size_t at) const;
  // Where the field that starts at `at` ends (its NUL), and the text between.
  std::size_t FieldEnd(std::size_t at) const;
  std::string Text(std::size_t begin, std::size_t end) const;

  // Per entry: the status, whether as intended, then path, kind and reason,
  // each ended by a NUL. In pieces of 512 bytes, not one string: grown by
  // doubling, 20,000 entries took up to twice their size, and three times it
  // while a string was copied into the next.
  std::deque<char> packed_;
  // Where each entry starts in `packed_`, in the order of the paths; empty: as they came.
  std::vector<std::size_t> order_;
  std::size_t entries_ = 0;
  std::size_t pathsKept_ = 0;  // entries with a path of their own
  std::shared_ptr<const app::PathList> named_;
  bool shown_;
  bool someSkipped_ = false;
  bool someFailed_ = false;
  std::int64_t cutTexts_ = 0;
  int cutFiles_ = 0;
};

}  // namespace orvex::cli

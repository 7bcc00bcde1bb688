// The batch: one action over every file selected in the source pane.
//
// For each file in the order of the rows: pass over a file that is gone since
// it was selected (no question about it), refuse a copy onto itself, ask before
// an existing target is overwritten, ask when the size is no whole number of
// records, then copy or convert. A No skips that file only; an IoError from a
// converter ends the whole batch and reaches the caller; a failed copy asks
// whether to go on or end the batch. A stop asked for
// through the progress ends the batch after the file in hand; a question
// answered after the stop counts as a No.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/kinds.h"
#include "app/panes.h"
#include "app/progress.h"

namespace orvex::app {

enum class FileOutcome {
  Done,        // copied or converted
  Refused,     // a copy onto itself
  Skipped,     // a No to a question
  CopyFailed,  // reported in a box; the batch goes on
  NoKind,      // no kind was chosen for the file: it was not touched
};

struct BatchSummary {
  int done = 0;
  int refused = 0;
  int skipped = 0;
  int copyFailed = 0;
  int noKind = 0;
  bool stopped = false;  // the user stopped the batch before its last file
  // The files that were gone from their folder when their turn came: passed
  // over without a question (reported as Skipped), named at the batch's end.
  std::vector<std::string> gone;
  int copyFailedUnasked = 0;  // failed copies gone on past after "for all"
};

// Told about every file whose turn has ended, with its source and target paths.
using FileReport =
    std::function<void(FileOutcome outcome, const std::string& sourcePath, const std::string& targetPath)>;

// `progress`, when given, hears of every file as its turn comes and of the bytes
// done in it, and is asked before every file whether the user wants to stop.
BatchSummary ConvertSelected(TConversionKind kind, const SourceRows& source, const TargetRoot& target,
                             Dialogs& dialogs, const FileReport& report = {}, BatchProgress* progress = nullptr);

// Chooses the kind of one file of a batch when its turn comes, from its source
// path; none leaves the file untouched (no question, nothing written).
using KindChoice = std::function<std::optional<TConversionKind>(const std::string& sourcePath)>;

// The same batch with each file's kind chosen by `kindOf` at its turn, before any
// question about the file, instead of one kind for every file.
BatchSummary ConvertSelected(const KindChoice& kindOf, const SourceRows& source, const TargetRoot& target,
                             Dialogs& dialogs, const FileReport& report = {}, BatchProgress* progress = nullptr);

FileOutcome ConvertFile(const std::string& fileName, const std::string& sourceDir,
                        const std::string& targetDir, TConversionKind kind, Dialogs& dialogs,
                        BatchProgress* progress = nullptr);

// True when the kind has no size check or the file is a whole number of its records.
bool HasRecordSize(const std::string& path, TConversionKind kind);

// The size of the entry at `path` in bytes, or -1 when there is none.
std::int64_t GetFileSize64(const std::string& path);

}  // namespace orvex::app

// The batch: one action over every file selected in the source pane.
//
// For each file in the order of the rows: pass over a file that is gone since
// it was selected (no question about it), refuse a copy onto itself, ask before
// an existing target is overwritten, ask when the size is no whole number of
// records, then copy or convert. A No skips that file only; an IoError from a
// converter ends the whole batch and reaches the caller as a BatchError, which
// names the file and what became of it, unless the batch is told to keep going,
// when it ends that file's turn only. A failed copy asks whether to go on or
// end the batch. A stop asked for through the progress ends the batch at once:
// the file in hand is given up between two blocks (its conversion is never put
// in place), the files before it stay done and none after it is touched; a
// question answered after the stop counts as a No. The target folder's lock is
// held for the whole batch (app/folder_in_use.h): when another run holds it,
// FolderInUse ends the batch before any file is touched.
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
#include "fs/io_error.h"

namespace orvex::app {

class TextCuts;

enum class FileOutcome : std::uint8_t {
  Done,        // copied or converted
  Refused,     // a copy onto itself
  Skipped,     // a No to a question
  CopyFailed,  // reported in a box; the batch goes on
  NoKind,      // no kind was chosen for the file: it was not touched
  Stopped,     // the user stopped the batch while the file was being copied or converted
  Failed,      // an I/O error ended the file's turn; the batch went on (keep going)
};

struct BatchSummary {
  int done = 0;
  int refused = 0;
  int skipped = 0;
  int copyFailed = 0;
  int noKind = 0;
  int failed = 0;
  bool stopped = false;   // the user stopped the batch before its last file
  std::string stoppedIn;  // the file given up by the stop; empty when it came between files
  int untouched = 0;      // the files after the stop, never touched
  // The files that were gone from their folder when their turn came: passed
  // over without a question (reported as Skipped), named at the batch's end.
  std::vector<std::string> gone;
  int copyFailedUnasked = 0;  // failed copies gone on past after "for all"
};

// An input/output error that ended a batch: the error's code and text as the
// converter gave them, the file it met, and what became of that file and of the
// batch. what() is the standard error box's text.
class BatchError : public fs::IoError {
 public:
  // `passedOver`: the files before it that were not done (a Nie, a refusal, a
  // file gone); `targetPath`: where the file was to be written.
  BatchError(const fs::IoError& error, const std::string& sourcePath, int done, int untouched, int count,
             int passedOver = 0, const std::string& targetPath = {});
  const char* what() const noexcept override { return box_.c_str(); }
  // The error's own text with its full stop ("Disk full.").
  const std::string& ErrorText() const { return errorText_; }
  const std::string& SourcePath() const { return sourcePath_; }
  // The target, when the error was met there (a read-only file of its name); empty otherwise.
  const std::string& TargetFailed() const { return targetFailed_; }
  // "Plik ADRESY.DAT nie został zmieniony."
  const std::string& Fate() const { return fate_; }
  // The files done and not touched; empty for a batch of one file.
  const std::string& Counts() const { return counts_; }
  // The files after this one, never reached: the batch's last ones.
  int Untouched() const { return untouched_; }
  // The window's box: the error in Polish, naming the target and the source and
  // what became of both (messages::BatchFailedBox).
  const std::string& WindowBox() const { return windowBox_; }

 private:
  std::string errorText_, sourcePath_, targetFailed_, fate_, counts_, box_, windowBox_;
  int untouched_;
};

// Told about every file whose turn has ended, with its source and target paths;
// `failure` is the I/O error's text of a Failed file and the cause of a
// CopyFailed one, empty otherwise.
using FileReport = std::function<void(FileOutcome outcome, const std::string& sourcePath, const std::string& targetPath,
                                      const std::string& failure)>;

// What an I/O error in one file does to the batch.
enum class OnIoError {
  EndBatch,   // the error reaches the caller; the files after it are not touched
  KeepGoing,  // the file's turn ends as Failed and the next file comes
};

// `progress`, when given, hears of every file as its turn comes and of the bytes
// done in it, and is asked before every file whether the user wants to stop.
// `cuts`, when given, gathers the texts the conversions cut (app/text_cuts.h).
BatchSummary ConvertSelected(TConversionKind kind, const SourceRows& source, const TargetRoot& target, Dialogs& dialogs,
                             const FileReport& report = {}, BatchProgress* progress = nullptr,
                             TextCuts* cuts = nullptr);

// Chooses the kind of one file of a batch when its turn comes, from its source
// path; none leaves the file untouched (no question, nothing written).
using KindChoice = std::function<std::optional<TConversionKind>(const std::string& sourcePath)>;

// The same batch with each file's kind chosen by `kindOf` at its turn, before any
// question about the file, instead of one kind for every file.
BatchSummary ConvertSelected(const KindChoice& kindOf, const SourceRows& source, const TargetRoot& target,
                             Dialogs& dialogs, const FileReport& report = {}, BatchProgress* progress = nullptr,
                             OnIoError onIoError = OnIoError::EndBatch, TextCuts* cuts = nullptr);

// One file, holding its target folder as a batch does (FolderInUse when another run holds it).
FileOutcome ConvertFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                        TConversionKind kind, Dialogs& dialogs, BatchProgress* progress = nullptr);

// True when the kind has no size check or the file is a whole number of its records.
bool HasRecordSize(const std::string& path, TConversionKind kind);

// The size of the entry at `path` in bytes, or -1 when there is none.
std::int64_t GetFileSize64(const std::string& path);

}  // namespace orvex::app

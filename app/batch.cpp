#include "app/batch.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/batch_rows.h"
#include "app/batch_texts.h"
#include "app/error_explanation.h"
#include "app/file_backups.h"
#include "app/folder_in_use.h"
#include "app/folder_strings.h"
#include "app/messages.h"
#include "app/path_list.h"
#include "app/target_names.h"
#include "app/text_cuts.h"
#include "convert/conversion_paths.h"
#include "fs/aside_group.h"
#include "fs/file_layer.h"
#include "fs/folder_lock.h"
#include "fs/io_error.h"

namespace orvex::app {
namespace {

// Thrown by the progress hook when the user has asked for a stop: it ends the
// copy or conversion of the file in hand between two blocks.
struct FileStopped {};

// Tells the progress that the batch has ended, however it ends.
class BatchEnd {
 public:
  explicit BatchEnd(BatchProgress* progress) : progress_(progress) {}
  ~BatchEnd() {
    if (progress_ != nullptr) progress_->BatchEnded();
  }
  BatchEnd(const BatchEnd&) = delete;
  BatchEnd& operator=(const BatchEnd&) = delete;

 private:
  BatchProgress* progress_;
};

// A Yes/No question of the batch, asked with the check box that answers it for
// the rest of the batch; `forRest` holds such an answer once given, and then
// the question is not asked again. A stop asked for while it was open makes its
// answer a No (and answers nothing for the rest): the user wants the batch
// over, so the file in hand is left as it is.
// Thrown when the user ended the batch at a question about a file before the
// one in hand (a failed copy whose name was refused as its group was put in
// place): the file in hand is left untouched.
struct BatchEnded {};

// The answers given "for all" in one batch: they last for that batch only.
struct AnswersForRest {
  std::optional<Answer> overwrite;
  std::optional<Answer> size;
  std::optional<Answer> afterFailedCopy;  // Yes: go on, No: end the batch
  bool endBatch = false;                  // "Przerwij" after a failed copy
  bool failedCopyUnasked = false;         // the last failed copy went on by "for all"
  bool ontoItselfForAll = false;          // copies onto themselves refused without a box
  std::string copyFailure;                // the cause of the last failed copy, for its report
  // Called before any box opens: the files written before it are put in
  // place and reported first, so that questions and reports come in the
  // order of the files.
  std::function<void()> beforeBox;
  // The size of the file in hand as its start was told (-1: not looked up):
  // its record size check takes it instead of looking again (under Wine each
  // look reads the whole source folder).
  std::int64_t sizeOfFileInHand = -1;
};

void BeforeBox(AnswersForRest& answers) {
  if (!answers.beforeBox) return;
  answers.beforeBox();
  if (answers.endBatch) throw BatchEnded{};
}

template <typename Question>
Answer AskOnce(BatchProgress* progress, AnswersForRest& answers, std::optional<Answer>& forRest, const Question& ask) {
  if (forRest) return *forRest;
  BeforeBox(answers);
  if (progress != nullptr) progress->BoxOpening();
  const ForAllAnswer answer = ask();
  if (progress != nullptr && progress->StopRequested()) return Answer::No;
  if (answer.forAll) forRest = answer.answer;
  return answer.answer;
}

Answer Ask(Dialogs& dialogs, BatchProgress* progress, AnswersForRest& answers, std::optional<Answer>& forRest,
           const std::string& text, const char* title) {
  return AskOnce(progress, answers, forRest, [&] { return dialogs.AskForAll(text, title, Icon::Warning); });
}

FileOutcome ConvertOneFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                           TConversionKind kind, Dialogs& dialogs, BatchProgress* progress, AnswersForRest& answers,
                           fs::TargetName targetName = fs::TargetName::Unknown, const convert::CutHook& cuts = {});
FileOutcome CopyOrConvert(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                          const KindInfo& info, Dialogs& dialogs, BatchProgress* progress,
                          const convert::ProgressHook& bytesDone, AnswersForRest& answers, fs::TargetName targetName,
                          const convert::CutHook& cuts);
FileOutcome AfterCopy(int code, const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                      Dialogs& dialogs, BatchProgress* progress, const convert::ProgressHook& bytesDone,
                      AnswersForRest& answers, fs::TargetName targetName);

// A conversion, its I/O errors with the explanation of their cause and what
// became of the file; a target's name that another program took meanwhile
// (TargetTaken) is left for the caller's question.
void ConvertExplained(const KindInfo& info, const std::string& fileName, const std::string& sourceDir,
                      const std::string& targetDir, const convert::ProgressHook& bytesDone,
                      const convert::CutHook& cuts, fs::TargetName targetName = fs::TargetName::Unknown) {
  try {
    info.convert(fileName, sourceDir, targetDir, bytesDone, cuts, targetName);
  } catch (const fs::TargetTaken&) {
    throw;
  } catch (const fs::IoError& error) {
    throw ExplainedIoError(error, sourceDir + fileName);
  }
}

// Another program made a file at the conversion's free target name before the
// result took it: that file is kept unless the user says to overwrite it, as
// any existing file; then the file is converted again, over it, and put in
// place at once (the files after it wait for it).
FileOutcome AfterNameTaken(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                           const KindInfo& info, Dialogs& dialogs, BatchProgress* progress,
                           const convert::ProgressHook& bytesDone, AnswersForRest& answers,
                           const convert::CutHook& cuts = {}) {
  if (Ask(dialogs, progress, answers, answers.overwrite, messages::OverwriteQuestion(targetDir, fileName),
          messages::kTitleQuestion) == Answer::No)
    return FileOutcome::Skipped;
  const fs::AsideGroup::Paused alone;
  ConvertExplained(info, fileName, sourceDir, targetDir, bytesDone, cuts);
  return FileOutcome::Done;
}

// One file's turn in a batch: no kind, a copy onto itself, the overwrite
// question, then the file's own checks and its copy or conversion.
// `oneFolder`: the file's folder is the target folder.
FileOutcome HandleFile(const SelectedFile& file, const std::string& targetDir,
                       const std::optional<TConversionKind>& kind, Dialogs& dialogs, BatchProgress* progress,
                       AnswersForRest& answers, TargetNames& targetNames, TextCuts* cuts, bool oneFolder) {
  if (!kind) return FileOutcome::NoKind;
  // The target's name is looked up in the names the folder held: a name found
  // free is taken only while it is still free, by a copy or a conversion
  // into another folder, which then do not look at it again.
  const bool copy = *kind == ckCopy;
  const std::string target = targetDir + file.fileName;
  const bool targetThere = targetNames.Exists(targetDir, file.fileName);
  // `oneFolder` was asked of every file whose path fits.
  const bool asked = fs::PathFits(file.sourceDir + file.fileName);
  if (copy && convert::OntoItself(file.fileName, file.sourceDir, targetDir, targetThere,
                                  asked ? std::optional(oneFolder) : std::nullopt)) {
    // Dalej goes on to the next file, Przerwij ends the batch; "for all" refuses
    // every further copy onto itself of the batch without a box (a whole folder
    // copied onto itself asks once, not once per file).
    if (!answers.ontoItselfForAll) {
      BeforeBox(answers);
      if (progress != nullptr) progress->BoxOpening();
      const ForAllAnswer answer = dialogs.AskGoOnOrStop(messages::CopyOntoItself(target), messages::kTitleError);
      if (answer.answer != Answer::Yes) answers.endBatch = true;
      answers.ontoItselfForAll = answer.forAll && answer.answer == Answer::Yes;
    }
    return FileOutcome::Refused;
  }
  if (targetThere && fs::FileExists(target) &&
      Ask(dialogs, progress, answers, answers.overwrite, messages::OverwriteQuestion(targetDir, file.fileName),
          messages::kTitleQuestion) == Answer::No)
    return FileOutcome::Skipped;
  const bool free = !targetThere && (copy || !oneFolder);
  return ConvertOneFile(file.fileName, file.sourceDir, targetDir, *kind, dialogs, progress, answers,
                        free ? fs::TargetName::Free : fs::TargetName::Unknown,
                        cuts != nullptr ? cuts->HookFor(file.sourceDir + file.fileName, *kind) : convert::CutHook{});
}

// What became of the file an error met: unchanged, unless the error says otherwise.
std::string FateOf(const fs::IoError& error, const std::string& sourcePath) {
  const auto* explained = dynamic_cast<const ExplainedIoError*>(&error);
  if (explained != nullptr && !explained->Fate().empty()) return explained->Fate();
  return messages::FileUnchanged(sourcePath.substr(sourcePath.find_last_of(fs::kNameDelimiters) + 1));
}

// The target, when the error was met there and it is not the source itself (in place); empty otherwise.
std::string FailedTarget(const fs::IoError& error, const std::string& sourcePath, const std::string& targetPath) {
  return !targetPath.empty() && targetPath != sourcePath && error.path() == targetPath ? targetPath : "";
}

// The error's text with its full stop, naming the target when the error was met there.
std::string ErrorTextOf(const fs::IoError& error, const std::string& text, const std::string& sourcePath,
                        const std::string& targetPath) {
  const std::string stopped = fs::WithFullStop(text);
  const std::string target = FailedTarget(error, sourcePath, targetPath);
  return target.empty() ? stopped : messages::AtTarget(target, stopped);
}

}  // namespace

BatchError::BatchError(const fs::IoError& error, const std::string& sourcePath, int done, int untouched, int count,
                       int passedOver, const std::string& targetPath)
    : fs::IoError(error),
      errorText_(fs::WithFullStop(error.what())),
      sourcePath_(sourcePath),
      targetFailed_(FailedTarget(error, sourcePath, targetPath)),
      fate_(FateOf(error, sourcePath)),
      counts_(count > 1 ? messages::BatchCounts(done, untouched, passedOver) : ""),
      box_(messages::BatchErrorBox(errorText_, sourcePath_, fate_, counts_)),
      windowBox_(targetPath.empty()
                     ? box_
                     : messages::BatchFailedBox(error.code(), errorText_, targetPath, sourcePath_, counts_)),
      untouched_(untouched) {}

BatchSummary ConvertSelected(TConversionKind kind, const SourceRows& source, const TargetRoot& target, Dialogs& dialogs,
                             const FileReport& report, BatchProgress* progress, TextCuts* cuts) {
  return ConvertSelected([kind](const std::string&) { return std::optional(kind); }, source, target, dialogs, report,
                         progress, OnIoError::EndBatch, cuts);
}

namespace {

// A file whose turn has ended, as it is reported.
struct Turn {
  int index = 0;
  FileOutcome outcome = FileOutcome::Done;
  SelectedFile file;
  std::string targetDir;
  std::string failure;
  bool gone = false;  // passed over: gone from its folder
  bool failedCopyUnasked = false;
  // Written aside and waiting in the batch's group for its name: what a
  // refused name needs to be dealt with as the file's own turn would.
  bool waiting = false;
  TConversionKind kind = ckCopy;
  bool cutTexts = false;  // its conversion cut texts (TextCuts has them pending)
  // Its source's and target's BatchTurns::Key, known before its turn began.
  std::string sourceKey, targetKey;
};

// The turns of a batch in the order of its files. A file written aside waits
// in the group (fs::AsideGroup) until the group is put in place, and every
// turn after it waits with it: a file is reported, and counts as done, only
// once it has its name and that name is on the disk. The group is put in
// place when it is full, before any box opens, at a stop, at an error and at
// the batch's end.
class BatchTurns {
 public:
  BatchTurns(BatchSummary& summary, const FileReport& report, AnswersForRest& answers, TargetNames& targetNames,
             Dialogs& dialogs, BatchProgress* progress, OnIoError onIoError, int count, TextCuts* cuts)
      : summary_(summary),
        report_(report),
        answers_(answers),
        targetNames_(targetNames),
        dialogs_(dialogs),
        progress_(progress),
        onIoError_(onIoError),
        count_(count),
        cuts_(cuts) {}

  int Ended() const { return ended_; }
  fs::AsideGroup& Group() { return group_; }

  // The turn has ended: reported now, or after the files waiting before it.
  void End(Turn turn) {
    if (turn.waiting) {
      targetNames_.Taken(turn.file.fileName);
      waitingPaths_.insert(turn.sourceKey);
      waitingPaths_.insert(turn.targetKey);
    }
    if (queue_.empty() && !turn.waiting) {
      Report(turn);
      return;
    }
    queue_.push_back(std::move(turn));
    if (group_.Full()) PutInPlace();
  }

  // Whether a file written aside waits for a name that this file reads or writes:
  // its turn then comes after the group is in place, as it would one by one.
  bool Touches(const Turn& turn) const {
    return waitingPaths_.contains(turn.sourceKey) || waitingPaths_.contains(turn.targetKey);
  }

  // The batch's paths are its folder strings joined with names, so one file
  // is one string (letter case aside where the file system ignores it).
  // A link's turn reads and writes the file it leads to: known by that file.
  static std::string Key(const std::string& path) { return fs::NameKey(fs::LinkedPath(path)); }

  // Makes the waiting files durable together, gives each its name in order,
  // syncs their folders, and reports every turn in the queue. A name refused
  // is dealt with as in the file's own turn: a copy's question, or the
  // conversion's error (which ends the batch with a BatchError, the files
  // after it untouched, or ends that file's turn).
  void PutInPlace() {
    if (placing_ || queue_.empty()) return;
    placing_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{placing_};
    group_.MakeDurable();
    std::vector<Turn> placed;
    const auto reportPlaced = [&] {
      // A folder whose sync failed: its files are in place, not confirmed
      // on the disk; the first of them says so as its error.
      int code = group_.SyncFolders();
      std::vector<Turn> turns = std::move(placed);
      placed.clear();
      for (Turn& turn : turns) {
        if (code != 0 && turn.waiting) {
          Refused(std::move(turn), fs::NotDurable(std::exchange(code, 0)));
          continue;
        }
        Report(turn);
      }
    };
    while (!queue_.empty()) {
      Turn turn = std::move(queue_.front());
      queue_.pop_front();
      if (!turn.waiting) {
        placed.push_back(std::move(turn));
        continue;
      }
      try {
        group_.PlaceNext();
        placed.push_back(std::move(turn));
        continue;
      } catch (const fs::IoError& error) {
        reportPlaced();
        Refused(std::move(turn), error);
      }
      if (answers_.endBatch) {
        // "Przerwij": the files after it stay untouched.
        group_.Discard();
        queue_.clear();
        break;
      }
    }
    reportPlaced();
    waitingPaths_.clear();
  }

 private:
  void Refused(Turn turn, const fs::IoError& error) {
    const std::string sourcePath = turn.file.sourceDir + turn.file.fileName;
    if (turn.kind == ckCopy) {
      // Only a name found free can be refused with 183 (a file came there):
      // asked about as any existing file, and copied again at once.
      turn.outcome = AfterCopy(error.code(), turn.file.fileName, turn.file.sourceDir, turn.targetDir, dialogs_,
                               progress_, {}, answers_, fs::TargetName::Free);
      turn.failedCopyUnasked = std::exchange(answers_.failedCopyUnasked, false);
      if (turn.outcome == FileOutcome::CopyFailed) turn.failure = std::exchange(answers_.copyFailure, {});
      if (answers_.endBatch) summary_.stopped = turn.index + 1 < count_;
      Report(turn);
      return;
    }
    if (dynamic_cast<const fs::TargetTaken*>(&error) != nullptr) {
      try {
        turn.outcome = AfterNameTaken(turn.file.fileName, turn.file.sourceDir, turn.targetDir, *FindKind(turn.kind),
                                      dialogs_, progress_, {}, answers_);
        Report(turn);
      } catch (const fs::IoError& again) {
        Refused(std::move(turn), again);
      }
      return;
    }
    const auto* known = dynamic_cast<const ExplainedIoError*>(&error);
    const ExplainedIoError explained = known != nullptr ? *known : ExplainedIoError(error, sourcePath);
    if (onIoError_ == OnIoError::EndBatch) {
      group_.Discard();
      queue_.clear();
      throw BatchError(explained, sourcePath, summary_.done, count_ - turn.index - 1, count_,
                       turn.index - summary_.done, turn.targetDir + turn.file.fileName);
    }
    turn.outcome = FileOutcome::Failed;
    // Each failure says what became of its file, as the error that ends a batch does.
    turn.failure = ErrorTextOf(error, explained.what(), sourcePath, turn.targetDir + turn.file.fileName) + "\r" +
                   FateOf(explained, sourcePath);
    Report(turn);
  }

  void Report(const Turn& turn) {
    const std::string sourcePath = turn.file.sourceDir + turn.file.fileName;
    switch (turn.outcome) {
      case FileOutcome::Done:
        ++summary_.done;
        targetNames_.Taken(turn.file.fileName);
        break;
      case FileOutcome::Refused: ++summary_.refused; break;
      case FileOutcome::Skipped:
        if (turn.gone) summary_.gone.push_back(turn.file.fileName);
        break;
      case FileOutcome::CopyFailed: ++summary_.copyFailed; break;
      case FileOutcome::NoKind: ++summary_.noKind; break;
      case FileOutcome::Failed: ++summary_.failed; break;
      case FileOutcome::Stopped:
        summary_.stopped = true;
        summary_.stoppedIn = sourcePath;
        break;
    }
    if (turn.outcome == FileOutcome::Skipped && !turn.gone) ++summary_.skipped;
    if (turn.cutTexts && cuts_ != nullptr) cuts_->FileEnded(turn.outcome == FileOutcome::Done);
    ++ended_;
    if (report_) report_(turn.outcome, sourcePath, turn.targetDir + turn.file.fileName, turn.failure);
    if (turn.failedCopyUnasked) ++summary_.copyFailedUnasked;
  }

  BatchSummary& summary_;
  const FileReport& report_;
  AnswersForRest& answers_;
  TargetNames& targetNames_;
  Dialogs& dialogs_;
  BatchProgress* progress_;
  OnIoError onIoError_;
  int count_;
  TextCuts* cuts_;  // told of the end of a file that cut texts
  int ended_ = 0;
  bool placing_ = false;
  std::deque<Turn> queue_;
  std::set<std::string> waitingPaths_;
  fs::AsideGroup group_;
};

}  // namespace

BatchSummary ConvertSelected(const KindChoice& kindOf, const SourceRows& source, const TargetRoot& target,
                             Dialogs& dialogs, const FileReport& report, BatchProgress* progress, OnIoError onIoError,
                             TextCuts* cuts) {
  // Each file once, the list complete before the first file (app/batch_rows.h).
  const BatchRows rows(source);
  const PathList& paths = rows.Paths();

  const BatchEnd end(paths.Size() == 0 ? nullptr : progress);
  // The folder written into is this batch's until it ends (in place the one
  // folder of both sides); held by another run, nothing is done (FolderInUse).
  std::string heldFolder = paths.Size() == 0 ? std::string() : FolderString(target.Root());
  std::optional<fs::FolderLock> held;
  if (paths.Size() != 0) held = HoldFolder(heldFolder);
  BatchSummary summary;
  AnswersForRest answers;
  TargetNames targetNames;
  convert::OneFolderOfPair inPlace;
  const int count = static_cast<int>(paths.Size());
  BatchTurns turns(summary, report, answers, targetNames, dialogs, progress, onIoError, count, cuts);
  answers.beforeBox = [&turns] { turns.PutInPlace(); };
  for (int index = 0; index < count; ++index) {
    // A stop that came between two files (at a question, say) ends the batch
    // here: no file after it is asked about or touched.
    if (progress != nullptr && progress->StopRequested()) {
      summary.stopped = true;
      break;
    }
    const SelectedFile file = SplitSelectedPath(std::string(paths.At(static_cast<std::size_t>(index))));
    const std::string targetDir = FolderString(target.Root());
    const std::string sourcePath = file.sourceDir + file.fileName;
    if (targetDir != heldFolder) {
      // The files waiting for their names in the folder held so far take them first.
      turns.PutInPlace();
      held.reset();
      held = HoldFolder(targetDir);
      heldFolder = targetDir;
    }
    Turn turn;
    turn.index = index;
    turn.file = file;
    turn.targetDir = targetDir;
    const bool sameFolder = fs::PathFits(sourcePath) && inPlace(file.sourceDir, targetDir);
    // A file that a file waiting for its name reads or writes comes after them.
    // A name that another folder did not hold is no link (and under Wine a look
    // at a missing name reads the whole folder).
    const std::string targetPath = targetDir + file.fileName;
    turn.sourceKey =
        rows.IsLink(static_cast<std::size_t>(index)) ? BatchTurns::Key(sourcePath) : fs::NameKey(sourcePath);
    turn.targetKey = sameFolder || targetNames.Exists(targetDir, file.fileName) ? BatchTurns::Key(targetPath)
                                                                                : fs::NameKey(targetPath);
    if (turns.Touches(turn)) turns.PutInPlace();
    // A conversion in place that a kill ended between its two renames left
    // the original under its backup name only: it goes back to its name, and
    // is converted now.
    if (sameFolder) ResumeInterruptedConversion(sourcePath);
    // A file removed or renamed since it was selected is no file of the wrong
    // kind and no error of the batch: it is passed over, and named at the end.
    const fs::EntryLook entry = fs::PathFits(sourcePath) ? fs::LookAtEntry(sourcePath) : fs::EntryLook{};
    if (fs::PathFits(sourcePath) && !entry.IsFile()) {
      if (progress != nullptr) progress->FileStarted(index, count, sourcePath, 0);
      turn.outcome = FileOutcome::Skipped;
      turn.gone = true;
      turns.End(std::move(turn));
      continue;
    }
    // The kind is chosen before the file's start is told, so the progress knows what the file becomes.
    const std::optional<TConversionKind> kind = kindOf(sourcePath);
    answers.sizeOfFileInHand = -1;
    if (progress != nullptr) {
      answers.sizeOfFileInHand = entry.size;
      progress->FileStarted(index, count, sourcePath, std::max<std::int64_t>(0, answers.sizeOfFileInHand));
    }

    const std::uint64_t addedBefore = turns.Group().Added();
    try {
      turn.outcome = HandleFile(file, targetDir, kind, dialogs, progress, answers, targetNames, cuts, sameFolder);
    } catch (const BatchError&) {
      throw;  // a file before this one, refused its name: this one is untouched
    } catch (const BatchEnded&) {
      break;
    } catch (const fs::IoError& error) {
      if (cuts != nullptr) cuts->InHandDropped();
      turns.PutInPlace();
      if (onIoError == OnIoError::EndBatch)
        throw BatchError(error, sourcePath, summary.done, count - index - 1, count, index - summary.done,
                         targetDir + file.fileName);
      turn.outcome = FileOutcome::Failed;
      turn.failure =
          ErrorTextOf(error, error.what(), sourcePath, targetDir + file.fileName) + "\r" + FateOf(error, sourcePath);
    }
    // A stop taken while a question about this file was open gives the file up:
    // it is named as the file in hand, not counted as passed over.
    if (turn.outcome == FileOutcome::Skipped && progress != nullptr && progress->StopRequested())
      turn.outcome = FileOutcome::Stopped;
    turn.waiting = turns.Group().Added() > addedBefore;
    if (turn.waiting) turn.kind = *kind;
    turn.failedCopyUnasked = std::exchange(answers.failedCopyUnasked, false);
    if (turn.outcome == FileOutcome::CopyFailed) turn.failure = std::exchange(answers.copyFailure, {});
    // A file's cuts count only where its result took its name: they wait
    // with it in the group, each file's apart. Cuts written out as they come
    // cannot wait: such a file is put in place at once.
    turn.cutTexts = cuts != nullptr && cuts->Pending();
    const bool stopped = turn.outcome == FileOutcome::Stopped;
    // The files before the stopped one are whole: they are put in place first.
    if (stopped) turns.PutInPlace();
    const bool cutTexts = turn.cutTexts;
    turns.End(std::move(turn));
    if (cutTexts && cuts->Streamed()) turns.PutInPlace();
    if (stopped) break;
    if (answers.endBatch) {
      summary.stopped = summary.stopped || index + 1 < count;
      break;
    }
  }
  turns.PutInPlace();
  if (summary.stopped) summary.untouched = count - turns.Ended();
  return summary;
}

FileOutcome ConvertFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                        TConversionKind kind, Dialogs& dialogs, BatchProgress* progress) {
  const fs::FolderLock held = HoldFolder(targetDir);
  AnswersForRest answers;
  return ConvertOneFile(fileName, sourceDir, targetDir, kind, dialogs, progress, answers);
}

namespace {

FileOutcome ConvertOneFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                           TConversionKind kind, Dialogs& dialogs, BatchProgress* progress, AnswersForRest& answers,
                           fs::TargetName targetName, const convert::CutHook& cuts) {
  const std::string sourcePath = sourceDir + fileName;
  // A path too long for the system is refused before its size is looked up,
  // which would fail and ask the size question about a file that is there.
  if (kind != ckCopy && FindKind(kind) != nullptr && (!fs::PathFits(sourcePath) || !fs::PathFits(targetDir + fileName)))
    throw fs::IoError(fs::kErrorFilenameTooLong);
  const KindInfo* sized = FindKind(kind);
  const auto recordSize = static_cast<std::int64_t>(sized != nullptr ? sized->sourceRecordSize : 0);
  const std::int64_t size =
      recordSize == 0 ? 0 : (answers.sizeOfFileInHand >= 0 ? answers.sizeOfFileInHand : GetFileSize64(sourcePath));
  // A missing file (-1) leaves a remainder: the check fails and the user is asked.
  if (recordSize != 0 && size % recordSize != 0 &&
      Ask(dialogs, progress, answers, answers.size, messages::SizeQuestion(fileName), messages::kTitleError) ==
          Answer::No)
    return FileOutcome::Skipped;

  const KindInfo* info = FindKind(kind);
  if (info == nullptr) return FileOutcome::Done;  // no button gives such a kind: nothing to do
  // The progress hears of every block, and a stop asked for meanwhile ends the
  // file in hand there.
  convert::ProgressHook bytesDone;
  if (progress != nullptr)
    bytesDone = [progress](std::int64_t done) {
      progress->FileBytesDone(done);
      if (progress->StopRequested()) throw FileStopped{};
    };
  try {
    return CopyOrConvert(fileName, sourceDir, targetDir, *info, dialogs, progress, bytesDone, answers, targetName,
                         cuts);
  } catch (const FileStopped&) {
    return FileOutcome::Stopped;
  }
}

FileOutcome AfterCopy(int code, const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                      Dialogs& dialogs, BatchProgress* progress, const convert::ProgressHook& bytesDone,
                      AnswersForRest& answers, fs::TargetName targetName) {
  const std::string sourcePath = sourceDir + fileName;
  // Another program made a file of this name while the copy was written:
  // it is kept unless the user says to overwrite it, as any existing file.
  if (code == fs::kErrorAlreadyExists && targetName == fs::TargetName::Free) {
    if (Ask(dialogs, progress, answers, answers.overwrite, messages::OverwriteQuestion(targetDir, fileName),
            messages::kTitleQuestion) == Answer::No)
      return FileOutcome::Skipped;
    // Put in place at once: the files written after it wait for it.
    const fs::AsideGroup::Paused alone;
    code = fs::CopyFile(sourcePath, targetDir + fileName, bytesDone);
  }
  if (code == 0) return FileOutcome::Done;
  // The same cause (a full disk) would fail every further copy: the user
  // goes on, for this file or for all, or ends the batch here.
  answers.failedCopyUnasked = answers.afterFailedCopy.has_value();
  answers.copyFailure = fs::WithFullStop(ExplainedErrorText(messages::CopyErrorText(code), code, sourcePath));
  const Answer goOn = AskOnce(progress, answers, answers.afterFailedCopy, [&] {
    return dialogs.AskGoOnOrStop(messages::CopyFailedBox(code, answers.copyFailure, targetDir + fileName, sourcePath),
                                 messages::kTitleError);
  });
  answers.endBatch = goOn != Answer::Yes;
  return FileOutcome::CopyFailed;
}

FileOutcome CopyOrConvert(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                          const KindInfo& info, Dialogs& dialogs, BatchProgress* progress,
                          const convert::ProgressHook& bytesDone, AnswersForRest& answers, fs::TargetName targetName,
                          const convert::CutHook& cuts) {
  const std::string sourcePath = sourceDir + fileName;
  if (info.kind == ckCopy)
    return AfterCopy(fs::CopyFile(sourcePath, targetDir + fileName, bytesDone, targetName), fileName, sourceDir,
                     targetDir, dialogs, progress, bytesDone, answers, targetName);
  try {
    ConvertExplained(info, fileName, sourceDir, targetDir, bytesDone, cuts, targetName);
  } catch (const fs::TargetTaken&) {
    return AfterNameTaken(fileName, sourceDir, targetDir, info, dialogs, progress, bytesDone, answers, cuts);
  }
  return FileOutcome::Done;
}

}  // namespace

bool HasRecordSize(const std::string& path, TConversionKind kind) {
  const KindInfo* info = FindKind(kind);
  const auto recordSize = static_cast<std::int64_t>(info != nullptr ? info->sourceRecordSize : 0);
  if (recordSize == 0) return true;
  // A missing file (-1) leaves a remainder of -1: the check fails and the user is asked.
  return GetFileSize64(path) % recordSize == 0;
}

std::int64_t GetFileSize64(const std::string& path) { return fs::EntrySize(fs::FullPath(path)); }

}  // namespace orvex::app

#include "app/batch.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/batch_texts.h"
#include "app/error_explanation.h"
#include "app/folder_strings.h"
#include "app/messages.h"
#include "app/target_names.h"
#include "convert/conversion_paths.h"
#include "fs/file_layer.h"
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
template <typename Question>
Answer AskOnce(BatchProgress* progress, std::optional<Answer>& forRest, const Question& ask) {
  if (forRest) return *forRest;
  if (progress != nullptr) progress->BoxOpening();
  const ForAllAnswer answer = ask();
  if (progress != nullptr && progress->StopRequested()) return Answer::No;
  if (answer.forAll) forRest = answer.answer;
  return answer.answer;
}

Answer Ask(Dialogs& dialogs, BatchProgress* progress, std::optional<Answer>& forRest, const std::string& text,
           const char* title) {
  return AskOnce(progress, forRest, [&] { return dialogs.AskForAll(text, title, Icon::Warning); });
}

// The answers given "for all" in one batch: they last for that batch only.
struct AnswersForRest {
  std::optional<Answer> overwrite;
  std::optional<Answer> size;
  std::optional<Answer> afterFailedCopy;  // Yes: go on, No: end the batch
  bool endBatch = false;                  // "Przerwij" after a failed copy
  bool failedCopyUnasked = false;         // the last failed copy went on by "for all"
  bool ontoItselfForAll = false;          // copies onto themselves refused without a box
};

FileOutcome ConvertOneFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                           TConversionKind kind, Dialogs& dialogs, BatchProgress* progress, AnswersForRest& answers,
                           fs::TargetName targetName = fs::TargetName::Unknown);
FileOutcome CopyOrConvert(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                          const KindInfo& info, Dialogs& dialogs, BatchProgress* progress,
                          const convert::ProgressHook& bytesDone, AnswersForRest& answers, fs::TargetName targetName);

// One file's turn in a batch: no kind, a copy onto itself, the overwrite
// question, then the file's own checks and its copy or conversion.
FileOutcome HandleFile(const SelectedFile& file, const std::string& targetDir,
                       const std::optional<TConversionKind>& kind, Dialogs& dialogs, BatchProgress* progress,
                       AnswersForRest& answers, TargetNames& targetNames) {
  if (!kind) return FileOutcome::NoKind;
  // A copy looks at its target's name in the names the folder held (it takes
  // a name it finds free only while it is still free); a conversion looks anew.
  const bool copy = *kind == ckCopy;
  const std::string target = targetDir + file.fileName;
  const bool targetThere = copy ? targetNames.Exists(targetDir, file.fileName) : fs::EntryExists(target);
  if (copy && convert::OntoItself(file.fileName, file.sourceDir, targetDir, targetThere)) {
    // Dalej goes on to the next file, Przerwij ends the batch; "for all" refuses
    // every further copy onto itself of the batch without a box (a whole folder
    // copied onto itself asks once, not once per file).
    if (!answers.ontoItselfForAll) {
      if (progress != nullptr) progress->BoxOpening();
      const ForAllAnswer answer = dialogs.AskGoOnOrStop(messages::kCopyOntoItself, messages::kTitleError);
      if (answer.answer != Answer::Yes) answers.endBatch = true;
      answers.ontoItselfForAll = answer.forAll && answer.answer == Answer::Yes;
    }
    return FileOutcome::Refused;
  }
  if (targetThere && fs::FileExists(target) &&
      Ask(dialogs, progress, answers.overwrite, messages::OverwriteQuestion(targetDir, file.fileName),
          messages::kTitleQuestion) == Answer::No)
    return FileOutcome::Skipped;
  return ConvertOneFile(file.fileName, file.sourceDir, targetDir, *kind, dialogs, progress, answers,
                        targetThere ? fs::TargetName::Unknown : fs::TargetName::Free);
}

}  // namespace

BatchError::BatchError(const convert::IoError& error, const std::string& sourcePath, int done, int untouched,
                       int count, int passedOver, const std::string& targetPath)
    : convert::IoError(error),
      errorText_(convert::WithFullStop(error.what())),
      sourcePath_(sourcePath),
      fate_(messages::FileUnchanged(sourcePath.substr(sourcePath.find_last_of(fs::kNameDelimiters) + 1))),
      counts_(count > 1 ? messages::BatchCounts(done, untouched, passedOver) : ""),
      box_(messages::BatchErrorBox(errorText_, sourcePath_, fate_, counts_)),
      windowBox_(targetPath.empty() ? box_
                                    : messages::BatchFailedBox(error.code(), errorText_, targetPath, sourcePath_, counts_)) {}

BatchSummary ConvertSelected(TConversionKind kind, const SourceRows& source, const TargetRoot& target,
                             Dialogs& dialogs, const FileReport& report, BatchProgress* progress) {
  return ConvertSelected([kind](const std::string&) { return std::optional(kind); }, source, target, dialogs,
                         report, progress);
}

BatchSummary ConvertSelected(const KindChoice& kindOf, const SourceRows& source, const TargetRoot& target,
                             Dialogs& dialogs, const FileReport& report, BatchProgress* progress,
                             OnIoError onIoError) {
  // The list is complete before the first file: nothing that the panes do while
  // the batch runs changes which files it handles.
  std::vector<std::string> paths;
  const int rows = source.RowCount();
  for (int row = 0; row < rows; ++row)
    if (source.RowSelected(row)) paths.push_back(source.RowPath(row));

  const BatchEnd end(paths.empty() ? nullptr : progress);
  BatchSummary summary;
  AnswersForRest answers;
  TargetNames targetNames;
  const int count = static_cast<int>(paths.size());
  int turns = 0;  // files whose turn has ended
  for (int index = 0; index < count; ++index) {
    // A stop that came between two files (at a question, say) ends the batch
    // here: no file after it is asked about or touched.
    if (progress != nullptr && progress->StopRequested()) {
      summary.stopped = true;
      break;
    }
    const SelectedFile file = SplitSelectedPath(paths[static_cast<std::size_t>(index)]);
    const std::string targetDir = FolderString(target.Root());
    const std::string targetPath = targetDir + file.fileName;
    // A file removed or renamed since it was selected is no file of the wrong
    // kind and no error of the batch: it is passed over, and named at the end.
    if (fs::PathFits(file.sourceDir + file.fileName) && !fs::FileExists(file.sourceDir + file.fileName)) {
      if (progress != nullptr) progress->FileStarted(index, count, file.sourceDir + file.fileName, 0);
      summary.gone.push_back(file.fileName);
      ++turns;
      if (report) report(FileOutcome::Skipped, file.sourceDir + file.fileName, targetPath, "");
      continue;
    }
    // The kind is chosen before the file's start is told, so the progress knows what the file becomes.
    const std::optional<TConversionKind> kind = kindOf(file.sourceDir + file.fileName);
    if (progress != nullptr)
      progress->FileStarted(index, count, file.sourceDir + file.fileName,
                            std::max<std::int64_t>(0, GetFileSize64(file.sourceDir + file.fileName)));

    FileOutcome outcome = FileOutcome::Done;
    std::string failure;
    try {
      outcome = HandleFile(file, targetDir, kind, dialogs, progress, answers, targetNames);
    } catch (const convert::IoError& error) {
      if (onIoError == OnIoError::EndBatch)
        throw BatchError(error, file.sourceDir + file.fileName, summary.done, count - index - 1, count,
                         index - summary.done, targetPath);
      outcome = FileOutcome::Failed;
      failure = convert::WithFullStop(error.what());
    }

    // A stop taken while a question about this file was open gives the file up:
    // it is named as the file in hand, not counted as passed over.
    if (outcome == FileOutcome::Skipped && progress != nullptr && progress->StopRequested())
      outcome = FileOutcome::Stopped;
    switch (outcome) {
      case FileOutcome::Done:
        ++summary.done;
        targetNames.Taken(file.fileName);
        break;
      case FileOutcome::Refused: ++summary.refused; break;
      case FileOutcome::Skipped: ++summary.skipped; break;
      case FileOutcome::CopyFailed: ++summary.copyFailed; break;
      case FileOutcome::NoKind: ++summary.noKind; break;
      case FileOutcome::Failed: ++summary.failed; break;
      case FileOutcome::Stopped:
        summary.stopped = true;
        summary.stoppedIn = file.sourceDir + file.fileName;
        break;
    }
    ++turns;
    if (report) report(outcome, file.sourceDir + file.fileName, targetPath, failure);
    if (std::exchange(answers.failedCopyUnasked, false)) ++summary.copyFailedUnasked;
    if (outcome == FileOutcome::Stopped) break;
    if (answers.endBatch) {
      summary.stopped = index + 1 < count;
      break;
    }
  }
  if (summary.stopped) summary.untouched = count - turns;
  return summary;
}

FileOutcome ConvertFile(const std::string& fileName, const std::string& sourceDir,
                        const std::string& targetDir, TConversionKind kind, Dialogs& dialogs,
                        BatchProgress* progress) {
  AnswersForRest answers;
  return ConvertOneFile(fileName, sourceDir, targetDir, kind, dialogs, progress, answers);
}

namespace {

FileOutcome ConvertOneFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                           TConversionKind kind, Dialogs& dialogs, BatchProgress* progress, AnswersForRest& answers,
                           fs::TargetName targetName) {
  const std::string sourcePath = sourceDir + fileName;
  // A path too long for the system is refused before its size is looked up,
  // which would fail and ask the size question about a file that is there.
  if (kind != ckCopy && FindKind(kind) != nullptr &&
      (!fs::PathFits(sourcePath) || !fs::PathFits(targetDir + fileName)))
    throw convert::IoError(convert::kErrorFilenameTooLong);
  if (!HasRecordSize(sourcePath, kind) &&
      Ask(dialogs, progress, answers.size, messages::SizeQuestion(fileName), messages::kTitleError) == Answer::No)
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
    return CopyOrConvert(fileName, sourceDir, targetDir, *info, dialogs, progress, bytesDone, answers, targetName);
  } catch (const FileStopped&) {
    return FileOutcome::Stopped;
  }
}

FileOutcome CopyOrConvert(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                          const KindInfo& info, Dialogs& dialogs, BatchProgress* progress,
                          const convert::ProgressHook& bytesDone, AnswersForRest& answers, fs::TargetName targetName) {
  const std::string sourcePath = sourceDir + fileName;
  if (info.kind == ckCopy) {
    int code = fs::CopyFile(sourcePath, targetDir + fileName, bytesDone, targetName);
    // Another program made a file of this name while the copy was written:
    // it is kept unless the user says to overwrite it, as any existing file.
    if (code == convert::kErrorAlreadyExists && targetName == fs::TargetName::Free) {
      if (Ask(dialogs, progress, answers.overwrite, messages::OverwriteQuestion(targetDir, fileName),
              messages::kTitleQuestion) == Answer::No)
        return FileOutcome::Skipped;
      code = fs::CopyFile(sourcePath, targetDir + fileName, bytesDone);
    }
    if (code == 0) return FileOutcome::Done;
    // The same cause (a full disk) would fail every further copy: the user
    // goes on, for this file or for all, or ends the batch here.
    answers.failedCopyUnasked = answers.afterFailedCopy.has_value();
    const Answer goOn = AskOnce(progress, answers.afterFailedCopy, [&] {
      return dialogs.AskGoOnOrStop(
          messages::CopyFailed(sourcePath, fileName,
                               convert::WithFullStop(ExplainedErrorText(messages::CopyErrorText(code), code, sourcePath))),
          messages::kTitleError);
    });
    answers.endBatch = goOn != Answer::Yes;
    return FileOutcome::CopyFailed;
  }
  try {
    info.convert(fileName, sourceDir, targetDir, bytesDone);
  } catch (const convert::IoError& error) {
    if (ErrorExplanation(error.code(), sourcePath).empty()) throw;
    throw ExplainedIoError(error, sourcePath);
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

#include "app/batch.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/error_explanation.h"
#include "app/folder_strings.h"
#include "app/messages.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"

namespace orvex::app {
namespace {

// A copy would write the file over itself: the folder strings are equal, or they
// name one folder by two roads, or the target is the source under another name.
bool CopyOntoItself(const SelectedFile& file, const std::string& targetDir) {
  return file.sourceDir == targetDir || fs::SameEntry(file.sourceDir, targetDir) ||
         fs::SameEntry(file.sourceDir + file.fileName, targetDir + file.fileName);
}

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
Answer Ask(Dialogs& dialogs, BatchProgress* progress, std::optional<Answer>& forRest, const std::string& text,
           const char* title) {
  if (forRest) return *forRest;
  if (progress != nullptr) progress->BoxOpening();
  const ForAllAnswer answer = dialogs.AskForAll(text, title, Icon::Warning);
  if (progress != nullptr && progress->StopRequested()) return Answer::No;
  if (answer.forAll) forRest = answer.answer;
  return answer.answer;
}

// The answers given "for all" in one batch: they last for that batch only.
struct AnswersForRest {
  std::optional<Answer> overwrite;
  std::optional<Answer> size;
};

FileOutcome ConvertOneFile(const std::string& fileName, const std::string& sourceDir, const std::string& targetDir,
                           TConversionKind kind, Dialogs& dialogs, BatchProgress* progress, AnswersForRest& answers);

}  // namespace

BatchSummary ConvertSelected(TConversionKind kind, const SourceRows& source, const TargetRoot& target,
                             Dialogs& dialogs, const FileReport& report, BatchProgress* progress) {
  return ConvertSelected([kind](const std::string&) { return std::optional(kind); }, source, target, dialogs,
                         report, progress);
}

BatchSummary ConvertSelected(const KindChoice& kindOf, const SourceRows& source, const TargetRoot& target,
                             Dialogs& dialogs, const FileReport& report, BatchProgress* progress) {
  // The list is complete before the first file: nothing that the panes do while
  // the batch runs changes which files it handles.
  std::vector<std::string> paths;
  const int rows = source.RowCount();
  for (int row = 0; row < rows; ++row)
    if (source.RowSelected(row)) paths.push_back(source.RowPath(row));

  const BatchEnd end(paths.empty() ? nullptr : progress);
  BatchSummary summary;
  AnswersForRest answers;
  const int count = static_cast<int>(paths.size());
  for (int index = 0; index < count; ++index) {
    // A stop ends the batch between two files: the one in hand is done as its
    // answers decided, and no file after it is asked about or touched.
    if (progress != nullptr && progress->StopRequested()) {
      summary.stopped = true;
      break;
    }
    const SelectedFile file = SplitSelectedPath(paths[static_cast<std::size_t>(index)]);
    const std::string targetDir = FolderString(target.Root());
    const std::string targetPath = targetDir + file.fileName;
    // The kind is chosen before the file's start is told, so the progress knows what the file becomes.
    const std::optional<TConversionKind> kind = kindOf(file.sourceDir + file.fileName);
    std::int64_t bytes = 0;
    if (progress != nullptr) {
      bytes = std::max<std::int64_t>(0, GetFileSize64(file.sourceDir + file.fileName));
      progress->FileStarted(index, count, file.sourceDir + file.fileName, bytes);
    }

    FileOutcome outcome = FileOutcome::Done;
    if (!kind) {
      outcome = FileOutcome::NoKind;
    } else if (*kind == ckCopy && CopyOntoItself(file, targetDir)) {
      if (progress != nullptr) progress->BoxOpening();
      dialogs.Message(messages::kCopyOntoItself, messages::kTitleError, Icon::Warning, Buttons::Ok);
      outcome = FileOutcome::Refused;
    } else if (fs::FileExists(targetPath) &&
               Ask(dialogs, progress, answers.overwrite, messages::OverwriteQuestion(targetDir, file.fileName),
                   messages::kTitleQuestion) == Answer::No) {
      outcome = FileOutcome::Skipped;
    } else {
      outcome = ConvertOneFile(file.fileName, file.sourceDir, targetDir, *kind, dialogs, progress, answers);
      // A copy reports no bytes on its way: the file is done at once.
      if (progress != nullptr && *kind == ckCopy && outcome == FileOutcome::Done) progress->FileBytesDone(bytes);
    }

    switch (outcome) {
      case FileOutcome::Done: ++summary.done; break;
      case FileOutcome::Refused: ++summary.refused; break;
      case FileOutcome::Skipped: ++summary.skipped; break;
      case FileOutcome::CopyFailed: ++summary.copyFailed; break;
      case FileOutcome::NoKind: ++summary.noKind; break;
    }
    if (report) report(outcome, file.sourceDir + file.fileName, targetPath);
  }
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
                           TConversionKind kind, Dialogs& dialogs, BatchProgress* progress, AnswersForRest& answers) {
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
  if (kind == ckCopy) {
    const int code = fs::CopyFile(sourcePath, targetDir + fileName);
    if (code == 0) return FileOutcome::Done;
    if (progress != nullptr) progress->BoxOpening();
    dialogs.Message(messages::CopyFailed(sourcePath, ExplainedErrorText(convert::IoErrorText(code), code, sourcePath)),
                    messages::kTitleError,
                    Icon::Warning, Buttons::Ok);
    return FileOutcome::CopyFailed;
  }
  convert::ProgressHook bytesDone;
  if (progress != nullptr) bytesDone = [progress](std::int64_t done) { progress->FileBytesDone(done); };
  try {
    info->convert(fileName, sourceDir, targetDir, bytesDone);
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

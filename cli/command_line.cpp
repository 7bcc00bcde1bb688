#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/batch.h"
#include "app/file_backups.h"
#include "app/folder_in_use.h"
#include "app/folder_strings.h"
#include "app/kinds.h"
#include "app/text_cuts.h"
#include "app/windows_1250.h"
#include "app/messages.h"
#include "app/seen_keys.h"
#include "cli/batch_summary.h"
#include "cli/cli_messages.h"
#include "cli/kind_detection.h"
#include "cli/stop_requests.h"
#include "cli/terminal_dialogs.h"
#include "cli/terminal_progress.h"
#include "cli/tsv_field.h"
#include "cli/up_front_checks.h"
#include "convert/conversion_paths.h"
#include "convert/file_backup_name.h"
#include "fs/file_layer.h"
#include "fs/folder_lock.h"
#include "fs/io_error.h"
#include "orvex_version.h"

namespace orvex::cli {
namespace {

// The kind word that has each file converted by the one kind its size fits.
constexpr std::string_view kAuto = "auto";

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The arguments after the program's name, last first: the list CLI11 parses,
// taken from its end and moved, not copied again. On Windows "/?" asks for the
// help, as with every Windows command, and a forward slash in a path is a separator.
std::vector<std::string> ReversedArguments(int argc, const char* const* argv) {
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(std::max(argc - 1, 0)));
  for (int i = argc - 1; i > 0; --i) {
    args.emplace_back(argv[i]);
#ifdef _WIN32
    if (args.back() == "/?") args.back() = "--help";
#endif
  }
  return args;
}

std::string KindsHelp() {
  std::string text = messages::kKindsHeading;
  for (const app::KindInfo& k : app::Kinds()) {
    text += "  " + std::to_string(k.kind) + "  " + k.name;
    text += std::string(12 - std::string(k.name).size(), ' ');
    text += messages::kKindContents[k.kind];
    text += "\n";
  }
  return text + messages::kAutoLine + messages::kExitStatuses;
}

void PrintKinds(std::ostream& out) {
  out << messages::kKindsTableHeading;
  for (const app::KindInfo& k : app::Kinds()) {
    out << std::left << std::setw(6) << static_cast<int>(k.kind) << std::setw(11) << k.name;
    if (k.sourceRecordSize == 0)
      out << std::setw(16) << "-" << std::setw(16) << "-";
    else
      out << std::setw(16) << k.sourceRecordSize << std::setw(16) << k.targetRecordSize;
    out << messages::kKindContents[k.kind] << '\n';
  }
}

const char* OutcomeWord(app::FileOutcome outcome) {
  switch (outcome) {
    case app::FileOutcome::Done: return messages::kDone;
    case app::FileOutcome::Refused: return messages::kRefused;
    case app::FileOutcome::Skipped: return messages::kSkipped;
    case app::FileOutcome::CopyFailed: return messages::kCopyFailed;
    case app::FileOutcome::NoKind: return messages::kNoKind;
    case app::FileOutcome::Failed: return messages::kFailed;
    case app::FileOutcome::Stopped: return messages::kStopped;
  }
  return "";
}

// The help in Polish: CLI11's layout of the options, under our own usage lines.
class PolishHelp final : public CLI::Formatter {
 public:
  PolishHelp() {
    label("Positionals", messages::kPositionals);
    column_width(24);
  }
  std::string make_usage(const CLI::App*, std::string) const override { return messages::kUsage; }
};

// A parse error of CLI11 in the words of the command line.
// --wait at most a year: longer is a typing mistake, not a wait.
constexpr double kLongestWait = 31'536'000.0;

std::string ParseErrorText(const CLI::ParseError& error, const CLI::App& cli) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return messages::UnexpectedArguments(cli.remaining());
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // CLI11 starts the text with the option's name: "--target: 1 required DIR missing".
    const std::string text = error.what();
    return messages::ValueCount(text.substr(0, text.find(':')));
  }
  // --wait is the one option whose value is a number and has bounds.
  const bool badNumber = dynamic_cast<const CLI::ValidationError*>(&error) != nullptr ||
                         dynamic_cast<const CLI::ConversionError*>(&error) != nullptr;
  if (badNumber && std::string(error.what()).find("--wait") != std::string::npos)
    return messages::BadWait(kLongestWait);
  return messages::kBadArguments;
}

int UsageError(std::ostream& err, const std::string& text) {
  err << messages::kProgram << ": " << ShownText(text) << '\n' << messages::kSeeHelp << '\n';
  return kExitUsage;
}

// What the options ask of a batch.
struct BatchOptions {
  const app::KindInfo* kind = nullptr;  // none: `auto`
  std::string targetDir;
  QuestionRules questions;
  bool again = false;
  bool keepGoing = false;
  bool verbose = false;
  bool quiet = false;
  std::string summaryFile;
  double waitSeconds = 0;  // --wait: how long a folder held by another run is waited for
  std::string cutsFile;    // --cuts: where every text cut is listed
};

// --cuts FILE: one line per text cut, under the heading, texts in UTF-8.
void WriteCutLine(std::ostream& out, const app::CutText& cut) {
  out << TsvField(cut.path) << '\t' << cut.record << '\t' << cut.offset << '\t' << cut.capacity << '\t'
      << TsvField(app::Windows1250ToUtf8(cut.text)) << '\t' << TsvField(app::Windows1250ToUtf8(cut.Kept())) << '\n';
}

// The command line as CLI11 read it. Options may stand before the files, after
// them or between them, in every mode; "--" ends the options, so that a file
// whose name begins with "-" can be named.
struct Request {
  std::string kindWord;
  const std::vector<std::string>* files = nullptr;  // as typed: CLI11's own list, while it lasts
  bool detect = false;
  std::string format;
  BatchOptions options;
  bool allYes = false;
  bool allNo = false;
  bool anySize = false;
  bool askAnyway = false;
};

// CLI11's reader of the command line, with the program's description.
CLI::App OptionsOfTheCommandLine() {
  return CLI::App{messages::ProgramVersion(ORVEX_VERSION) + "\n" + messages::kDescription, messages::kProgram};
}

// Reads the arguments into `request` with `cli`, which keeps the files' list
// that `request` names. Gives a status when the run ends here: the help,
// --kinds and --version (0), or a usage error (2).
std::optional<int> ParseArguments(CLI::App& cli, int argc, const char* const* argv, Request& request, std::ostream& out,
                                  std::ostream& err) {
  cli.formatter(std::make_shared<PolishHelp>());
  cli.footer(KindsHelp());
  cli.option_defaults()->group(messages::kOptions);
#ifdef _WIN32
  // "/T" and "/Y" as well as "/t" and "/y": Windows commands take either.
  cli.option_defaults()->ignore_case();
#endif
  cli.set_help_flag("-h,--help", messages::kHelpHelp);

  // The first word that is no option is the kind, the rest are the files, in
  // their order wherever the options stand; with --detect every one is a file.
  cli.add_option(messages::kKindName, request.kindWord, messages::kKindHelp)->type_name("");
  // The files stay in CLI11's own list of them, read there until they are made
  // full paths: not converted into a list of strings of their own, as a bound
  // variable would be (20,000 paths held once more).
  CLI::Option* const files = cli.add_option(messages::kFileName, CLI::callback_t{}, messages::kFileHelp)
                                 ->type_name("")
                                 ->type_size(1)
                                 ->expected(CLI::detail::expected_max_vector_size);
  BatchOptions& options = request.options;
  cli.add_option("-t,--target", options.targetDir, messages::kTargetHelp)->type_name(messages::kFolderName);
  cli.add_flag("-y,--yes", request.allYes, messages::kYesHelp);
  cli.add_flag("-n,--no", request.allNo, messages::kNoHelp);
  cli.add_flag("--any-size", request.anySize, messages::kAnySizeHelp);
  cli.add_flag("-i,--interactive", request.askAnyway, messages::kInteractiveHelp);
  cli.add_flag("--again", options.again, messages::kAgainHelp);
  cli.add_flag("-k,--keep-going", options.keepGoing, messages::kKeepGoingHelp);
  cli.add_flag("-q,--quiet", options.quiet, messages::kQuietHelp);
  cli.add_flag("-v,--verbose", options.verbose, messages::kVerboseHelp);
  cli.add_option("--wait", options.waitSeconds, messages::kWaitHelp)
      ->type_name(messages::kSecondsName)
      ->check(CLI::Range(0.0, kLongestWait).description(""));
  cli.add_option("--summary", options.summaryFile, messages::kSummaryHelp)->type_name(messages::kFileName);
  cli.add_option("--cuts", options.cutsFile, messages::kCutsHelp)->type_name(messages::kFileName);
  cli.add_flag("--detect", request.detect, messages::kDetectHelp);
  cli.add_option("--format", request.format, messages::kFormatHelp)->type_name("");
  cli.add_flag_callback(
         "--kinds",
         [&out] {
           PrintKinds(out);
           throw CLI::Success();
         },
         messages::kKindsHelp)
      ->trigger_on_parse();
  cli.add_flag_callback(
         "--version",
         [&out] {
           out << messages::ProgramVersion(ORVEX_VERSION) << '\n';
           throw CLI::Success();
         },
         messages::kVersionHelp)
      ->trigger_on_parse();

  try {
    cli.parse(ReversedArguments(argc, argv));
  } catch (const CLI::ParseError& e) {
    // The help, --kinds and --version end here with status 0; CLI11 writes the help.
    if (e.get_exit_code() == 0) return cli.exit(e, out, err) == 0 ? kExitDone : kExitUsage;
    return UsageError(err, ParseErrorText(e, cli));
  }
  request.files = &files->results();
  return std::nullopt;
}

// --detect: the kinds that each file's size fits; nothing else may be asked.
int RunDetect(const Request& request, std::ostream& out, std::ostream& err) {
  const BatchOptions& options = request.options;
  const bool batchOptions = !options.targetDir.empty() || request.allYes || request.allNo || request.anySize ||
                            request.askAnyway || options.again || options.keepGoing || !options.summaryFile.empty() ||
                            options.waitSeconds != 0 || !options.cutsFile.empty();
  if (batchOptions) return UsageError(err, messages::kDetectAlone);
  const DetectFormat detectFormat = request.format == "tsv"    ? DetectFormat::Tsv
                                    : request.format == "json" ? DetectFormat::Json
                                                               : DetectFormat::Text;
  if (!request.format.empty() && request.format != "text" && detectFormat == DetectFormat::Text)
    return UsageError(err, messages::UnknownFormat(request.format));
  std::vector<std::string> files = *request.files;
  if (!request.kindWord.empty()) files.insert(files.begin(), request.kindWord);
  if (files.empty()) return UsageError(err, messages::kFileMissing);
  if (!EveryOperandIsAFile(files, err)) return kExitUsage;
  for (std::string& file : files) file = WithNativeSeparators(file);
  return PrintDetectedKinds(files, out, detectFormat) ? kExitDone : kExitFailed;
}

// The kind of a batch from its word, and every option checked with the files
// and the target folder; gives a status when the run ends here.
std::optional<int> CheckBatchRequest(Request& request, std::ostream& err) {
  BatchOptions& options = request.options;
  if (request.kindWord.empty()) return UsageError(err, messages::kKindMissing);
  options.kind = app::ParseKind(request.kindWord);
  if (options.kind == nullptr && !EqualIgnoringCase(request.kindWord, kAuto))
    return UsageError(err, messages::UnknownKind(request.kindWord));
  const std::vector<std::string>& files = *request.files;
  if (files.empty()) return UsageError(err, messages::kFileMissing);
  if (options.targetDir.empty()) return UsageError(err, messages::kTargetMissing);
  if (request.allYes && request.allNo) return UsageError(err, messages::kYesAndNo);
  if (options.quiet && options.verbose) return UsageError(err, messages::kQuietAndVerbose);
  if (!request.format.empty()) return UsageError(err, messages::kFormatWithoutDetect);
  const bool operandsGood = EveryOperandIsAFile(files, err);
  if (!TargetFolderUsable(options.targetDir, err) || !operandsGood) return kExitUsage;
  if (!ReportFilesApart({{"--summary", options.summaryFile}, {"--cuts", options.cutsFile}}, files, options.targetDir,
                        err))
    return kExitUsage;
  return std::nullopt;
}

// -y / -n answer the overwrite question only. The size question is answered
// by --any-size; a run that answers by options is a script's, so without
// --any-size it skips such a file, unless -i asks on the terminal anyway.
QuestionRules QuestionsAsked(const Request& request) {
  QuestionRules questions;
  if (request.allYes || request.allNo) questions.overwrite = request.allYes ? app::Answer::Yes : app::Answer::No;
  if (request.anySize)
    questions.size = app::Answer::Yes;
  else if ((request.allYes || request.allNo) && !request.askAnyway)
    questions.size = app::Answer::No;
  questions.showAnswered = request.options.verbose;
  questions.quiet = request.options.quiet;
  return questions;
}

// A file of the batch is converted in place: the target folder is its own,
// however either is written.
bool ConvertedInPlace(const std::string& fullPath, const std::string& targetFolder,
                      convert::OneFolderOfPair& oneFolder) {
  return oneFolder(app::SplitSelectedPath(fullPath).sourceDir, targetFolder);
}

// The paths as typed, made full: each made twice, so that the list takes
// just the room they need while CLI11's lists are still there beside it.
app::PathList FullPaths(const std::vector<std::string>& typed) {
  std::size_t bytes = 0;
  for (const std::string& path : typed) bytes += fs::FullPath(WithNativeSeparators(path)).size();
  app::PathList full;
  full.Reserve(typed.size(), bytes);
  for (const std::string& path : typed) full.Add(fs::FullPath(WithNativeSeparators(path)));
  return full;
}

// The files named, each once, made full paths; those that no batch should take
// are entered in the summary instead: not files (pipes, devices, links leading
// nowhere), and for `auto` the backups, the files converted in place before and
// the empty files in place, which need nothing.
// `named` are the files as named, made full paths: when the batch takes every
// one of them as it is, that list is the batch's too, not copied.
std::shared_ptr<const app::PathList> FilesForTheBatch(const std::shared_ptr<const app::PathList>& named,
                                                      const std::vector<std::string>& backupsLeftOut,
                                                      const BatchOptions& options, BatchSummaryLines& summary) {
  for (const std::string& backup : backupsLeftOut)
    summary.Add({SummaryStatus::NotTouched, fs::FullPath(WithNativeSeparators(backup)), "", messages::kBackup, true});
  const std::string targetFolder = app::FolderString(WithNativeSeparators(options.targetDir));
  convert::OneFolderOfPair oneFolder;
  // The file that the `i`th name stands for.
  const auto fileNamed = [&](std::size_t i) {
    std::string full(named->At(i));
    // In place, the newest backup of a name that is missing is what a kill
    // between the two renames left, and all a shell's wildcard lists of it:
    // the batch finishes that conversion, as the name's.
    if (ConvertedInPlace(full, targetFolder, oneFolder))
      if (const auto original = app::InterruptedOriginalOf(full)) full = *original;
    return full;
  };
  // One file named twice, under one name or another: on Windows in any letter case.
  app::SeenKeys seen([&](std::size_t i) { return fs::NameKey(fileNamed(i)); });
  std::size_t asNamed = 0;  // the first files, each taken as it was named
  app::PathList files;      // every file taken, once one was left out or changed
  bool copied = false;
  // The files taken as named so far become a list of their own.
  const auto copyAsNamed = [&] {
    for (std::size_t k = 0; !copied && k < asNamed; ++k) files.Add(named->At(k));
    copied = true;
  };
  const auto take = [&](std::size_t i, const std::string& full) {
    if (!copied && asNamed == i && full == named->At(i)) {
      ++asNamed;
      return;
    }
    copyAsNamed();
    files.Add(full);
  };
  for (std::size_t i = 0; i < named->Size(); ++i) {
    const std::string full = fileNamed(i);
    if (seen.Seen(fs::NameKey(full), i)) continue;
    const EntryKind entry = EntryKindAt(full);
    if (entry != EntryKind::File) {
      summary.Add({SummaryStatus::NotTouched, full, "",
                   entry == EntryKind::Special ? messages::kNotARegularFile : messages::kDanglingLink, false});
      continue;
    }
    if (options.kind == nullptr) {
      const app::SelectedFile file = app::SplitSelectedPath(full);
      const bool inPlace = ConvertedInPlace(full, targetFolder, oneFolder);
      if (app::IsBackupName(file.fileName)) {
        summary.Add({SummaryStatus::NotTouched, full, "", messages::kBackup, true});
        continue;
      }
      if (inPlace && app::GetFileSize64(full) == 0) {
        summary.Add({SummaryStatus::Done, full, "", messages::kEmptyInPlace, true});
        continue;
      }
    }
    take(i, full);
  }
  if (!copied && asNamed == named->Size()) return named;
  copyAsNamed();
  files.Trim();
  return std::make_shared<const app::PathList>(std::move(files));
}

// The line of an error that ended a file's turn or the run: "błąd (magazyn):
// PATH: Disk full. ...", as the summary's line begins.
void ReportError(std::ostream& err, const std::string& kindWord, const std::string& path, const std::string& text) {
  err << messages::kProgram << ": " << messages::kFailed << (kindWord.empty() ? "" : " (" + kindWord + ")") << ": "
      << ShownText((path.empty() ? "" : path + ": ") + OnOneLine(text)) << '\n';
}

// The summary's entry of a file whose turn ended, and what it says of it.
SummaryEntry SummaryOf(app::FileOutcome outcome, const std::string& source, const std::string& kindWord,
                       const std::string& failure, std::optional<Question> refused, const std::string& noKindReason) {
  switch (outcome) {
    case app::FileOutcome::Done: return {SummaryStatus::Done, source, kindWord, "", false};
    case app::FileOutcome::Refused:
      return {SummaryStatus::Skipped, source, kindWord, app::messages::kCopyOntoItself, false};
    case app::FileOutcome::Skipped:
      return {SummaryStatus::Skipped, source, kindWord,
              refused == Question::Size ? messages::kWrongSize : messages::kOverwriteRefused, false};
    case app::FileOutcome::CopyFailed:
      return {SummaryStatus::Failed, source, kindWord, messages::CopyFailedReason(OnOneLine(failure)), false};
    case app::FileOutcome::NoKind: return {SummaryStatus::NotTouched, source, "", noKindReason, false};
    case app::FileOutcome::Failed: return {SummaryStatus::Failed, source, kindWord, OnOneLine(failure), false};
    case app::FileOutcome::Stopped: return {SummaryStatus::NotTouched, source, kindWord, messages::kStopped, false};
  }
  return {SummaryStatus::NotTouched, source, kindWord, "", false};
}

// The files of the batch that their turn never came to, after an error or a
// stop: the last `untouched` of them, as the batch counted.
std::vector<std::string> NotReached(const app::SourceRows& files, int untouched) {
  const int count = std::min(files.RowCount(), std::max(untouched, 0));
  std::vector<std::string> paths;
  for (int row = files.RowCount() - count; row < files.RowCount(); ++row) paths.push_back(files.RowPath(row));
  return paths;
}

// The turns of a batch as they ended: the files' outcomes, each file's path
// kept only where it is not the batch's file of that turn (the batch's files
// take their turns in order), so that 20,000 turns take no 20,000 paths.
class EndedTurns {
 public:
  explicit EndedTurns(const app::SourceRows& files) : files_(files) {}
  // Gives the turn's row when `source` is the batch's file of that turn.
  std::optional<int> Add(app::FileOutcome outcome, const std::string& source) {
    const int turn = static_cast<int>(outcomes_.size());
    const bool own = turn < files_.RowCount() && files_.RowPath(turn) == source;
    if (!own) otherPaths_.emplace(turn, source);
    outcomes_.push_back(outcome);
    return own ? std::optional<int>(turn) : std::nullopt;
  }
  std::vector<FileTurn> All() const {
    std::vector<FileTurn> turns;
    for (std::size_t i = 0; i < outcomes_.size(); ++i) {
      const int turn = static_cast<int>(i);
      const auto other = otherPaths_.find(turn);
      turns.push_back({outcomes_[i], other != otherPaths_.end() ? other->second : files_.RowPath(turn)});
    }
    return turns;
  }

 private:
  const app::SourceRows& files_;
  std::vector<app::FileOutcome> outcomes_;
  std::map<int, std::string> otherPaths_;
};

void EnterNotReached(const std::vector<std::string>& notReached, BatchSummaryLines& summary) {
  for (const std::string& path : notReached)
    summary.Add({SummaryStatus::NotTouched, path, "", messages::kNotReached, false});
}

// Runs the batch over `files` and enters each file's outcome in `summary`.
// Gives the status when the batch was stopped, none when it ran to its end.
std::optional<int> RunBatch(std::shared_ptr<const app::PathList> files, const BatchOptions& options, std::istream& in,
                            std::ostream& out, std::ostream& err, bool interactive, bool errIsTerminal,
                            BatchSummaryLines& summary, std::ostream* cutsOut) {
  // Ctrl+C and its kin end the batch at once, through the session, and end a
  // question waiting on the terminal.
  StopRequests stops;
  TerminalDialogs::ReplyReader fromTerminal;
  if (&in == &std::cin) fromTerminal = [&stops] { return stops.ReadReply(); };
  TerminalDialogs dialogs(options.questions, interactive, in, err, fromTerminal);
  // The boxes go through the progress, which erases its line before each.
  TerminalProgress progress(dialogs, err, errIsTerminal && !options.quiet,
                            errIsTerminal ? TerminalColumns() : std::size_t{80});
  const std::string targetRoot = WithNativeSeparators(options.targetDir);
  const std::string targetFolder = app::FolderString(targetRoot);
  KindsBySize kindsBySize;
  // `auto` leaves alone a file converted in place before, as its turn comes:
  // another run may have converted it since the list was made.
  // The kind chosen for each file, and why none was, kept until the file is
  // reported: a batch reports a file once the group written with it is in
  // place, after the kinds of the files after it were chosen.
  struct KindOfFile {
    std::optional<app::TConversionKind> kind;
    std::string reason;
    std::string convertedBefore;  // the backup beside the file, when it is left alone so
  };
  std::unordered_map<std::string, KindOfFile> kindsOfFiles;
  convert::OneFolderOfPair oneFolder;
  const app::KindChoice kindOf = [&](const std::string& path) -> std::optional<app::TConversionKind> {
    KindOfFile& chosen = kindsOfFiles[path];
    if (options.kind != nullptr) return chosen.kind = options.kind->kind;
    if (!options.again && ConvertedInPlace(path, targetFolder, oneFolder) && app::HasBackupBeside(path)) {
      // The backup by its name where it lies beside the name given, else by
      // its path (beside the file that a link leads to).
      const std::string backup = app::BackupLookedFor(path);
      const app::SelectedFile backupWhere = app::SplitSelectedPath(backup);
      const bool beside = backupWhere.sourceDir == app::SplitSelectedPath(path).sourceDir;
      chosen = {std::nullopt, "", beside ? backupWhere.fileName : backup};
      return std::nullopt;
    }
    chosen.kind = kindsBySize(path);
    if (!chosen.kind) chosen.reason = kindsBySize.Reason();
    return chosen.kind;
  };
  // The kind chosen for `source`, taken out of the list once it is reported.
  const auto takeKindOf = [&](const std::string& source) {
    KindOfFile kindOfFile;
    if (const auto chosen = kindsOfFiles.find(source); chosen != kindsOfFiles.end()) {
      kindOfFile = std::move(chosen->second);
      kindsOfFiles.erase(chosen);
    }
    return kindOfFile;
  };
  const auto wordOf = [](const KindOfFile& chosen) -> std::string {
    return chosen.kind ? app::FindKind(*chosen.kind)->name : "";
  };
  // Whether each source folder is the target folder, looked up once per folder.
  std::map<std::string, bool> inPlaceFolders;
  StoppableProgress stoppable(progress.Session(), stops, [&](const std::string& sourcePath) {
    const std::string sourceDir = app::SplitSelectedPath(sourcePath).sourceDir;
    const auto known = inPlaceFolders.try_emplace(sourceDir, false);
    if (known.second) known.first->second = convert::OneFolder(sourceDir, targetFolder);
    dialogs.FileInHandInPlace(known.first->second);
  });
  const app::SelectedPaths sources(std::move(files));
  EndedTurns turns(sources);
  const app::FileReport report = [&](app::FileOutcome outcome, const std::string& source, const std::string& target,
                                     const std::string& failure) {
    // Where the batch's files are the files named, an entry names its file by its place.
    const std::optional<int> row = turns.Add(outcome, source);
    const auto enter = [&](const SummaryEntry& entry) {
      if (row && sources.FixedPaths() == summary.Named())
        summary.AddNamed(static_cast<std::size_t>(*row), entry);
      else
        summary.Add(entry);
    };
    const KindOfFile kindOfFile = takeKindOf(source);
    const std::string kindWord = wordOf(kindOfFile);
    if (outcome == app::FileOutcome::Failed) {
      progress.Clear();
      ReportError(err, kindWord, source, failure);
    }
    if (outcome == app::FileOutcome::NoKind && !kindOfFile.convertedBefore.empty())
      enter({SummaryStatus::NotTouched, source, "", messages::ConvertedBefore(kindOfFile.convertedBefore), true});
    else
      enter(SummaryOf(outcome, source, kindWord, failure, dialogs.LastRefused(), kindOfFile.reason));
    if (!options.verbose) return;
    progress.Clear();
    out << OutcomeWord(outcome);
    if (options.kind == nullptr && !kindWord.empty()) out << " (" << kindWord << ")";
    out << ": " << ShownText(source);
    if (outcome == app::FileOutcome::Done) out << " -> " << ShownText(target);
    out << '\n';
  };
  const app::FixedTargetRoot target(targetRoot);
  // Every text cut is counted for the summary, and with --cuts written out as
  // it comes; the lines of a file whose result was not put in place are
  // written over by the next file's and cut off at the end.
  app::TextCuts::Stream lines;
  std::streampos fileStart = -1;
  if (cutsOut != nullptr) {
    lines.cut = [cutsOut, &fileStart](const app::CutText& cut) {
      if (fileStart == std::streampos(-1)) fileStart = cutsOut->tellp();
      WriteCutLine(*cutsOut, cut);
    };
    lines.fileEnded = [cutsOut, &fileStart](bool placed) {
      if (!placed) cutsOut->seekp(fileStart);
      fileStart = -1;
    };
  }
  app::TextCuts cuts(false, lines);
  struct CountedAtEnd {
    const app::TextCuts& cuts;
    BatchSummaryLines& summary;
    ~CountedAtEnd() { summary.CountCuts(cuts.Count(), cuts.Files()); }
  } counted{cuts, summary};
  app::BatchSummary done;
  try {
    progress.Session().Run([&] {
      done = app::ConvertSelected(kindOf, sources, target, progress, report, &stoppable,
                                  options.keepGoing ? app::OnIoError::KeepGoing : app::OnIoError::EndBatch, &cuts);
    });
  } catch (const app::BatchError& e) {
    // An input/output error ends the batch at the file in hand; its line names
    // the file, what became of it, and how far the batch got.
    progress.Clear();
    const std::string kindWord = wordOf(takeKindOf(e.SourcePath()));
    const std::string errorText = e.TargetFailed().empty()
                                      ? OnOneLine(e.ErrorText())
                                      : app::messages::AtTarget(e.TargetFailed(), OnOneLine(e.ErrorText()));
    err << messages::kProgram << ": " << messages::kFailed << (kindWord.empty() ? "" : " (" + kindWord + ")") << ": "
        << ShownText(messages::BatchErrorLine(e.SourcePath(), errorText, e.Fate(), e.Counts())) << '\n';
    summary.Add({SummaryStatus::Failed, e.SourcePath(), kindWord, errorText, false});
    EnterNotReached(NotReached(sources, e.Untouched()), summary);
    return std::nullopt;
  }
  if (done.stopped || stops.Asked()) {
    const std::vector<std::string> notReached = NotReached(sources, done.untouched);
    // A write that the stop's signal interrupted must not silence the report.
    err.clear();
    err << StoppedReport(turns.All(), notReached);
    EnterNotReached(notReached, summary);
    return stops.ExitStatus();
  }
  return std::nullopt;
}

// The batch, its summary on the error stream and in the --summary file, and the status.
int RunBatchToStatus(const std::shared_ptr<const app::PathList>& named, const BatchOptions& options, std::istream& in,
                     std::ostream& out, std::ostream& err, bool interactive, bool errIsTerminal,
                     const std::vector<std::string>& backupsLeftOut) {
  // The target folder is this run's before anything about its files is
  // decided (`auto` looks for what was converted before): held by another run,
  // nothing is touched, or the run waits for it as long as --wait says.
  std::optional<fs::FolderLock> held;
  try {
    const std::string folder = app::FolderString(WithNativeSeparators(options.targetDir));
    // The wait is told once, with who holds the folder: a silent wait looks like a hang.
    app::WaitingFor waiting;
    if (!options.quiet)
      waiting = [&](const fs::LockHolder& holder) {
        err << messages::kProgram << ": " << OnOneLine(app::WaitingForFolderText(folder, holder)) << std::endl;
      };
    held = app::HoldFolder(folder, std::chrono::milliseconds(static_cast<std::int64_t>(options.waitSeconds * 1000)), {},
                           waiting);
  } catch (const app::FolderInUse& inUse) {
    err << messages::kProgram << ": " << OnOneLine(inUse.what()) << '\n';
    return kExitFolderInUse;
  }
  // The summary file is made before any work: a name that cannot be written ends the run untouched.
  std::ofstream summaryFile;
  if (!options.summaryFile.empty()) {
    summaryFile.open(fs::FullPath(WithNativeSeparators(options.summaryFile)), std::ios::binary | std::ios::trunc);
    if (!summaryFile) return UsageError(err, messages::CannotWriteSummary(options.summaryFile));
  }
  std::ofstream cutsFile;
  if (!options.cutsFile.empty()) {
    cutsFile.open(fs::FullPath(WithNativeSeparators(options.cutsFile)), std::ios::binary | std::ios::trunc);
    if (!cutsFile) return UsageError(err, messages::CannotWriteCuts(options.cutsFile));
    cutsFile << messages::kCutsHeading;
  }
  BatchSummaryLines summary(!options.quiet || summaryFile.is_open());
  summary.NamedFiles(named);
  std::optional<int> stopped;
  try {
    stopped = RunBatch(FilesForTheBatch(named, backupsLeftOut, options, summary), options, in, out, err, interactive,
                       errIsTerminal, summary, cutsFile.is_open() ? &cutsFile : nullptr);
  } catch (const std::exception& e) {
    // Anything else that ends the batch is reported the same way, never as an abort.
    ReportError(err, "", "", fs::WithFullStop(e.what()));
    return kExitFailed;
  }
  // The summary follows the order of the files as they were named.
  summary.InOrderOf();
  if (!stopped && !options.quiet) summary.Print(err);
  // Each report that could not be written is named, both when both fail.
  bool reportFailed = false;
  if (summaryFile.is_open()) {
    summary.PrintTsv(summaryFile);
    summaryFile.close();
    if (!summaryFile) {
      err << messages::kProgram << ": " << ShownText(messages::CannotWriteSummary(options.summaryFile)) << '\n';
      reportFailed = true;
    }
  }
  if (cutsFile.is_open()) {
    // Lines of a file given up at the end lie after the last kept line.
    const std::streampos kept = cutsFile.tellp();
    cutsFile.close();
    std::error_code cutOff;
    if (kept != std::streampos(-1))
      std::filesystem::resize_file(fs::FullPath(WithNativeSeparators(options.cutsFile)),
                                   static_cast<std::uintmax_t>(static_cast<std::streamoff>(kept)), cutOff);
    if (cutOff) cutsFile.setstate(std::ios::failbit);
    if (!cutsFile) {
      err << messages::kProgram << ": " << ShownText(messages::CannotWriteCuts(options.cutsFile)) << '\n';
      reportFailed = true;
    }
  }
  if (reportFailed) return stopped.value_or(kExitFailed);
  if (stopped) return *stopped;
  if (summary.SomeFailed()) return kExitFailed;
  if (summary.SomeSkipped()) return kExitSkipped;
  return kExitDone;
}

int RunCommandLineToStatus(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
                           bool interactive, bool errIsTerminal, const std::vector<std::string>& backupsLeftOut) {
  Request request;
  std::shared_ptr<const app::PathList> named;
  {
    CLI::App cli = OptionsOfTheCommandLine();
    if (const std::optional<int> ended = ParseArguments(cli, argc, argv, request, out, err)) return *ended;
    if (request.detect) return RunDetect(request, out, err);
    if (const std::optional<int> refused = CheckBatchRequest(request, err)) return *refused;
    request.options.questions = QuestionsAsked(request);
    // The files named, made full paths: the one list of them kept from here on
    // (the summary follows its order, and the batch reads it when it takes
    // them all as named). CLI11's lists end with `cli`.
    named = std::make_shared<const app::PathList>(FullPaths(*request.files));
    request.files = nullptr;
  }
  return RunBatchToStatus(named, request.options, in, out, err, interactive, errIsTerminal, backupsLeftOut);
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
                   bool interactive, bool errIsTerminal, const std::vector<std::string>& backupsLeftOut) {
  const int status = RunCommandLineToStatus(argc, argv, in, out, err, interactive, errIsTerminal, backupsLeftOut);
  // What was written to standard output must have got there: a full disk or a
  // closed pipe fails the run, however it went.
  out.flush();
  if (out) return status;
  err << messages::kProgram << ": " << messages::kOutputFailed << '\n';
  return status == kExitDone || status == kExitSkipped ? kExitFailed : status;
}

}  // namespace orvex::cli

#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/backup_names.h"
#include "app/batch.h"
#include "app/folder_strings.h"
#include "app/kinds.h"
#include "app/messages.h"
#include "cli/batch_summary.h"
#include "cli/cli_messages.h"
#include "cli/kind_detection.h"
#include "cli/stop_requests.h"
#include "cli/terminal_dialogs.h"
#include "cli/terminal_progress.h"
#include "cli/up_front_checks.h"
#include "convert/backup_name.h"
#include "fs/file_layer.h"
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

// The arguments as CLI11 reads them. On Windows "/?" asks for the help, as with
// every Windows command, and a forward slash in a path is a separator.
std::vector<std::string> Arguments(int argc, const char* const* argv) {
  std::vector<std::string> args(argv, argv + argc);
#ifdef _WIN32
  for (std::string& arg : args)
    if (arg == "/?") arg = "--help";
#endif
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
std::string ParseErrorText(const CLI::ParseError& error, const CLI::App& cli) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return messages::UnexpectedArguments(cli.remaining());
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // CLI11 starts the text with the option's name: "--target: 1 required DIR missing".
    const std::string text = error.what();
    return messages::ValueCount(text.substr(0, text.find(':')));
  }
  return messages::kBadArguments;
}

int UsageError(std::ostream& err, const std::string& text) {
  err << messages::kProgram << ": " << text << '\n' << messages::kSeeHelp << '\n';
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
};

// The key by which one file named twice is known: its full path, on Windows in
// any letter case.
std::string SameFileKey(std::string path) {
#ifdef _WIN32
  std::transform(path.begin(), path.end(), path.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
  return path;
}

// The files named, each once, made full paths; those that no batch should take
// are entered in the summary instead: not files (pipes, devices, links leading
// nowhere), and for `auto` the backups and the empty files in place, which
// need nothing. Whether a file was converted in place before is asked at its
// turn (see RunBatch).
std::vector<std::string> FilesForTheBatch(const std::vector<std::string>& typed,
                                          const std::vector<std::string>& backupsLeftOut,
                                          const BatchOptions& options, BatchSummaryLines& summary) {
  for (const std::string& backup : backupsLeftOut)
    summary.Add({SummaryStatus::NotTouched, fs::FullPath(WithNativeSeparators(backup)), "", messages::kBackup, true});
  const std::string targetFolder = app::FolderString(WithNativeSeparators(options.targetDir));
  std::set<std::string> named;
  std::vector<std::string> files;
  for (const std::string& path : typed) {
    const std::string full = fs::FullPath(WithNativeSeparators(path));
    if (!named.insert(SameFileKey(full)).second) continue;
    const EntryKind entry = EntryKindAt(full);
    if (entry != EntryKind::File) {
      summary.Add({SummaryStatus::NotTouched, full, "",
                   entry == EntryKind::Special ? messages::kNotARegularFile : messages::kDanglingLink, false});
      continue;
    }
    if (options.kind == nullptr) {
      const app::SelectedFile file = app::SplitSelectedPath(full);
      const bool inPlace = file.sourceDir == targetFolder || fs::SameEntry(file.sourceDir, targetFolder);
      if (app::IsBackupName(file.fileName)) {
        summary.Add({SummaryStatus::NotTouched, full, "", messages::kBackup, true});
        continue;
      }
      if (inPlace && app::GetFileSize64(full) == 0) {
        summary.Add({SummaryStatus::Done, full, "", messages::kEmptyInPlace, true});
        continue;
      }
    }
    files.push_back(full);
  }
  return files;
}

// The line of an I/O error that ended a file's turn.
void ReportIoError(std::ostream& err, const std::string& path, const std::string& text) {
  err << messages::kProgram << ": " << (path.empty() ? "" : path + ": ") << OnOneLine(convert::WithFullStop(text))
      << '\n';
}

// Runs the batch over `files` and enters each file's outcome in `summary`.
// Gives the status when the batch was stopped, none when it ran to its end.
std::optional<int> RunBatch(const std::vector<std::string>& files, const BatchOptions& options, std::istream& in,
                            std::ostream& out, std::ostream& err, bool interactive, bool errIsTerminal,
                            BatchSummaryLines& summary) {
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
  KindsBySize kindsBySize;
  // `auto` leaves alone a file converted in place before, as its turn comes:
  // another run may have converted it since the list was made.
  const std::string targetFolder = app::FolderString(targetRoot);
  // The kind chosen for each file, and why none was, kept until the file is
  // reported: a batch reports a file once the group written with it is in
  // place, after the kinds of the files after it were chosen.
  struct KindOfFile {
    std::optional<app::TConversionKind> kind;
    std::string reason;
    std::string convertedBefore;  // the backup beside the file, when it is left alone so
  };
  std::unordered_map<std::string, KindOfFile> kindsOfFiles;
  const app::KindChoice kindOf = [&](const std::string& path) -> std::optional<app::TConversionKind> {
    KindOfFile& chosen = kindsOfFiles[path];
    if (options.kind != nullptr) return chosen.kind = options.kind->kind;
    const app::SelectedFile file = app::SplitSelectedPath(path);
    const bool inPlace = file.sourceDir == targetFolder || fs::SameEntry(file.sourceDir, targetFolder);
    if (inPlace && !options.again && app::HasBackupBeside(path)) {
      chosen = {std::nullopt, "", file.fileName + convert::kFileBackupSuffix};
      return std::nullopt;
    }
    chosen.kind = kindsBySize(path);
    if (!chosen.kind) chosen.reason = kindsBySize.Reason();
    return chosen.kind;
  };
  StoppableProgress stoppable(progress.Session(), stops);
  std::vector<FileTurn> turns;
  const app::FileReport report = [&](app::FileOutcome outcome, const std::string& source,
                                     const std::string& target, const std::string& failure) {
    turns.push_back({outcome, source});
    KindOfFile kindOfFile;
    if (const auto chosen = kindsOfFiles.find(source); chosen != kindsOfFiles.end()) {
      kindOfFile = std::move(chosen->second);
      kindsOfFiles.erase(chosen);
    }
    const std::optional<app::TConversionKind> kind = kindOfFile.kind;
    const std::string kindWord = kind ? app::FindKind(*kind)->name : "";
    switch (outcome) {
      case app::FileOutcome::Done: summary.Add({SummaryStatus::Done, source, kindWord, "", false}); break;
      case app::FileOutcome::Refused:
        summary.Add({SummaryStatus::Skipped, source, kindWord, app::messages::kCopyOntoItself, false});
        break;
      case app::FileOutcome::Skipped:
        summary.Add({SummaryStatus::Skipped, source, kindWord,
                     dialogs.LastRefused() == Question::Size ? messages::kWrongSize : messages::kOverwriteRefused,
                     false});
        break;
      case app::FileOutcome::CopyFailed:
        summary.Add({SummaryStatus::Failed, source, kindWord, messages::kCopyFailedReason, false});
        break;
      case app::FileOutcome::NoKind:
        if (!kindOfFile.convertedBefore.empty())
          summary.Add({SummaryStatus::NotTouched, source, "", messages::ConvertedBefore(kindOfFile.convertedBefore), true});
        else
          summary.Add({SummaryStatus::NotTouched, source, "", kindOfFile.reason, false});
        break;
      case app::FileOutcome::Failed:
        progress.Clear();
        ReportIoError(err, source, failure);
        summary.Add({SummaryStatus::Failed, source, kindWord, OnOneLine(failure), false});
        break;      case app::FileOutcome::Stopped:
        summary.Add({SummaryStatus::NotTouched, source, kindWord, messages::kStopped, false});
        break;
    }
    if (!options.verbose) return;
    progress.Clear();
    out << OutcomeWord(outcome);
    if (options.kind == nullptr && kind) out << " (" << kindWord << ")";
    out << ": " << source;
    if (outcome == app::FileOutcome::Done) out << " -> " << target;
    out << '\n';
  };
  const app::SelectedPaths sources(files);
  const app::FixedTargetRoot target(targetRoot);
  // The files whose turn never came, after an error or a stop.
  const auto notReached = [&](std::size_t from) {
    for (std::size_t i = from; i < files.size(); ++i)
      summary.Add({SummaryStatus::NotTouched, files[i], "", messages::kNotReached, false});
  };
  app::BatchSummary done;
  try {
    progress.Session().Run([&] {
      done = app::ConvertSelected(kindOf, sources, target, progress, report, &stoppable,
                                  options.keepGoing ? app::OnIoError::KeepGoing : app::OnIoError::EndBatch);
    });
  } catch (const app::BatchError& e) {
    // An input/output error ends the batch at the file in hand; its line names
    // the file, what became of it, and how far the batch got.
    progress.Clear();
    err << messages::kProgram << ": "
        << messages::BatchErrorLine(e.SourcePath(), OnOneLine(e.ErrorText()), e.Fate(), e.Counts()) << '\n';
    summary.Add({SummaryStatus::Failed, e.SourcePath(), "", OnOneLine(e.ErrorText()), false});
    notReached(turns.size() + 1);
    return std::nullopt;
  }
  if (done.stopped || stops.Asked()) {
    // A write that the stop's signal interrupted must not silence the report.
    err.clear();
    err << StoppedReport(turns, files);
    notReached(turns.size());
    return stops.ExitStatus();
  }
  return std::nullopt;
}

int RunCommandLineToStatus(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                           std::ostream& err, bool interactive, bool errIsTerminal,
                           const std::vector<std::string>& backupsLeftOut) {
  CLI::App cli{messages::ProgramVersion(ORVEX_VERSION) + "\n" + messages::kDescription, messages::kProgram};
  cli.formatter(std::make_shared<PolishHelp>());
  cli.footer(KindsHelp());
  cli.option_defaults()->group(messages::kOptions);
#ifdef _WIN32
  // "/T" and "/Y" as well as "/t" and "/y": Windows commands take either.
  cli.option_defaults()->ignore_case();
#endif
  cli.set_help_flag("-h,--help", messages::kHelpHelp);

  std::string kindWord;
  std::vector<std::string> files;
  std::vector<std::string> detect;
  std::string format;
  BatchOptions options;
  bool allYes = false;
  bool allNo = false;
  bool anySize = false;
  bool askAnyway = false;
  cli.add_option(messages::kKindName, kindWord, messages::kKindHelp)->type_name("");
  cli.add_option(messages::kFileName, files, messages::kFileHelp)->type_name("");
  cli.add_option("-t,--target", options.targetDir, messages::kTargetHelp)->type_name(messages::kFolderName);
  cli.add_flag("-y,--yes", allYes, messages::kYesHelp);
  cli.add_flag("-n,--no", allNo, messages::kNoHelp);
  cli.add_flag("--any-size", anySize, messages::kAnySizeHelp);
  cli.add_flag("-i,--interactive", askAnyway, messages::kInteractiveHelp);
  cli.add_flag("--again", options.again, messages::kAgainHelp);
  cli.add_flag("-k,--keep-going", options.keepGoing, messages::kKeepGoingHelp);
  cli.add_flag("-q,--quiet", options.quiet, messages::kQuietHelp);
  cli.add_flag("-v,--verbose", options.verbose, messages::kVerboseHelp);
  cli.add_option("--summary", options.summaryFile, messages::kSummaryHelp)->type_name(messages::kFileName);
  cli.add_option("--detect", detect, messages::kDetectHelp)->type_name(messages::kFileName);
  cli.add_option("--format", format, messages::kFormatHelp)->type_name("");
  cli.add_flag_callback("--kinds", [&out] {
    PrintKinds(out);
    throw CLI::Success();
  }, messages::kKindsHelp)->trigger_on_parse();
  cli.add_flag_callback("--version", [&out] {
    out << messages::ProgramVersion(ORVEX_VERSION) << '\n';
    throw CLI::Success();
  }, messages::kVersionHelp)->trigger_on_parse();

  try {
    const std::vector<std::string> args = Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& arg : args) pointers.push_back(arg.c_str());
    cli.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& e) {
    // The help, --kinds and --version end here with status 0; CLI11 writes the help.
    if (e.get_exit_code() == 0) return cli.exit(e, out, err) == 0 ? kExitDone : kExitUsage;
    return UsageError(err, ParseErrorText(e, cli));
  }

  if (!detect.empty()) {
    const bool batchOptions = !kindWord.empty() || !options.targetDir.empty() || allYes || allNo || anySize ||
                              askAnyway || options.again || options.keepGoing || !options.summaryFile.empty();
    if (batchOptions) return UsageError(err, messages::kDetectAlone);
    const DetectFormat detectFormat = format == "tsv" ? DetectFormat::Tsv
                                      : format == "json" ? DetectFormat::Json
                                                         : DetectFormat::Text;
    if (!format.empty() && format != "text" && detectFormat == DetectFormat::Text)
      return UsageError(err, messages::UnknownFormat(format));
    if (!EveryOperandIsAFile(detect, err)) return kExitUsage;
    for (std::string& file : detect) file = WithNativeSeparators(file);
    return PrintDetectedKinds(detect, out, detectFormat) ? kExitDone : kExitFailed;
  }

  const bool byKindsOfSizes = EqualIgnoringCase(kindWord, kAuto);
  options.kind = app::ParseKind(kindWord);
  if (kindWord.empty()) return UsageError(err, messages::kKindMissing);
  if (options.kind == nullptr && !byKindsOfSizes) return UsageError(err, messages::UnknownKind(kindWord));
  if (files.empty()) return UsageError(err, messages::kFileMissing);
  if (options.targetDir.empty()) return UsageError(err, messages::kTargetMissing);
  if (allYes && allNo) return UsageError(err, messages::kYesAndNo);
  if (options.quiet && options.verbose) return UsageError(err, messages::kQuietAndVerbose);
  if (!format.empty()) return UsageError(err, messages::kFormatWithoutDetect);
  const bool operandsGood = EveryOperandIsAFile(files, err);
  if (!TargetFolderUsable(options.targetDir, err) || !operandsGood) return kExitUsage;
  // The summary file is made before any work: a name that cannot be written ends the run untouched.
  std::ofstream summaryFile;
  if (!options.summaryFile.empty()) {
    summaryFile.open(fs::FullPath(WithNativeSeparators(options.summaryFile)), std::ios::binary | std::ios::trunc);
    if (!summaryFile) return UsageError(err, messages::CannotWriteSummary(options.summaryFile));
  }

  // -y / -n answer the overwrite question only. The size question is answered
  // by --any-size; a run that answers by options is a script's, so without
  // --any-size it skips such a file, unless -i asks on the terminal anyway.
  if (allYes || allNo) options.questions.overwrite = allYes ? app::Answer::Yes : app::Answer::No;
  if (anySize)
    options.questions.size = app::Answer::Yes;
  else if ((allYes || allNo) && !askAnyway)
    options.questions.size = app::Answer::No;
  options.questions.showAnswered = options.verbose;
  options.questions.quiet = options.quiet;

  BatchSummaryLines summary;
  std::optional<int> stopped;
  try {
    const std::vector<std::string> batchFiles = FilesForTheBatch(files, backupsLeftOut, options, summary);
    stopped = RunBatch(batchFiles, options, in, out, err, interactive, errIsTerminal, summary);
  } catch (const std::exception& e) {
    // Anything else that ends the batch is reported the same way, never as an abort.
    ReportIoError(err, "", e.what());
    return kExitFailed;
  }
  if (!stopped && !options.quiet) summary.Print(err);
  if (summaryFile.is_open()) {
    summary.PrintTsv(summaryFile);
    summaryFile.close();
    if (!summaryFile) {
      err << messages::kProgram << ": " << messages::CannotWriteSummary(options.summaryFile) << '\n';
      return stopped.value_or(kExitFailed);
    }
  }
  if (stopped) return *stopped;
  if (summary.SomeFailed()) return kExitFailed;
  if (summary.SomeSkipped()) return kExitSkipped;
  return kExitDone;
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

#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <iomanip>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch.h"
#include "app/folder_strings.h"
#include "app/kinds.h"
#include "cli/cli_messages.h"
#include "cli/kind_detection.h"
#include "cli/stop_requests.h"
#include "cli/terminal_dialogs.h"
#include "cli/terminal_progress.h"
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

std::string WithNativeSeparators(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', fs::kSeparator);
#endif
  return path;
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

// Every file named on the command line is reported that is not there or is a
// folder, before anything is done: a mistyped name ends the run at once, never
// as a question about its size or a skip in the middle of a batch. True when
// every one is there and is no folder.
bool EveryOperandIsAFile(const std::vector<std::string>& typed, std::ostream& err) {
  bool all = true;
  for (const std::string& path : typed) {
    const std::string full = fs::FullPath(WithNativeSeparators(path));
    if (fs::FolderExists(full))
      err << messages::kProgram << ": " << messages::IsAFolder(path) << '\n';
    else if (!fs::EntryExists(full))
      err << messages::kProgram << ": " << messages::NoSuchFile(path) << '\n';
    else
      continue;
    all = false;
  }
  return all;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, bool interactive, bool errIsTerminal) {
  CLI::App cli{messages::ProgramVersion(ORVEX_VERSION) + "\n" + messages::kDescription, messages::kProgram};
  cli.formatter(std::make_shared<PolishHelp>());
  cli.footer(KindsHelp());
  cli.option_defaults()->group(messages::kOptions);
  cli.set_help_flag("-h,--help", messages::kHelpHelp);

  std::string kindWord;
  std::vector<std::string> files;
  std::vector<std::string> detect;
  std::string targetDir;
  bool verbose = false;
  bool allYes = false;
  bool allNo = false;
  cli.add_option(messages::kKindName, kindWord, messages::kKindHelp)->type_name("");
  cli.add_option(messages::kFileName, files, messages::kFileHelp)->type_name("");
  cli.add_option("-t,--target", targetDir, messages::kTargetHelp)->type_name(messages::kFolderName);
  cli.add_flag("-y,--yes", allYes, messages::kYesHelp);
  cli.add_flag("-n,--no", allNo, messages::kNoHelp);
  cli.add_flag("-v,--verbose", verbose, messages::kVerboseHelp);
  cli.add_option("--detect", detect, messages::kDetectHelp)->type_name(messages::kFileName);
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
    if (!kindWord.empty() || !targetDir.empty() || allYes || allNo) return UsageError(err, messages::kDetectAlone);
    if (!EveryOperandIsAFile(detect, err)) return kExitUsage;
    for (std::string& file : detect) file = WithNativeSeparators(file);
    PrintDetectedKinds(detect, out);
    return kExitDone;
  }

  const bool byKindsOfSizes = EqualIgnoringCase(kindWord, kAuto);
  const app::KindInfo* kind = app::ParseKind(kindWord);
  if (kindWord.empty()) return UsageError(err, messages::kKindMissing);
  if (kind == nullptr && !byKindsOfSizes) return UsageError(err, messages::UnknownKind(kindWord));
  if (files.empty()) return UsageError(err, messages::kFileMissing);
  if (targetDir.empty()) return UsageError(err, messages::kTargetMissing);
  if (allYes && allNo) return UsageError(err, messages::kYesAndNo);
  if (!EveryOperandIsAFile(files, err)) return kExitUsage;

  try {
    for (std::string& file : files) file = fs::FullPath(WithNativeSeparators(file));
    const Answers answers = allYes ? Answers::AllYes : allNo ? Answers::AllNo : Answers::Ask;
    TerminalDialogs dialogs(answers, interactive, in, err);
    // The boxes go through the progress, which erases its line before each.
    TerminalProgress progress(dialogs, err, errIsTerminal);
    const std::string targetRoot = WithNativeSeparators(targetDir);
    KindsBySize kindsBySize;
    // Ctrl+C and its kin end the batch after the file in hand, through the session.
    StopRequests stops;
    const StoppableProgress::KindInHand kindInHand =
        byKindsOfSizes ? StoppableProgress::KindInHand([&] { return kindsBySize.Chosen(); })
                       : [fixed = kind->kind] { return std::optional(fixed); };
    StoppableProgress stoppable(progress.Session(), stops, kindInHand, app::FolderString(targetRoot));
    std::vector<FileTurn> turns;
    const app::FileReport report = [&](app::FileOutcome outcome, const std::string& source,
                                       const std::string& target) {
      turns.push_back({outcome, source});
      stops.NoFileInHand();
      if (outcome == app::FileOutcome::NoKind) {
        progress.Clear();
        err << messages::kProgram << ": " << messages::NotTouched(source, kindsBySize.Reason()) << '\n';
      }
      if (!verbose) return;
      progress.Clear();
      out << OutcomeWord(outcome);
      if (byKindsOfSizes && kindsBySize.Chosen()) out << " (" << app::FindKind(*kindsBySize.Chosen())->name << ")";
      out << ": " << source;
      if (outcome == app::FileOutcome::Done) out << " -> " << target;
      out << '\n';
    };
    const app::SelectedPaths sources(files);
    const app::FixedTargetRoot target(targetRoot);
    app::BatchSummary summary;
    progress.Session().Run([&] {
      summary = byKindsOfSizes
                    ? app::ConvertSelected(std::ref(kindsBySize), sources, target, progress, report, &stoppable)
                    : app::ConvertSelected(kind->kind, sources, target, progress, report, &stoppable);
    });
    if (summary.stopped || stops.Asked()) {
      err << StoppedReport(turns, files);
      return kExitStopped;
    }
    if (summary.copyFailed > 0) return kExitFailed;
    if (summary.skipped > 0 || summary.refused > 0 || summary.noKind > 0) return kExitSkipped;
    return kExitDone;
  } catch (const std::exception& e) {
    // An input/output error ends the batch with its text; anything else that
    // ends it is reported the same way, never as an abort.
    err << messages::kProgram << ": " << convert::WithFullStop(e.what()) << '\n';
    return kExitFailed;
  }
}

}  // namespace orvex::cli

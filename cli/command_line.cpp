#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/folder_strings.h"
#include "app/kinds.h"
#include "cli/stop_requests.h"
#include "cli/terminal_dialogs.h"
#include "cli/terminal_progress.h"
#include "convert/fs.h"
#include "convert/io_error.h"

namespace orvex::cli {
namespace {

constexpr const char* kProgram = "orvex-convert";

// Every file named on the command line, as selected rows of a source pane.
class FileArguments final : public app::SourceRows {
 public:
  explicit FileArguments(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  int RowCount() const override { return static_cast<int>(paths_.size()); }
  bool RowSelected(int) const override { return true; }
  std::string RowPath(int row) const override { return paths_[static_cast<std::size_t>(row)]; }

 private:
  std::vector<std::string> paths_;
};

class TargetArgument final : public app::TargetRoot {
 public:
  explicit TargetArgument(std::string root) : root_(std::move(root)) {}
  std::string Root() const override { return root_; }

 private:
  std::string root_;
};

std::string KindsHelp() {
  std::string text = "KIND is one of (word or number):\n";
  for (const app::KindInfo& k : app::Kinds()) {
    text += "  " + std::to_string(k.kind) + "  " + k.name;
    text += std::string(12 - std::string(k.name).size(), ' ');
    text += k.holds;
    text += "\n";
  }
  return text;
}

void PrintKinds(std::ostream& out) {
  out << "kind  name       ORVEX-B record  ORVEX-A record  holds\n";
  for (const app::KindInfo& k : app::Kinds()) {
    out << std::left << std::setw(6) << static_cast<int>(k.kind) << std::setw(11) << k.name;
    if (k.sourceRecordSize == 0)
      out << std::setw(16) << "-" << std::setw(16) << "-";
    else
      out << std::setw(16) << k.sourceRecordSize << std::setw(16) << k.targetRecordSize;
    out << k.holds << '\n';
  }
}

const char* OutcomeWord(app::FileOutcome outcome) {
  switch (outcome) {
    case app::FileOutcome::Done: return "done";
    case app::FileOutcome::Refused: return "refused";
    case app::FileOutcome::Skipped: return "skipped";
    case app::FileOutcome::CopyFailed: return "copy failed";
  }
  return "";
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

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, bool interactive, bool errIsTerminal) {
  CLI::App cli{"Converts data files of ORVEX-B into the record layouts of ORVEX-A, or copies them.",
               kProgram};
  cli.footer(KindsHelp() +
             "\nExit status: 0 every file handled, 3 some file skipped or refused,\n"
             "1 an input/output error ended the batch or a copy failed, 2 bad arguments.");

  std::string kindWord;
  std::vector<std::string> files;
  std::string targetDir;
  bool verbose = false;
  bool allYes = false;
  bool allNo = false;
  cli.add_option("KIND", kindWord, "what the files hold (see below)");
  cli.add_option("FILE", files, "files to convert or copy");
  cli.add_option("-t,--target", targetDir, "target folder; a file's own folder converts it in place")
      ->type_name("DIR");
  auto* yes = cli.add_flag("-y,--yes", allYes, "answer Tak (yes) to every question");
  auto* no = cli.add_flag("-n,--no", allNo, "answer Nie (no) to every question: such files are skipped");
  yes->excludes(no);
  cli.add_flag("-v,--verbose", verbose, "print one line per file");
  cli.add_flag_callback("--kinds", [&out] {
    PrintKinds(out);
    throw CLI::Success();
  }, "list the kinds with their record sizes")->trigger_on_parse();

  try {
    const std::vector<std::string> args = Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& arg : args) pointers.push_back(arg.c_str());
    cli.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e, out, err);
    return code == 0 ? kExitDone : kExitUsage;
  }

  const app::KindInfo* kind = app::ParseKind(kindWord);
  std::string usageError;
  if (kindWord.empty())
    usageError = "KIND is missing";
  else if (kind == nullptr)
    usageError = "unknown KIND '" + kindWord + "' (see --kinds)";
  else if (files.empty())
    usageError = "no FILE given";
  else if (targetDir.empty())
    usageError = "no target folder given (-t DIR)";
  if (!usageError.empty()) {
    err << kProgram << ": " << usageError << "\nRun with --help for more information.\n";
    return kExitUsage;
  }

  try {
    for (std::string& file : files) file = fs::FullPath(WithNativeSeparators(file));
    const Answers answers = allYes ? Answers::AllYes : allNo ? Answers::AllNo : Answers::Ask;
    TerminalDialogs dialogs(answers, interactive, in, err);
    // The boxes go through the progress, which erases its line before each.
    TerminalProgress progress(dialogs, err, errIsTerminal);
    const std::string targetRoot = WithNativeSeparators(targetDir);
    // Ctrl+C and its kin end the batch after the file in hand, through the session.
    StopRequests stops;
    StoppableProgress stoppable(progress.Session(), stops, kind->kind, app::FolderString(targetRoot));
    std::vector<FileTurn> turns;
    const app::FileReport report = [&](app::FileOutcome outcome, const std::string& source,
                                       const std::string& target) {
      turns.push_back({outcome, source});
      stops.NoFileInHand();
      if (!verbose) return;
      progress.Clear();
      out << OutcomeWord(outcome) << ": " << source;
      if (outcome == app::FileOutcome::Done) out << " -> " << target;
      out << '\n';
    };
    app::BatchSummary summary;
    progress.Session().Run([&] {
      summary = app::ConvertSelected(kind->kind, FileArguments(files), TargetArgument(targetRoot), progress, report,
                                     &stoppable);
    });
    if (summary.stopped || stops.Asked()) {
      err << StoppedReport(turns, files);
      return kExitStopped;
    }
    if (summary.copyFailed > 0) return kExitFailed;
    if (summary.skipped > 0 || summary.refused > 0) return kExitSkipped;
    return kExitDone;
  } catch (const std::exception& e) {
    // An input/output error ends the batch with its text; anything else that
    // ends it is reported the same way, never as an abort.
    err << kProgram << ": " << convert::WithFullStop(e.what()) << '\n';
    return kExitFailed;
  }
}

}  // namespace orvex::cli

// The program's own wildcards for Windows, where the shell leaves "*" and "?" to
// the program. Matching is exact, as PowerShell's: "*.DAT" names the files whose
// names end in ".DAT" only, never "ADRESY.DAT_210" through its short 8.3 name as
// the system's own matching does. Backups (NAME_210, NAME_210_N) are never
// named by a wildcard, so a run repeated over a folder does not take them as
// sources; a quoted word is taken as it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvex::cli {

// A word of the command line, and whether a "*" or "?" stood in it outside quotes.
struct CommandLineWord {
  std::string text;
  bool pattern = false;
};

// The words of a Windows command line, split as the C runtime splits it into
// argv (quotes, and backslashes before quotes); the program's name first.
std::vector<CommandLineWord> SplitWindowsCommandLine(std::string_view line);

// The name matches the pattern's "*" (any characters) and "?" (one character),
// letters compared regardless of case.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

struct ExpandedWords {
  std::vector<std::string> words;  // the arguments, patterns replaced by the files they name
  // Backups a pattern matched, left out; not the newest backup of a name that
  // is missing (an interrupted conversion in place), which is among the words.
  std::vector<std::string> backupsLeftOut;
};

// Every pattern replaced by the files it matches in its folder (folders are not
// named, nor backups), in order of name; a pattern that matches none stays as
// typed, to be reported as missing. "/?" is the help, never a pattern.
ExpandedWords ExpandWildcards(const std::vector<CommandLineWord>& words);

}  // namespace orvex::cli

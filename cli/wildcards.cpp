#include "cli/wildcards.h"

#include <algorithm>
#include <cctype>

#include "app/file_backups.h"
#include "fs/file_layer.h"

namespace orvex::cli {

std::vector<CommandLineWord> SplitWindowsCommandLine(std::string_view line) {
  std::vector<CommandLineWord> words;
  std::size_t at = 0;
  const auto blank = [&line](std::size_t i) { return i < line.size() && (line[i] == ' ' || line[i] == '\t'); };
  // The program's name: up to the next blank, or between quotes; backslashes are plain.
  CommandLineWord program;
  if (at < line.size() && line[at] == '"') {
    const std::size_t end = line.find('"', at + 1);
    program.text = line.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
    at = end == std::string_view::npos ? line.size() : end + 1;
  }
  while (at < line.size() && !blank(at)) program.text += line[at++];
  words.push_back(program);

  while (true) {
    while (blank(at)) ++at;
    if (at >= line.size()) break;
    CommandLineWord word;
    // Quotes may open and close inside a word: a" "b is one word, and "" alone gives an empty one.
    bool quoted = false;
    while (at < line.size() && (quoted || !blank(at))) {
      const char c = line[at];
      if (c == '\\') {
        std::size_t slashes = 0;
        while (at < line.size() && line[at] == '\\') ++slashes, ++at;
        // Backslashes are special only before a quote: each pair gives one, and an odd one left
        // over makes the quote plain text. Three and a quote give one backslash and a quote; after
        // an even count the quote is left for the next round, to open or close quoting.
        if (at < line.size() && line[at] == '"') {
          word.text.append(slashes / 2, '\\');
          if (slashes % 2 == 1) word.text += '"', ++at;  // an escaped quote
        } else {
          word.text.append(slashes, '\\');
        }
      } else if (c == '"') {
        if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
          word.text += '"';  // "" within quotes: one quote
          at += 2;
        } else {
          quoted = !quoted;
          ++at;
        }
      } else {
        if (!quoted && (c == '*' || c == '?')) word.pattern = true;
        word.text += c;
        ++at;
      }
    }
    words.push_back(word);
  }
  return words;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  const auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // Greedy matching with one step back to the last "*": linear in practice.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first takes nothing; its place is kept for a retry.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      // "?" is one character of UTF-8, however many bytes it takes.
      if (pattern[p] == '?')
        while (n + 1 < name.size() && (static_cast<unsigned char>(name[n + 1]) & 0xC0) == 0x80) ++n;
      ++p, ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one byte more and the pattern starts again after it. For
      // "*.dat" and "a.b.dat", the try at ".b" fails and the star grows to "a.b".
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

ExpandedWords ExpandWildcards(const std::vector<CommandLineWord>& words) {
  ExpandedWords expanded;
  for (const CommandLineWord& word : words) {
    if (!word.pattern || word.text == "/?" || word.text.starts_with('-')) {
      expanded.words.push_back(word.text);
      continue;
    }
    const std::size_t cut = word.text.find_last_of(std::string(fs::kNameDelimiters) + "/");
    const std::string typedFolder = cut == std::string::npos ? "" : word.text.substr(0, cut + 1);
    const std::string namePattern = word.text.substr(typedFolder.size());
    const std::string folder = typedFolder.empty() ? "." : typedFolder;
    std::vector<std::string> names = fs::EntryNames(folder);
    std::sort(names.begin(), names.end());
    std::vector<std::string> matched;
    for (const std::string& name : names) {
      // The program's own files (written aside, a folder's lock) are no data.
      if (fs::IsAsideName(name) || !MatchesWildcard(name, namePattern) ||
          fs::FolderExists(fs::FullPath(typedFolder + name)))
        continue;
      // A backup is no source, but the newest one of a name that is missing
      // is a conversion that a kill interrupted: named, so that it is finished.
      const bool leftOut = app::IsBackupName(name) && !app::InterruptedOriginalOf(fs::FullPath(typedFolder + name));
      (leftOut ? expanded.backupsLeftOut : matched).push_back(typedFolder + name);
    }
    if (matched.empty())
      expanded.words.push_back(word.text);
    else
      expanded.words.insert(expanded.words.end(), matched.begin(), matched.end());
  }
  return expanded;
}

}  // namespace orvex::cli

/*
 * Words the user's texts about failed copies, ended batches and passed-over files; the functions
 * only join strings and keep no state. Both failure boxes go through ErrorWithBoth, which takes
 * the first line from PolishErrorText and only the later lines from the caller's error text. A
 * carriage return parts the lines throughout, and extra lines in the caller's text are found by
 * it.
 */
#include "app/batch_texts.h"

#include "app/polish_numbers.h"
#include "fs/io_error.h"

#include <string>

namespace orvex::app::messages {
namespace {

// The Windows codes of a full disk (ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL),
// also given on Linux for a full disk or quota, and ORVEX's "Disk full".
bool IsFullDisk(int code) { return code == 39 || code == 112 || code == fs::kErrorDiskFull; }

// So many names are listed in the notice; the rest are counted.
constexpr std::size_t kNamesListed = 10;

}  // namespace

std::string CopyErrorText(int code) {
  // The full-disk sentence is written out here and again in PolishErrorText, so a change of
  // wording has to be made in both.
  if (IsFullDisk(code)) return "Brak miejsca na dysku docelowym (dysk jest pełny).";
  return fs::IoErrorText(code);
}

std::string PolishErrorText(int code) {
  switch (code) {
    case 2: return "Nie ma takiego pliku.";
    case fs::kErrorPathNotFound: return "Nie ma takiego katalogu (usunięty lub przeniesiony?).";
    case 4: return "Za dużo otwartych plików.";
    case fs::kErrorAccessDenied: return "Brak dostępu (plik lub katalog tylko do odczytu albo bez uprawnień).";
    case fs::kErrorSharingViolation:
    case 33: return "Plik jest zajęty przez inny program.";
    case fs::kErrorReadBeyondEnd: return "Plik źródłowy skończył się w połowie rekordu.";
    case fs::kErrorAlreadyExists: return "Plik o tej nazwie już istnieje.";
    case fs::kErrorFilenameTooLong: return "Ścieżka jest za długa.";
    default: break;
  }
  // Tested after the switch, so a case label added above for a full-disk code would win over this
  // sentence.
  if (IsFullDisk(code)) return "Brak miejsca na dysku docelowym (dysk jest pełny).";
  return "Błąd wejścia/wyjścia " + std::to_string(code) + ".";
}

namespace {

// The error in Polish, the target, the source and their fate, one to a line.
std::string ErrorWithBoth(int code, const std::string& errorText, const std::string& targetPath,
                          const std::string& sourcePath) {
  // The converter's text may carry more lines after the code's own (app/error_explanation.h).
  const std::size_t more = errorText.find('\r');
  // The Polish sentence replaces everything before the first carriage return; the rest is kept
  // with that break in front. Code 2 with "Not found.\rHeld by X" gives "Nie ma takiego
  // pliku.\rHeld by X", and a text without a break is dropped whole.
  return PolishErrorText(code) + (more == std::string::npos ? "" : errorText.substr(more)) +
         "\rPlik docelowy: " + targetPath + "\rPlik źródłowy: " + sourcePath + "\rŻaden z nich nie został zmieniony.";
}

}  // namespace

std::string BatchFailedBox(int code, const std::string& errorText, const std::string& targetPath,
                           const std::string& sourcePath, const std::string& counts) {
  return ErrorWithBoth(code, errorText, targetPath, sourcePath) + (counts.empty() ? "" : "\r" + counts);
}

std::string CopyFailedBox(int code, const std::string& errorText, const std::string& targetPath,
                          const std::string& sourcePath) {
  return "Nie udało się skopiować pliku.\r" + ErrorWithBoth(code, errorText, targetPath, sourcePath);
}

std::string PassedOverNotice(const std::vector<std::string>& goneNames, int copiesFailedUnasked) {
  std::string text;
  if (!goneNames.empty()) {
    const auto count = static_cast<std::int64_t>(goneNames.size());
    text = "Pominięto " + PolishNumber(count) + " " + PolishPlural(count, "plik", "pliki", "plików") + ", " +
           (count == 1 ? "którego" : "których") + " nie ma już w katalogu źródłowym:";
    for (std::size_t at = 0; at < goneNames.size() && at < kNamesListed; ++at) text += "\r" + goneNames[at];
    // With 13 names ten are listed and the tail reads "i 3 inne."; exactly ten get no tail. The
    // test also keeps the unsigned subtraction below from wrapping.
    if (goneNames.size() > kNamesListed) {
      const auto others = static_cast<std::int64_t>(goneNames.size() - kNamesListed);
      text += "\ri " + PolishNumber(others) + " " + PolishPlural(others, "inny", "inne", "innych") + ".";
    }
  }
  // Zero adds nothing, and the blank line comes in only when both parts are there. "plików" stands
  // twice because the negated verb takes the genitive, the same for few and many.
  if (copiesFailedUnasked > 0) {
    if (!text.empty()) text += "\r\r";
    text += "Nie skopiowano jeszcze " + PolishNumber(copiesFailedUnasked) + " " +
            PolishPlural(copiesFailedUnasked, "pliku", "plików", "plików") + " z tego samego powodu.";
  }
  return text;
}

std::string TargetFolderGone(const std::string& root) {
  return "Katalogu docelowego\r" + root + "\rjuż nie ma: został usunięty lub przeniesiony." +
         "\rWskaż katalog docelowy ponownie.";
}

}  // namespace orvex::app::messages

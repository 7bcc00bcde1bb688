// The command line's own texts, in Polish like everything its users read: the
// help, the usage errors, the lines of -v and --detect. The system's texts (the
// batch's questions and refusals, the input/output errors) are the window's, in
// app/messages.h and fs/io_error.h, and are never written here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/kinds.h"
#include "app/messages.h"
#include "app/polish_numbers.h"

namespace orvex::cli::messages {

inline constexpr const char* kProgram = "orvex-convert";

// "1 rekord", "2 rekordy", "5 rekordów", "22 rekordy", "12 rekordów": the Polish
// plural, chosen by the last one or two digits of the number.
inline std::string Counted(std::int64_t n, const char* one, const char* few, const char* many) {
  return std::to_string(n) + " " + app::PolishPlural(n, one, few, many);
}
inline std::string Bytes(std::int64_t n) { return Counted(n, "bajt", "bajty", "bajtów"); }
inline std::string Records(std::int64_t n) { return Counted(n, "rekord", "rekordy", "rekordów"); }

// --- the help ---

inline constexpr const char* kDescription =
    "Konwertuje pliki danych ORVEX-B do układu rekordów ORVEX-A\nalbo kopiuje je bez zmian.";

inline constexpr const char* kUsage =
    "\nUżycie:\n"
    "  orvex-convert RODZAJ PLIK... -t FOLDER [-y | -n] [--any-size] [-i] [-k]\n"
    "                [-q | -v] [--wait SEKUNDY] [--summary PLIK] [--cuts PLIK]\n"
    "  orvex-convert auto PLIK... -t FOLDER [--again] [opcje jak wyżej]\n"
    "  orvex-convert --detect PLIK... [--format text|tsv|json]\n"
    "  orvex-convert --kinds | --version | --help\n"
    "Opcje mogą stać przed plikami, po nich i między nimi; po -- każde słowo\n"
    "jest plikiem (także nazwa zaczynająca się od -).\n";

inline constexpr const char* kPositionals = "Argumenty";
inline constexpr const char* kOptions = "Opcje";
inline constexpr const char* kKindName = "RODZAJ";
inline constexpr const char* kFileName = "PLIK";
inline constexpr const char* kFolderName = "FOLDER";

// Each at most 55 characters, so that a line of the help fits 80 columns.
inline constexpr const char* kKindHelp = "co zawierają pliki (zob. niżej)";
inline constexpr const char* kFileHelp = "pliki do konwersji albo kopii";
inline constexpr const char* kTargetHelp = "folder docelowy (folder pliku: w miejscu, z NAZWA_210)";
inline constexpr const char* kYesHelp = "Tak na pytanie, czy nadpisać istniejący plik";
inline constexpr const char* kNoHelp = "Nie na pytanie, czy nadpisać (plik pominięty)";
inline constexpr const char* kAnySizeHelp = "Tak na pytanie o rozmiar, który nie pasuje do rekordów";
inline constexpr const char* kInteractiveHelp = "z -y/-n i tak pyta o rozmiar na terminalu";
inline constexpr const char* kAgainHelp = "auto w miejscu także pliki, obok których jest NAZWA_210";
inline constexpr const char* kKeepGoingHelp = "po błędzie wejścia/wyjścia idzie do następnego pliku";
inline constexpr const char* kQuietHelp = "wypisuje tylko błędy";
inline constexpr const char* kVerboseHelp = "wypisuje wiersz o każdym pliku i odpowiedzi -y/-n";
inline constexpr const char* kWaitHelp = "czeka SEKUNDY, aż inny program skończy z folderem";
inline constexpr const char* kSecondsName = "SEKUNDY";
inline std::string BadWait(double longest) {
  return "--wait: SEKUNDY to liczba od 0 do " + app::PolishNumber(static_cast<std::int64_t>(longest)) + " (rok)";
}
inline constexpr const char* kSummaryHelp = "zapisuje podsumowanie do PLIKU (wiersze z tabulatorami)";
inline constexpr const char* kCutsHelp = "zapisuje do PLIKU obcięte teksty (wiersze z tabulatorami)";
inline constexpr const char* kFormatHelp = "postać wyniku --detect: text, tsv albo json";
inline constexpr const char* kKindsHelp = "wypisuje rodzaje z rozmiarami ich rekordów";
inline constexpr const char* kDetectHelp = "do jakich rodzajów pasują rozmiary PLIKÓW (bez zmian)";
inline constexpr const char* kVersionHelp = "wypisuje numer wersji programu";
inline constexpr const char* kHelpHelp = "wypisuje tę pomoc";

// What a file of each kind holds, by the kind's number.
inline constexpr std::array<const char*, 8> kKindContents = {
    "dowolny plik, kopiowany bez zmian",
    "adresy (kontrahenci)",
    "dokumenty sprzedaży (faktury, paragony)",
    "stany magazynowe",
    "dokumenty zakupu",
    "dokumenty magazynowe (PZ, WZ, PW, RW, MM)",
    "wyroby",
    "generator faktur",
};

inline constexpr const char* kKindsHeading = "RODZAJ (słowo albo numer):\n";
inline constexpr const char* kAutoLine =
    "  auto          każdy plik rodzajem, do którego pasuje jego rozmiar;\n"
    "                plik pusty jest kopiowany (w miejscu nie ma czego robić),\n"
    "                a plik, który nie pasuje do żadnego rodzaju albo pasuje do\n"
    "                kilku, zostaje nieruszony; kopie NAZWA_210 i NAZWA_210_N nie są\n"
    "                źródłem, a w miejscu plik z kopią NAZWA_210 obok zostaje\n"
    "                nieruszony (--again: konwertowany jeszcze raz)\n";

inline constexpr const char* kExitStatuses =
    "\nPytania: -y/-n odpowiadają tylko na pytanie, czy nadpisać plik; na pytanie\n"
    "o rozmiar (\"Nie wydaje mi się...\") odpowiada --any-size. Bez terminala, a także\n"
    "z -y/-n bez -i, plik o złym rozmiarze jest pominięty (kod 3).\n"
    "W miejscu (FOLDER to folder pliku) oryginał zostaje jako NAZWA_210, więc\n"
    "pytanie, czy nadpisać, nie zatrzymuje konwersji: bez -y/-n, także bez\n"
    "terminala, odpowiedź brzmi Tak; -n pomija plik.\n"
    "\nKod wyjścia:\n"
    "  0    każdy plik skonwertowany, skopiowany albo nie było nic do zrobienia\n"
    "  1    błąd wejścia/wyjścia (z -k: po wszystkich plikach), nieudana kopia\n"
    "       albo błąd zapisu na standardowe wyjście\n"
    "  2    błędne argumenty, brak podanego pliku albo zły folder docelowy\n"
    "       (nic nie ruszono)\n"
    "  3    jakiś plik pominięty, odrzucony albo nieruszony\n"
    "  4    folder docelowy zmienia inny program (nic nie ruszono; zob. --wait)\n"
    "  129  przerwano sygnałem SIGHUP (terminal zamknięty)\n"
    "  130  przerwano (Ctrl+C)\n"
    "  143  przerwano sygnałem SIGTERM";

// The title line of --help and the line of --version: the program and its version.
inline std::string ProgramVersion(const char* version) { return std::string(kProgram) + " " + version; }

// --- --kinds ---

inline constexpr const char* kKindsTableHeading = "nr    nazwa      rekord ORVEX-B  rekord ORVEX-A  zawartość\n";

// --- usage errors: nothing is touched, status 2 ---

inline constexpr const char* kSeeHelp = "Pomoc: orvex-convert --help";
inline constexpr const char* kKindMissing = "nie podano RODZAJU";
inline std::string UnknownKind(const std::string& word) { return "nieznany RODZAJ \"" + word + "\" (zob. --kinds)"; }
inline constexpr const char* kFileMissing = "nie podano PLIKU";
inline constexpr const char* kTargetMissing = "nie podano folderu docelowego (-t FOLDER)";
inline constexpr const char* kYesAndNo = "-y i -n wykluczają się";
inline constexpr const char* kDetectAlone = "--detect nie łączy się z -t, -y, -n ani innymi opcjami konwersji";
inline constexpr const char* kFormatWithoutDetect = "--format tylko z --detect";
inline std::string UnknownFormat(const std::string& word) {
  return "nieznana postać \"" + word + "\" (text, tsv albo json)";
}
inline constexpr const char* kQuietAndVerbose = "-q i -v wykluczają się";
inline std::string UnexpectedArguments(const std::vector<std::string>& arguments) {
  std::string text = arguments.size() == 1 ? "nieoczekiwany argument:" : "nieoczekiwane argumenty:";
  for (const std::string& argument : arguments) text += " " + argument;
  return text;
}
// An option without its value, or given more values than it takes.
inline std::string ValueCount(const std::string& option) { return "zła liczba wartości opcji " + option; }
inline constexpr const char* kBadArguments = "błędne argumenty";

// A file named on the command line, checked before anything is done.
inline std::string NoSuchFile(const std::string& path) { return "Nie ma pliku " + path; }
inline std::string IsAFolder(const std::string& path) { return path + " to folder, nie plik"; }
inline std::string PathTooLong(const std::string& path) { return path + ": ścieżka dłuższa, niż pozwala system"; }

// The target folder, checked before anything is done.
inline std::string NoSuchFolder(const std::string& path) { return "Nie ma folderu " + path; }
inline std::string NotAFolder(const std::string& path) { return path + " to nie folder"; }
inline std::string FolderNotWritable(const std::string& path) { return "Nie można zapisywać w folderze " + path; }

// Standard output could not be written (a full disk, a closed pipe).
inline constexpr const char* kOutputFailed = "nie udało się pisać na standardowe wyjście";

// --- what -v says of each file ---

inline constexpr const char* kDone = "gotowe";
inline constexpr const char* kRefused = "odrzucono";
inline constexpr const char* kSkipped = "pominięto";
inline constexpr const char* kCopyFailed = "nie skopiowano";
inline constexpr const char* kNoKind = "nie ruszono";
inline constexpr const char* kFailed = "błąd";
inline constexpr const char* kStopped = "przerwano, bez zmian";

// An input/output error that ended the batch: the file, the error's own text,
// what became of the file, and how far the batch got, on one line.
inline std::string BatchErrorLine(const std::string& path, const std::string& errorText, const std::string& fate,
                                  const std::string& counts) {
  return path + ": " + errorText + " " + fate + (counts.empty() ? "" : " " + counts);
}

// --- the questions answered without asking ---

inline constexpr const char* kAnsweredYes = "  -> Tak (-y)";
inline constexpr const char* kAnsweredNo = "  -> Nie (-n): pominięto";
inline constexpr const char* kAnsweredInPlace = "  -> Tak: w miejscu oryginał zostaje jako NAZWA_210";
inline constexpr const char* kAnsweredAnySize = "  -> Tak (--any-size)";
inline constexpr const char* kSizeNotAsked = "  -> Nie: bez --any-size plik o złym rozmiarze jest pominięty";
inline constexpr const char* kNobodyToAsk = "  -> Nie: nie ma terminala, by zapytać (użyj -y albo -n): pominięto";

// --- sizes and kinds: --detect and auto ---

inline constexpr const char* kFitsEveryKind = "pusty, pasuje do każdego rodzaju";
inline constexpr const char* kFitsNoKind = "nie pasuje do żadnego rodzaju";
inline constexpr const char* kFitsSeveralKinds = "pasuje do kilku rodzajów";
inline constexpr const char* kFileGone = "nie ma już tego pliku";
inline constexpr const char* kDanglingLink = "dowiązanie prowadzi do pliku, którego nie ma";
// A named pipe, a socket or a device: its size says nothing of its records.
inline constexpr const char* kNotARegularFile = "to nie jest zwykły plik (potok, gniazdo albo urządzenie)";

// --- the reasons of the summary at the end of a batch ---

inline constexpr const char* kOverwriteRefused = "plik docelowy istnieje, a odpowiedź brzmiała Nie";
inline constexpr const char* kWrongSize = "rozmiar nie jest wielokrotnością rekordu (--any-size konwertuje mimo to)";
inline std::string CopyFailedReason(const std::string& cause) {
  return "nie udało się skopiować" + (cause.empty() ? std::string() : ": " + cause);
}
inline constexpr const char* kBackup = "kopia zapasowa (NAZWA_210), nie jest źródłem";
inline std::string ConvertedBefore(const std::string& backupName) {
  return "skonwertowany wcześniej, obok leży " + backupName + " (--again konwertuje jeszcze raz)";
}
inline constexpr const char* kEmptyInPlace = "pusty, nie ma czego konwertować";
inline constexpr const char* kNotReached = "konwersja skończyła się przed tym plikiem";
inline std::string CannotWriteSummary(const std::string& path) { return "nie można zapisać podsumowania do " + path; }
inline std::string CannotWriteCuts(const std::string& path) {
  return "nie można zapisać listy obciętych tekstów do " + path;
}
// --summary or --cuts naming a data file of the batch, which it would overwrite.
inline std::string ReportIsADataFile(const std::string& option, const std::string& path) {
  return option + " " + path +
         ": to plik danych tej konwersji (plik źródłowy, docelowy albo kopia NAZWA_210), "
         "nadpisałoby go; podaj inną nazwę";
}
inline constexpr const char* kReportsOneFile = "--summary i --cuts to ten sam plik; podaj dwie różne nazwy";
// --cuts FILE: the heading of its lines.
inline constexpr const char* kCutsHeading = "plik\trekord\tpole\tpojemność\ttekst\tzostaje\n";
// The summary's last line when texts were cut, before "12 w 3 plikach".
inline constexpr const char* kCutTexts = "obcięte teksty: ";

// A file of `auto` that no kind was chosen for, with the reason.
inline std::string NotTouched(const std::string& path, const std::string& reason) {
  return "nie ruszono pliku " + path + ": " + reason;
}

}  // namespace orvex::cli::messages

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

namespace orvex::cli::messages {

inline constexpr const char* kProgram = "orvex-convert";

// "1 rekord", "2 rekordy", "5 rekordów", "22 rekordy", "12 rekordów": the Polish
// plural, chosen by the last one or two digits of the number.
inline std::string Counted(std::int64_t n, const char* one, const char* few, const char* many) {
  return std::to_string(n) + " " + app::messages::PluralWord(n, one, few, many);
}
inline std::string Bytes(std::int64_t n) { return Counted(n, "bajt", "bajty", "bajtów"); }
inline std::string Records(std::int64_t n) { return Counted(n, "rekord", "rekordy", "rekordów"); }

// --- the help ---

inline constexpr const char* kDescription =
    "Konwertuje pliki danych ORVEX-B do układu rekordów ORVEX-A\nalbo kopiuje je bez zmian.";

inline constexpr const char* kUsage =
    "\nUżycie:\n"
    "  orvex-convert RODZAJ PLIK... -t FOLDER [-y | -n] [-v]\n"
    "  orvex-convert auto PLIK... -t FOLDER [-y | -n] [-v]\n"
    "  orvex-convert --detect PLIK...\n"
    "  orvex-convert --kinds | --version | --help\n";

inline constexpr const char* kPositionals = "Argumenty";
inline constexpr const char* kOptions = "Opcje";
inline constexpr const char* kKindName = "RODZAJ";
inline constexpr const char* kFileName = "PLIK";
inline constexpr const char* kFolderName = "FOLDER";

// Each at most 55 characters, so that a line of the help fits 80 columns.
inline constexpr const char* kKindHelp = "co zawierają pliki (zob. niżej)";
inline constexpr const char* kFileHelp = "pliki do konwersji albo kopii";
inline constexpr const char* kTargetHelp = "folder docelowy (folder pliku: w miejscu, z NAZWA_210)";
inline constexpr const char* kYesHelp = "odpowiada Tak na każde pytanie";
inline constexpr const char* kNoHelp = "odpowiada Nie na każde pytanie (plik pominięty)";
inline constexpr const char* kVerboseHelp = "wypisuje wiersz o każdym pliku";
inline constexpr const char* kKindsHelp = "wypisuje rodzaje z rozmiarami ich rekordów";
inline constexpr const char* kDetectHelp = "do jakich rodzajów pasują rozmiary; nic nie konwertuje";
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
    "                plik pusty jest kopiowany, a plik, który nie pasuje do żadnego\n"
    "                rodzaju albo pasuje do kilku, zostaje nieruszony\n";

inline constexpr const char* kExitStatuses =
    "\nKod wyjścia: 0 każdy plik skonwertowany albo skopiowany; 3 jakiś plik\n"
    "pominięty, odrzucony albo nieruszony; 1 błąd wejścia/wyjścia przerwał\n"
    "konwersję albo kopia się nie udała; 2 błędne argumenty (nic nie ruszono).";

// The title line of --help and the line of --version: the program and its version.
inline std::string ProgramVersion(const char* version) { return std::string(kProgram) + " " + version; }

// --- --kinds ---

inline constexpr const char* kKindsTableHeading = "nr    nazwa      rekord ORVEX-B  rekord ORVEX-A  zawartość\n";

// --- usage errors: nothing is touched, status 2 ---

inline constexpr const char* kSeeHelp = "Pomoc: orvex-convert --help";
inline constexpr const char* kKindMissing = "nie podano RODZAJU";
inline std::string UnknownKind(const std::string& word) {
  return "nieznany RODZAJ \"" + word + "\" (zob. --kinds)";
}
inline constexpr const char* kFileMissing = "nie podano PLIKU";
inline constexpr const char* kTargetMissing = "nie podano folderu docelowego (-t FOLDER)";
inline constexpr const char* kYesAndNo = "-y i -n wykluczają się";
inline constexpr const char* kDetectAlone = "--detect nie łączy się z RODZAJEM, -t, -y ani -n";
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

// --- what -v says of each file ---

inline constexpr const char* kDone = "gotowe";
inline constexpr const char* kRefused = "odrzucono";
inline constexpr const char* kSkipped = "pominięto";
inline constexpr const char* kCopyFailed = "nie skopiowano";
inline constexpr const char* kNoKind = "nie ruszono";

// --- the questions answered without asking ---

inline constexpr const char* kAnsweredYes = "  -> Tak (-y)";
inline constexpr const char* kAnsweredNo = "  -> Nie (-n): pominięto";
inline constexpr const char* kNobodyToAsk = "  -> Nie: nie ma terminala, by zapytać (użyj -y albo -n): pominięto";

// --- sizes and kinds: --detect and auto ---

inline constexpr const char* kFitsEveryKind = "pusty, pasuje do każdego rodzaju";
inline constexpr const char* kFitsNoKind = "nie pasuje do żadnego rodzaju";
inline constexpr const char* kFitsSeveralKinds = "pasuje do kilku rodzajów";
inline constexpr const char* kFileGone = "nie ma już tego pliku";
// A named pipe, a socket or a device: its size says nothing of its records.
inline constexpr const char* kNotARegularFile = "to nie jest zwykły plik (potok, gniazdo albo urządzenie)";

// A file of `auto` that no kind was chosen for, with the reason.
inline std::string NotTouched(const std::string& path, const std::string& reason) {
  return "nie ruszono pliku " + path + ": " + reason;
}

}  // namespace orvex::cli::messages

#include "app/cut_list.h"

#include <fstream>

#include "app/messages.h"
#include "app/polish_numbers.h"
#include "app/windows_1250.h"

namespace orvex::app {
namespace {

constexpr const char* kTitle = "Obcięte teksty";
constexpr const char* kSaveTitle = "Zapisz listę obciętych tekstów";
constexpr const char* kSuggestedName = "obciete_teksty.csv";
constexpr const char* kCsvFilter = "Pliki CSV (rozdzielane średnikami)";

// The window's box writes its counts as the panes and the progress box do, the
// thousands apart ("606 289 tekstów w 20 000 plikach").
std::string Counted(std::int64_t n, const char* one, const char* few, const char* many) {
  return PolishNumber(n) + " " + PolishPlural(n, one, few, many);
}

// One field of the list. A field with a semicolon, a quote or a line break is
// quoted; a control character (a damaged record's) is written as "\xHH", so
// every cut stays one line. A field that a spreadsheet would take for a formula
// (=, +, -, @ first) starts with an apostrophe: a text from the data never runs
// as a formula on the computer that opens the list.
std::string CsvField(const std::string& utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string field;
  if (!utf8.empty() && (utf8[0] == '=' || utf8[0] == '+' || utf8[0] == '-' || utf8[0] == '@')) field += '\'';
  bool quote = false;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      field += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
    } else {
      quote = quote || c == ';' || c == '"';
      field += c;
      if (c == '"') field += '"';
    }
  }
  return quote ? "\"" + field + "\"" : field;
}

bool WriteWhole(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::string TextsWillBeCut(std::int64_t texts) {
  return std::to_string(texts) + " " +
         PolishPlural(texts, "tekst zostanie obcięty", "teksty zostaną obcięte", "tekstów zostanie obciętych");
}

std::string TextsInFiles(std::int64_t texts, int files) {
  return std::to_string(texts) + " w " + std::to_string(files) + (files == 1 ? " pliku" : " plikach");
}

std::string CutNotice(std::int64_t texts, int files, std::int64_t listed) {
  return "Konwersja obcięła " + Counted(texts, "tekst", "teksty", "tekstów") + " w " + PolishNumber(files) +
         (files == 1 ? " pliku" : " plikach") +
         ": ORVEX-A mieści w tych polach mniej znaków niż ORVEX-B.\r"
         "Lista podaje plik, rekord, pole i cały tekst obok części, która została" +
         (listed < texts ? " (pierwsze " + PolishNumber(listed) + ")." : ".");
}

std::string CutListCsv(const std::vector<CutText>& cuts) {
  std::string csv =
      "\xEF\xBB\xBF"
      "plik;rekord;pole;pojemność;tekst;zostaje\r\n";
  for (const CutText& cut : cuts)
    csv += CsvField(cut.path) + ';' + std::to_string(cut.record) + ';' + std::to_string(cut.offset) + ';' +
           std::to_string(cut.capacity) + ';' + CsvField(Windows1250ToUtf8(cut.text)) + ';' +
           CsvField(Windows1250ToUtf8(cut.Kept())) + "\r\n";
  return csv;
}

void OfferCutList(const TextCuts& cuts, Dialogs& dialogs) {
  if (cuts.Count() == 0) return;
  const std::string notice = CutNotice(cuts.Count(), cuts.Files(), static_cast<std::int64_t>(cuts.Cuts().size()));
  while (dialogs.OfferToSave(notice, kTitle) == Answer::Yes) {
    const std::optional<std::string> path = dialogs.SavePath(kSaveTitle, kSuggestedName, kCsvFilter, "csv");
    if (!path) continue;  // Cancel in the save dialog: back to the box
    if (WriteWhole(*path, CutListCsv(cuts.Cuts()))) return;
    dialogs.Message("Nie udało się zapisać listy do pliku\r" + *path, messages::kTitleError, Icon::Warning,
                    Buttons::Ok);
  }
}

}  // namespace orvex::app

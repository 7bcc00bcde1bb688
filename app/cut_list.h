// What the user is told of the texts a batch cut, and the list they can keep:
// the window's box at the end of such a batch, the saved list (CSV that a
// spreadsheet opens with its Polish letters), and the counts the command line
// shows. A batch that cut nothing tells nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/text_cuts.h"

namespace orvex::app {

// The box's button that saves the list; Alt+Z presses it.
inline constexpr const char* kSaveListButton = "&Zapisz listę...";

// "3 teksty zostaną obcięte", "1 tekst zostanie obcięty", "5 tekstów zostanie obciętych".
std::string TextsWillBeCut(std::int64_t texts);
// "12 w 3 plikach", "1 w 1 pliku": the cut texts and the files that held them.
std::string TextsInFiles(std::int64_t texts, int files);
// The box's text: how many texts, in how many files, and what the list holds
// (`listed` of them, when that is fewer).
std::string CutNotice(std::int64_t texts, int files, std::int64_t listed);

// The list as a spreadsheet opens it: UTF-8 with a byte order mark, fields
// apart by semicolons, one line per cut under a heading (file, record, field,
// capacity, whole text, the part kept), texts decoded from Windows-1250.
std::string CutListCsv(const std::vector<CutText>& cuts);

// The end of a batch in a window: a batch that cut texts ends with the box
// that says how many and offers to save the list; "Zapisz listę..." opens the
// save dialog and writes the list where the user says (a failure is told, and
// the box comes again). Nothing for a batch that cut nothing.
void OfferCutList(const TextCuts& cuts, Dialogs& dialogs);

}  // namespace orvex::app

// The texts that the workbench shows, word for word as ORVEX users know them
// ("\r" is a line break in a box): the window's captions and labels, the
// batch's questions and the folder workflow's boxes.
#pragma once

#include <cstdint>
#include <string>

#include "app/polish_numbers.h"
#include "app/pane_texts.h"

namespace orvex::app::messages {

// The main window: its title, the labels of the numbered steps, the buttons and
// the file panes' column headings (app/window_layout.h says where each stands).
inline constexpr const char* kWindowCaption = "Konwersja danych program ORVEX z wersji ORVEX-B do ORVEX-A";
inline constexpr const char* kStep1 = "1) Katalog danych ORVEX";
inline constexpr const char* kStep2 = "2) zatwierdź wybrany katalog";
inline constexpr const char* kNoDataFolder = "<<nie wybrano katalogu>>";
inline constexpr const char* kStep3a = "3a) zmień nazwę bieżącego folderu i pozostaw jako kopię zapasową (zalecane) ";
inline constexpr const char* kStep3b =
    "3b) nie ufam automatom. Sam dokonam wyboru folderów źródłowych i docelowych (niezalecane)";
inline constexpr const char* kChangeSource = "zmień katalog ŻRÓDŁOWY";
inline constexpr const char* kChangeTarget = "zmień katalog DOCELOWY";
inline constexpr const char* kChooseAction = "Wskaż plik w katalogu źródłowym i wybierz odpowiednią akcję";
inline constexpr const char* kComputer = "Komputer";  // the top of the folder tree
// After the name of a folder in the tree that gave no answer in time (a network
// drive whose server is gone).
inline constexpr const char* kFolderUnavailable = " (niedostępny)";

// The action buttons, one for each kind.
inline constexpr const char* kCopyButton = ">> Kopiowanie bez konwersji >>";
inline constexpr const char* kAdresyButton = ">> ADRESY >>";
inline constexpr const char* kSprzedazButton = ">>FAKTURY,PARAGONY >>";
inline constexpr const char* kMagazynButton = ">>MAGAZYN >>";
inline constexpr const char* kZakupyButton = ">>ZAKUPY >>";
inline constexpr const char* kPZButton = ">> PZ,WZ,PW,RW,MM >>";
inline constexpr const char* kWyrobyButton = ">> Wyroby >>";
inline constexpr const char* kGeneratorButton = ">>Generator faktur >>";

// A file's size in a pane's size column, as Explorer shows it: whole kilobytes,
// rounded up, with the thousands apart ("0 KB", "1 KB" for 1 to 1,024 bytes,
// "1 234 KB").
inline std::string SizeInKilobytes(std::int64_t bytes) {
  return PolishNumber(bytes <= 0 ? 0 : (bytes + 1023) / 1024) + " KB";
}

// The exact size, in the size column's tooltip: "1 234 567 bajtów".
inline std::string SizeInBytes(std::int64_t bytes) {
  return PolishNumber(bytes) + " " + PolishPlural(bytes, "bajt", "bajty", "bajtów");
}

inline constexpr const char* kNameHeading = "Nazwa";
inline constexpr const char* kSizeHeading = "Rozmiar";
inline constexpr const char* kTypeHeading = "Typ";
inline constexpr const char* kModifiedHeading = "Data modyfikacji";

// The buttons of the boxes, in Polish whatever the system's language.
inline constexpr const char* kOk = "OK";
inline constexpr const char* kYes = "&Tak";  // Alt+T answers
inline constexpr const char* kNo = "&Nie";   // Alt+N answers
inline constexpr const char* kCancel = "Anuluj";

inline constexpr const char* kTitleError = "Błąd";
inline constexpr const char* kTitleQuestion = "Pytanie zasadnicze";

inline constexpr const char* kCopyOntoItself = "Nie można nadpisać pliku na siebie!";
// The box of a copy onto itself: the system's own words, and the file they are about on a line of its own.
inline std::string CopyOntoItself(const std::string& path) { return std::string(kCopyOntoItself) + "\r" + path; }

inline std::string OverwriteQuestion(const std::string& targetDir, const std::string& fileName) {
  return "Plik " + targetDir + fileName + " już istnieje!" + "\r" + "Czy na pewno go nadpisać?!";
}

// The check box of the overwrite and size questions: the same answer for the rest of the batch.
inline constexpr const char* kForAll = "Zastosuj do wszystkich pozostałych plików";

inline std::string SizeQuestion(const std::string& fileName) {
  return "Nie wydaje mi się, żeby to był właściwy typ pliku.\r"
         "Czy na pewno chcesz dokonac konwersji za pomocą wybranego narzędzia\r"
         "na pliku " +
         fileName + "?";
}

// What became of the file in hand when an error or a stop ended its turn: its
// conversion or copy is put in place only when whole, so it changed nothing.
inline std::string FileUnchanged(const std::string& fileName) { return "Plik " + fileName + " nie został zmieniony."; }

// An error met at the target file, not at the source (a read-only file of the
// same name in the target folder): the line names the target.
inline std::string AtTarget(const std::string& targetPath, const std::string& errorText) {
  return "plik docelowy " + targetPath + ": " + errorText;
}

// A file that another program holds open without sharing it (a sharing or a
// lock violation): who may hold it, and what to do. The file is left as it was.
inline std::string HeldOpenElsewhere(const std::string& path) {
  return "Plik " + path + " jest otwarty w innym programie, być może w programie ORVEX na innym komputerze. " +
         "Zamknij go tam i spróbuj ponownie.";
}

// A source that another program cut while it was read: nothing was put in place.
inline std::string SourceShorter(const std::string& path, std::int64_t atStart, std::int64_t now) {
  return "Plik " + path + " skrócił się w czasie odczytu (z " + PolishNumber(atStart) + " do " + PolishNumber(now) +
         " B): zmienia go inny program. Wynik nie został zapisany.";
}

// In place: the name no longer led to the file that was read (another program
// put another file there); that file is kept.
inline std::string NameChanged(const std::string& path) {
  return "Pod nazwą " + path + " jest już inny plik niż ten, który został odczytany (zapisał go inny program). " +
         "Wynik nie został zapisany, tamten plik zostaje.";
}

// What the names hold after a failed step whose undo failed too.
inline std::string BackupIsSecondName(const std::string& fileName, const std::string& backupName) {
  return "Plik " + fileName + " nie został zmieniony; " + backupName +
         " jest tylko drugą nazwą tego pliku, nie kopią (następna konwersja ją usunie).";
}
inline std::string OriginalInBackup(const std::string& fileName, const std::string& backupName) {
  return "Plik " + fileName + " nie został skonwertowany: oryginał jest teraz w pliku " + backupName + ".";
}
// The result is in place, but the system did not confirm it on the disk.
inline std::string NotConfirmedOnDisk(const std::string& fileName) {
  return "Plik " + fileName +
         " został skonwertowany, ale system nie potwierdził zapisu na dysku; "
         "po awarii zasilania sprawdź go i w razie potrzeby skonwertuj ponownie.";
}

// The progress of a batch that runs longer than a moment, and the button that stops it.
inline constexpr const char* kProgressTitle = "Konwersja...";
inline constexpr const char* kStopButton = "Przerwij";

// Which file of the batch is in hand: "Plik 3 z 20: ADRESY.DAT".
inline std::string ProgressFile(int index, int count, const std::string& fileName) {
  return "Plik " + PolishNumber(index + 1) + " z " + PolishNumber(count) + ": " + fileName;
}

// A file renamed in place onto a name that another entry of its folder has:
// nothing is renamed.
inline std::string NameTaken(const std::string& name) {
  return "Nie można zmienić nazwy pliku.\rPlik lub folder o nazwie " + name + " już jest w tym katalogu.";
}

// A file pane given a root that names no folder it can list: this text and the root.
inline constexpr const char* kCannotOpenFolder = "Nie można otworzyć katalogu ";
// A file pane whose folder opened but broke off midway while it was read (a
// server gone, a network error): no part of it is shown as the whole.
inline std::string ListingBrokeOff(const std::string& root, const std::string& errorText) {
  return "Nie udało się odczytać całego katalogu\r" + root + "\r" + "Odczyt przerwał się w połowie: " + errorText;
}
// What the progress box says once a stop or the window's close has been taken.
inline constexpr const char* kStopTaken = "Konwersja jest przerywana.";
inline constexpr const char* kCloseTaken = "Konwersja jest przerywana; okno zostanie zamknięte.";

// How far a batch of more than one file got when it ended before its last file:
// the files done, those passed over before the end (a Nie, a refusal, a file
// gone; said only when there are some), and the files after the one in hand,
// which nothing touched. With the file in hand they add up to the files selected.
inline std::string BatchCounts(int done, int untouched, int passedOver = 0) {
  return "Gotowe pliki: " + PolishNumber(done) + (passedOver > 0 ? ", pominięte: " + PolishNumber(passedOver) : "") +
         ", nietknięte: " + PolishNumber(untouched) + ".";
}

// The error that ended a batch, in the standard error box: the error's own text
// (with its full stop), the file it met, and what became of the file and the batch.
inline std::string BatchErrorBox(const std::string& errorText, const std::string& sourcePath, const std::string& fate,
                                 const std::string& counts) {
  return errorText + "\r" + sourcePath + "\r" + fate + (counts.empty() ? "" : "\r" + counts);
}

// A batch stopped by the user, said once it has ended: the file given up (none
// when the stop came between two files) and how far the batch got.
inline std::string BatchStopped(const std::string& fileName, int done, int untouched, int passedOver = 0) {
  return std::string("Konwersja przerwana.") + (fileName.empty() ? "" : "\r" + FileUnchanged(fileName)) + "\r" +
         BatchCounts(done, untouched, passedOver);
}
inline constexpr const char* kTitleStopped = "Przerwano";

// The folder workflow's input boxes.
inline constexpr const char* kBackupCaption = "Podaj nazwę nowego folderu";
inline constexpr const char* kSourceCaption = "Podaj katalog ŹRÓDŁOWY";
inline constexpr const char* kTargetCaption = "Podaj katalog DOCELOWY";
// Step 3a proposes the data folder's path followed by this as the backup folder's name.
inline constexpr const char* kDataFolderBackupSuffix = ".210";

// A: the data folder named in step 2 does not exist.
inline constexpr const char* kChooseExistingFolder = "Muisz wybrać ISTNIEJĄCY katalog w punkie 2)";
inline constexpr const char* kTitleChooseExisting = "Informacj";

// B: the backup folder exists already.
inline std::string BackupExists(const std::string& backup) {
  return "Wybrany katalog już istnieje!\r" + backup + "\r" + "Musisz wskazać nieistniejący katalog do utworzenia!";
}

// C: the question before the data folder is moved.
inline std::string ConfirmBackup(const std::string& backup, const std::string& data) {
  return "Czy chcesz utworzyć katalog\r" + backup + "\r" + "i przenieśc do niego dotychczasową zawartość" + "\r" +
         "katalogu" + "\r" + data + " ?";
}
inline constexpr const char* kTitleConfirm = "Potwierdzenie";

// D: the data folder was moved and made anew, empty.
inline std::string BackupDone(const std::string& backup, const std::string& data) {
  return "Utworzono katalog i przeniesiono dane do\r" + backup + "\r" + data + " " +
         "jest obecnie pusty. Uzupełnij go poprzez" + "\r" + "przegranie lub konwersję danych.";
}
inline constexpr const char* kTitleInformation = "Informacja";

// E: the move or the new folder failed, with the system's error and where the data is.
inline std::string BackupFailed(const std::string& backup) { return "Błąd tworzenia KOPII!\r" + backup; }
// The move itself failed: nothing moved.
inline std::string BackupNotMoved(const std::string& backup, const std::string& errorText, const std::string& data) {
  return BackupFailed(backup) + "\r" + errorText + "\r" + "Katalog " + data + " nie został zmieniony.";
}
// The data moved, but its folder could not be made anew: the data was moved back.
inline std::string BackupMovedBack(const std::string& backup, const std::string& errorText, const std::string& data) {
  return BackupFailed(backup) + "\r" + "Nie można utworzyć pustego katalogu " + data + ": " + errorText + "\r" +
         "Dane przeniesiono z powrotem; katalog " + data + " nie został zmieniony.";
}
// The data moved, its folder could not be made anew, and the move back failed too.
inline std::string BackupLeftMoved(const std::string& backup, const std::string& errorText, const std::string& data) {
  return BackupFailed(backup) + "\r" + "Nie można utworzyć pustego katalogu " + data + ": " + errorText + "\r" +
         "Nie można też przenieść danych z powrotem. Wszystkie dane są teraz w katalogu" + "\r" + backup;
}

// Step 3a at the root of a drive, said before anything is asked: no rename
// can move a drive's root folder.
inline std::string DriveRootCannotBeMoved(const std::string& data) {
  return "Katalogu głównego dysku\r" + data + "\r" + "nie można przenieść do kopii." + "\r" +
         "Użyj punktu 3b) albo wybierz w punkcie 2) katalog poniżej katalogu głównego.";
}

// Step 3a refused before anything moves: under the backup name (or in the data
// folder made anew) a file's path would be longer than the system allows.
inline std::string PathTooLongAfterMove(const std::string& backup, const std::string& path) {
  return "Nie można przenieść danych do\r" + backup + "\r" +
         "Ścieżka pliku byłaby dłuższa, niż pozwala system:" + "\r" + path + "\r" +
         "Podaj krótszą nazwę kopii albo wybierz katalog danych o krótszej ścieżce.";
}

// F: a typed folder does not exist.
inline constexpr const char* kInvalidFolder = "Niepoprawny katalog";
inline constexpr const char* kTitleInvalidFolder = "Error";

}  // namespace orvex::app::messages

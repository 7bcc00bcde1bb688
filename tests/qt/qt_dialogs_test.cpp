// The real dialogs answer: Qt message boxes and input boxes driven as a user
// would, with the Polish texts of their buttons; and the standard error box's title.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <optional>

#include "app/messages.h"
#include "app/asking_window.h"
#include "qt/polish_translation.h"
#include "qt/qt_dialogs.h"
#include "tests/qt/window_test_support.h"
#include "tests/support/temp_folder.h"

using orvex::app::Answer;
using orvex::app::Buttons;
using orvex::app::Icon;
using orvex::qt::QtDialogs;
using orvex::testing::WhenModalShown;

namespace {

// Copies each caption, drops the '&' that marks its access key, and sorts, so the result doesn't
// depend on the order in which the box hands out its buttons. Expected lists must therefore be
// written sorted: a box with "&Tak" and "&Nie" gives {"Nie", "Tak"}.
QStringList ButtonTexts(QMessageBox* box) {
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts << QString(button->text()).remove('&');
  texts.sort();
  return texts;
}

// Compares captions without their '&', as ButtonTexts does, so text is passed plain. Gives nullptr
// when no button matches, and callers check for that before clicking.
QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons())
    if (QString(button->text()).remove('&') == text) return button;
  return nullptr;
}

}  // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// _data. The tests of waiting boxes share one order: arm WhenModalShown, make the call that opens
// the box, compare afterwards. The call returns only once the box is closed, so the lambda has to
// be armed first. It copies what it sees into locals, and the checks stay outside because a
// failing QCOMPARE inside it would leave only the lambda.
class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests, because the captions compared below are Polish. If it fails, Qt
  // Test runs none of the test functions.
  void initTestCase() { QVERIFY(orvex::qt::InstallPolishTranslation(*QCoreApplication::instance())); }

  void questionAnsweredByItsPolishButtons_data() {
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<Answer>("expected");
    QTest::newRow("Tak") << "Tak" << Answer::Yes;
    QTest::newRow("Nie") << "Nie" << Answer::No;
  }
  void questionAnsweredByItsPolishButtons() {
    QFETCH(QString, pressed);
    QFETCH(Answer, expected);
    QtDialogs dialogs;
    QStringList texts;
    QString shownText;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // Returning early leaves the locals at their starting values, such as an empty list and
      // NoIcon, which don't match what is expected below.
      if (box == nullptr) return;
      texts = ButtonTexts(box);
      shownText = box->text();
      title = box->windowTitle();
      icon = box->icon();
      // The click closes the box, so everything read from it has to be copied before this step.
      if (QAbstractButton* button = ButtonWithText(box, pressed)) button->click();
    });
    const Answer answer =
        dialogs.Message("Czy chcesz utworzyć katalog\r/dane.210\r?", "Potwierdzenie", Icon::Question, Buttons::YesNo);
    // The answer must be that of the caption pressed, so a swap of the two buttons' meanings fails
    // both rows.
    QCOMPARE(answer, expected);
    QCOMPARE(texts, QStringList({"Nie", "Tak"}));
    // The message was passed with '\r' as its line break and must show with '\n':
    // "katalog\r/dane.210\r?" becomes three lines.
    QCOMPARE(shownText, QString("Czy chcesz utworzyć katalog\n/dane.210\n?"));
    QCOMPARE(title, QString("Potwierdzenie"));
    QCOMPARE(icon, QMessageBox::Question);
  }

  void questionForAllCarriesTheCheckBoxAndItsAccessKeys_data() {
    QTest::addColumn<QString>("pressed");  // a key with Alt
    QTest::addColumn<bool>("tick");
    QTest::addColumn<Answer>("expected");
    QTest::newRow("Alt+T, for all") << "T" << true << Answer::Yes;
    // Pairs No with the ticked box, so the tick has to be reported whichever button ends the
    // question.
    QTest::newRow("Alt+N, for all") << "N" << true << Answer::No;
    QTest::newRow("Alt+T, this file") << "T" << false << Answer::Yes;
  }
  void questionForAllCarriesTheCheckBoxAndItsAccessKeys() {
    QFETCH(QString, pressed);
    QFETCH(bool, tick);
    QFETCH(Answer, expected);
    QtDialogs dialogs;
    QString checkText, shownText, title;
    QStringList texts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      texts = ButtonTexts(box);
      shownText = box->text();
      title = box->windowTitle();
      icon = box->icon();
      // Without a check box there is nothing to tick, so the box is rejected to let the waiting
      // AskForAll call end. checkText then stays empty and its comparison fails.
      if (box->checkBox() == nullptr) {
        box->reject();
        return;
      }
      checkText = box->checkBox()->text();
      // The tick comes before the key, because the key answers the question and closes the box.
      box->checkBox()->setChecked(tick);
      // An access key reaches the active window alone: on a busy machine the box becomes it a moment after it shows.
      if (!QTest::qWaitForWindowActive(box)) qWarning("the box never became the active window");
      // A value of pressed other than "T" sends Alt+N. The key goes to the box, not to a button,
      // so the captions' access keys are what is tested.
      QTest::keyClick(box, pressed == "T" ? Qt::Key_T : Qt::Key_N, Qt::AltModifier);
    });
    const orvex::app::ForAllAnswer answer = dialogs.AskForAll("Plik /x/A.DAT już istnieje!\rCzy na pewno go nadpisać?!",
                                                              "Pytanie zasadnicze", Icon::Warning);
    QCOMPARE(answer.answer, expected);
    // forAll must equal the row's tick: true for the first two rows, false for "Alt+T, this file".
    QCOMPARE(answer.forAll, tick);
    QCOMPARE(checkText, QString("Zastosuj do wszystkich pozostałych plików"));
    QCOMPARE(texts, QStringList({"Nie", "Tak"}));
    QCOMPARE(shownText, QString("Plik /x/A.DAT już istnieje!\nCzy na pewno go nadpisać?!"));
    QCOMPARE(title, QString("Pytanie zasadnicze"));
    QCOMPARE(icon, QMessageBox::Warning);
  }

  // After a failed copy: Dalej (Alt+D) goes on, Przerwij (Alt+E, the stop key) ends the batch.
  void failedCopyOffersDalejOrPrzerwij_data() {
    // Keys are stored as int and cast back to Qt::Key where they are pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<Answer>("expected");
    QTest::newRow("Alt+D") << int(Qt::Key_D) << Answer::Yes;
    QTest::newRow("Alt+E") << int(Qt::Key_E) << Answer::No;
  }
  void failedCopyOffersDalejOrPrzerwij() {
    QFETCH(int, key);
    QFETCH(Answer, expected);
    QtDialogs dialogs;
    QStringList texts;
    QString checkText;
    WhenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      texts = ButtonTexts(box);
      checkText = box->checkBox() != nullptr ? box->checkBox()->text() : QString();
      // Ticked in both rows, which is why the last check expects forAll to be true for going on
      // and for stopping alike.
      if (box->checkBox() != nullptr) box->checkBox()->setChecked(true);
      if (!QTest::qWaitForWindowActive(box)) qWarning("the box never became the active window");
      QTest::keyClick(box, static_cast<Qt::Key>(key), Qt::AltModifier);
    });
    const orvex::app::ForAllAnswer answer = dialogs.AskGoOnOrStop("Nie udało się skopiować pliku", "Błąd");
    QCOMPARE(texts, QStringList({"Dalej", "Przerwij"}));
    QCOMPARE(checkText, QString("Zastosuj do wszystkich pozostałych plików"));
    QCOMPARE(answer.answer, expected);
    QVERIFY(answer.forAll);
  }

  void okBoxShowsItsIconAndOneOkButton_data() {
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shown");
    QTest::newRow("information") << Icon::Information << QMessageBox::Information;
    QTest::newRow("warning") << Icon::Warning << QMessageBox::Warning;
    // The one row where the names differ: the program's Error icon shows as Qt's Critical.
    QTest::newRow("error") << Icon::Error << QMessageBox::Critical;
  }
  void okBoxShowsItsIconAndOneOkButton() {
    QFETCH(Icon, icon);
    QFETCH(QMessageBox::Icon, shown);
    QtDialogs dialogs;
    QStringList texts;
    QMessageBox::Icon seen = QMessageBox::NoIcon;
    WhenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      texts = ButtonTexts(box);
      seen = box->icon();
      // If there is no button with exactly this caption, nothing is clicked here.
      if (QAbstractButton* ok = ButtonWithText(box, "OK")) ok->click();
    });
    // The call sits inside the comparison, so texts and seen are filled by the time the next two
    // lines read them.
    QCOMPARE(dialogs.Message("Niepoprawny katalog", "Error", icon, Buttons::Ok), Answer::Ok);
    QCOMPARE(texts, QStringList({"OK"}));
    QCOMPARE(seen, shown);
  }

  void inputBoxGivesTheEditedTextOrTheDefaultAfterCancel_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OK with a new name") << true << "/dane.kopia"
                                        << "/dane.kopia";
    // Cancel has to drop the edit: "/inna" is typed, yet Input returns its default "/dane.210".
    QTest::newRow("Cancel after editing") << false << "/inna"
                                          << "/dane.210";
  }
  void inputBoxGivesTheEditedTextOrTheDefaultAfterCancel() {
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QtDialogs dialogs;
    QString caption;
    QString shownDefault;
    QString cancelText;
    WhenModalShown([&](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      if (dialog == nullptr) return;
      caption = dialog->windowTitle();
      // Read before the new text is set, because the dialog's text value follows its line edit and
      // would otherwise give typed instead of the default.
      shownDefault = dialog->textValue();
      // The caption is taken from the Cancel button of the dialog's own button box, found by role
      // because the text is what is being checked.
      cancelText = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text().remove('&');
      // Set in both rows, so that the Cancel row proves an edit was made and then discarded.
      dialog->findChild<QLineEdit*>()->setText(typed);
      accept ? dialog->accept() : dialog->reject();
    });
    const std::string answer = dialogs.Input("Podaj nazwę nowego folderu", "", "/dane.210");
    QCOMPARE(QString::fromStdString(answer), expected);
    // The same box telling Cancel apart gives nothing after Cancel.
    WhenModalShown([&](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      if (dialog == nullptr) return;
      // This second lambda repeats only the edit and the answer. caption, shownDefault and
      // cancelText keep what the first box showed.
      dialog->findChild<QLineEdit*>()->setText(typed);
      accept ? dialog->accept() : dialog->reject();
    });
    const std::optional<std::string> told = dialogs.InputOrCancel("Podaj nazwę nowego folderu", "", "/dane.210");
    // Unlike Input, which falls back to the default, InputOrCancel must return an empty optional
    // for the Cancel row.
    QCOMPARE(told.has_value(), accept);
    // The comparison above leaves the test on a mismatch, so told holds a value whenever this
    // dereference is reached.
    if (accept) QCOMPARE(QString::fromStdString(*told), expected);
    QCOMPARE(caption, QString("Podaj nazwę nowego folderu"));
    QCOMPARE(shownDefault, QString("/dane.210"));
    QCOMPARE(cancelText, QString("Anuluj"));  // Qt's own Polish text
  }

  // The end of a batch that cut texts: "Zapisz listę..." (Alt+Z, Enter) or OK (Escape).
  void cutTextsBoxOffersToSaveTheList_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Answer>("expected");
    QTest::newRow("Alt+Z") << int(Qt::Key_Z) << int(Qt::AltModifier) << Answer::Yes;
    // Enter without a modifier gives Yes as well, so saving has to be the box's default button.
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << Answer::Yes;
    // Escape must count as the OK button and not as saving, hence Ok where the other rows expect
    // Yes.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << Answer::Ok;
  }
  void cutTextsBoxOffersToSaveTheList() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Answer, expected);
    QtDialogs dialogs;
    QStringList texts;
    QString shownText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      texts = ButtonTexts(box);
      shownText = box->text();
      icon = box->icon();
      if (!QTest::qWaitForWindowActive(box)) qWarning("the box never became the active window");
      // Both values were stored as int, so they are cast back. For Enter and Escape the modifiers
      // are NoModifier.
      QTest::keyClick(box, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    });
    QCOMPARE(dialogs.OfferToSave("Konwersja obcięła 4 teksty w 1 pliku.\rLista...", "Obcięte teksty"), expected);
    // The three dots are part of the caption. Only the '&' was removed.
    QCOMPARE(texts, QStringList({"OK", "Zapisz listę..."}));
    QCOMPARE(shownText, QString("Konwersja obcięła 4 teksty w 1 pliku.\nLista..."));
    QCOMPARE(icon, QMessageBox::Information);
  }

  // A box asks for a title and a close button only (no minimise or maximise
  // button), stands over its window, and is as wide as its text's longest line
  // where the screen has the room: the size question's lines each on one line.
  void boxesHaveOnlyACloseButtonAndTheirLinesWhole() {
    QWidget window;
    window.setGeometry(0, 0, 806, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDialogs dialogs;
    // The owner is set before the question opens, and the box's parentWidget is compared with it
    // below.
    dialogs.SetOwner(&window);
    Qt::WindowFlags flags;
    QWidget* parent = nullptr;
    QStringList cut;
    WhenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      // Lets events run for 50 ms before anything is measured, since the label's width below is
      // read from the box as laid out on screen.
      QTest::qWait(50);
      flags = box->windowFlags();
      parent = box->parentWidget();
      // "qt_msgbox_label" is the object name Qt gives to the label holding a message box's main
      // text.
      const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      for (const QString& line : box->text().split('\n'))
        if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width()) cut << line;
      box->reject();
    });
    dialogs.AskForAll(orvex::app::messages::SizeQuestion("A00001.DAT"), "Pytanie zasadnicze", Icon::Question);
    QCOMPARE(parent, &window);
    // CustomizeWindowHint turns off the default title bar hints, so the title and the close button
    // must be asked for explicitly along with it.
    QVERIFY(flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::WindowCloseButtonHint) &&
            flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Comparing with an empty list, not only a count, lets a failure show the line that did not
    // fit.
    QCOMPARE(cut, QStringList());
  }

  // A box opens centred over the window, its text long or short: the box's size
  // is the one it shows with, which a message box sets only as it is shown.
  void boxesOpenCentredOverTheWindow_data() {
    // Picks the call that opens the box: true for OfferToSave, false for Message with a single OK
    // button.
    QTest::addColumn<bool>("offer");
    QTest::addColumn<QString>("text");
    // Builds a path of 63 characters: 10 for "/srv/dane/", 12 times 'k', a slash and 40 times 'x'.
    // Its long runs without spaces make a demanding line for the box's width.
    const QString folder = "/srv/dane/" + QString(12, 'k') + "/" + QString(40, 'x');
    QTest::newRow("short") << false << "Niepoprawny katalog";
    QTest::newRow("folder in use") << false
                                   << "Folder " + folder +
                                          " jest zajęty: pracuje w nim program na komputerze KASA-2 (użytkownik "
                                          "ewa, proces 4242) od 07:12.\rSpróbuj ponownie, gdy skończy.";
    QTest::newRow("cut texts") << true
                               << "Konwersja obcięła 1 204 teksty w 17 plikach, bo nie mieszczą się w polach "
                                  "układu.\rLista obciętych tekstów (plik, rekord, pole, tekst pełny) może być "
                                  "zapisana w pliku CSV.";
  }
  void boxesOpenCentredOverTheWindow() {
    QFETCH(bool, offer);
    QFETCH(QString, text);
    // Inside the test's screen (800 pixels wide): a box as wide as its longest line has the room.
    QWidget window;
    window.setGeometry(0, 80, 806, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDialogs dialogs;
    dialogs.SetOwner(&window);
    QPoint boxCentre, windowCentre;
    WhenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      QTest::qWait(50);
      // Both centres are taken while the box is open and include the window frames, so title bars
      // count the same way on both sides.
      boxCentre = box->frameGeometry().center();
      windowCentre = window.frameGeometry().center();
      // Escape closes both kinds of box: the offer takes it as OK, and a message box with one
      // button treats that button as its escape button.
      QTest::keyClick(box, Qt::Key_Escape);
    });
    if (offer)
      dialogs.OfferToSave(text.toStdString(), "Obcięte teksty");
    else
      dialogs.Message(text.toStdString(), "Folder zajęty", Icon::Warning, Buttons::Ok);
    // manhattanLength adds the horizontal and vertical distances. Being off by 2 and 2 gives 4 and
    // passes; 3 and 2 gives 5 and fails. The small allowance covers rounding of centres to whole
    // pixels.
    QVERIFY2((boxCentre - windowCentre).manhattanLength() <= 4,
             qPrintable(QString("box centred at %1,%2, window at %3,%4")
                            .arg(boxCentre.x())
                            .arg(boxCentre.y())
                            .arg(windowCentre.x())
                            .arg(windowCentre.y())));
  }

  // The save dialog starts in the user's Documents folder with the list's name, for CSV files.
  void saveDialogStartsInDocumentsWithTheSuggestedName() {
    const orvex::testing::TempFolder home;
    // The folder is created under the temporary home so that the Documents location exists when
    // the dialog opens there.
    std::filesystem::create_directory(home / "Documents");
    // Kept so that the change of HOME, which affects the whole process, can be undone for the
    // tests that follow.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    QtDialogs dialogs;
    QString folder, name, filter;
    bool saving = false;
    WhenModalShown([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      folder = dialog->directory().absolutePath();
      // Takes the first line edit found in the dialog as the file name field. With none, name
      // stays empty and the comparison below fails.
      name = dialog->findChild<QLineEdit*>() != nullptr ? dialog->findChild<QLineEdit*>()->text() : QString();
      filter = dialog->selectedNameFilter();
      saving = dialog->acceptMode() == QFileDialog::AcceptSave;
      // Rejected after everything has been read, so no file is chosen and SavePath must return
      // nullopt.
      dialog->reject();
    });
    const std::optional<std::string> path = dialogs.SavePath("Zapisz listę", "obciete_teksty.csv", "Pliki CSV", "csv");
    // Restored before the comparisons, because a failing one leaves the function at once and would
    // keep the temporary HOME for later tests.
    qputenv("HOME", oldHome);
    QCOMPARE(path, std::nullopt);
    QCOMPARE(folder, QString::fromStdString(home / "Documents"));
    QCOMPARE(name, QString("obciete_teksty.csv"));
    // The filter is put together from two arguments: the description "Pliki CSV" and the extension
    // "csv" give "Pliki CSV (*.csv)".
    QCOMPARE(filter, QString("Pliki CSV (*.csv)"));
    QVERIFY(saving);
  }

  // The boxes a batch asks open without waiting: the call returns with the box
  // open, and the answer comes when a key answers it, with the same keys as the
  // boxes that wait (Alt+T, Alt+N, Enter for the default, Escape, Alt+D, Space
  // on the "for all" check box first).
  void boxesOpenedWithoutWaitingAnswerByTheirKeys_data() {
    // Names the Open call to make: "forAll", "goOn", "yesNo", "ok" or "input". A new row has to
    // use one of these, or no box is opened and the test fails.
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("answer");  // Answer, or -1 for an input box's Cancel
    QTest::addColumn<bool>("forAll");
    QTest::newRow("question, Alt+T") << "forAll" << int(Qt::Key_T) << true << false << int(Answer::Yes) << false;
    QTest::newRow("question, Alt+N") << "forAll" << int(Qt::Key_N) << true << false << int(Answer::No) << false;
    QTest::newRow("question, Enter") << "forAll" << int(Qt::Key_Return) << false << false << int(Answer::Yes) << false;
    QTest::newRow("question, Escape") << "forAll" << int(Qt::Key_Escape) << false << false << int(Answer::No) << false;
    QTest::newRow("question, for all, Enter")
        << "forAll" << int(Qt::Key_Return) << false << true << int(Answer::Yes) << true;
    QTest::newRow("yes/no message, Alt+N") << "yesNo" << int(Qt::Key_N) << true << false << int(Answer::No) << false;
    QTest::newRow("message, Enter") << "ok" << int(Qt::Key_Return) << false << false << int(Answer::Ok) << false;
    QTest::newRow("after a failed copy, Alt+D")
        << "goOn" << int(Qt::Key_D) << true << false << int(Answer::Yes) << false;
    // Escape on a ticked box must stop the batch and still report the tick, so dismissing the box
    // doesn't lose "for all".
    QTest::newRow("after a failed copy, Escape")
        << "goOn" << int(Qt::Key_Escape) << false << true << int(Answer::No) << true;
    // For the input box, Answer::Ok only means "not -1": the test then expects the proposed text
    // back.
    QTest::newRow("input, Enter") << "input" << int(Qt::Key_Return) << false << false << int(Answer::Ok) << false;
    QTest::newRow("input, Escape") << "input" << int(Qt::Key_Escape) << false << false << -1 << false;
  }
  void boxesOpenedWithoutWaitingAnswerByTheirKeys() {
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(bool, tick);
    QFETCH(int, answer);
    QFETCH(bool, forAll);
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QtDialogs dialogs(&owner);
    orvex::app::AskingWindow& asking = *dialogs.Asking();
    // Empty until the reply arrives, which is how the test tells an open box from an answered one.
    std::optional<orvex::app::ForAllAnswer> given;
    // Two levels are needed: the outer optional says whether the callback has run, the inner one
    // whether there is a text. Cancel gives a filled outer optional holding an empty inner one.
    std::optional<std::optional<std::string>> typed;
    // The callbacks write to this function's locals by reference, so they may run only while the
    // function is still active.
    const auto answered = [&](orvex::app::ForAllAnswer reply) { given = reply; };
    if (box == "forAll") asking.OpenForAll("Nadpisać?", "Pytanie zasadnicze", Icon::Warning, answered);
    if (box == "goOn") asking.OpenGoOnOrStop("Nie skopiowano.", "Błąd", answered);
    if (box == "yesNo" || box == "ok")
      asking.OpenMessage("Tekst", "Tytuł", Icon::Question, box == "ok" ? Buttons::Ok : Buttons::YesNo,
                         [&](Answer reply) {
                           // A plain message has no check box, so its reply is wrapped with forAll
                           // false. The same comparisons then serve the question boxes and the
                           // messages.
                           given = orvex::app::ForAllAnswer{reply, false};
                         });
    if (box == "input")
      asking.OpenInput("Podaj", "", "/dane", [&](std::optional<std::string> reply) { typed = std::move(reply); });
    // Open, and nobody has answered yet.
    QWidget* modal = QApplication::activeModalWidget();
    // Checked straight after the Open call with no lambda armed: the call has returned, yet its
    // box is visible and modal.
    QVERIFY(modal != nullptr && modal->isVisible());
    QVERIFY(!given && !typed);
    QVERIFY(QTest::qWaitForWindowActive(modal));
    if (tick) {
      auto* check = modal->findChild<QCheckBox*>();
      QVERIFY(check != nullptr);
      // Ticks the box by keyboard, as a user would: Space toggles a check box only while it has
      // the focus.
      check->setFocus();
      QTest::keyClick(check, Qt::Key_Space);
    }
    // The key goes to the widget that has the focus, as real typing does. After a tick that is the
    // check box, so Enter and Escape have to work from there too. The box itself is used when
    // nothing has the focus.
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : modal;
    QTest::keyClick(focus, static_cast<Qt::Key>(key), alt ? Qt::AltModifier : Qt::NoModifier);
    // Polls instead of checking once, since the reply may arrive after the key press has been
    // handled. The next line waits in the same way for the box to disappear.
    QTRY_VERIFY(given || typed);
    QTRY_VERIFY(!modal->isVisible());
    if (box == "input") {
      // Only the Escape row has -1, so there has_value() must be false, and for Enter it must be
      // true.
      QCOMPARE(typed->has_value(), answer != -1);
      // The first star opens the outer optional, the second the reply inside it. Enter without
      // editing must return the proposed "/dane".
      if (answer != -1) QCOMPARE(**typed, std::string("/dane"));
    } else {
      QCOMPARE(int(given->answer), answer);
      QCOMPARE(given->forAll, forAll);
    }
  }

  // The input box shown over the window is wide enough for its title and the
  // whole path it proposes, also once it is fitted to its contents.
  void theInputBoxShowsItsTitleAndThePathWhole() {
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QtDialogs dialogs(&owner);
    // Gives a path of 85 characters: 10, then 60 times 'k', then 15 for the slash and the file
    // name.
    const QString path = "/srv/dane/" + QString(60, 'k') + "/DANE_ORVEX.210";
    int width = 0, needed = 0;
    WhenModalShown([&](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      if (dialog == nullptr) return;
      auto* line = dialog->findChild<QLineEdit*>();
      // Both measures are taken while the dialog is open: the line edit's width as laid out, and
      // the width of the path in that line edit's own font.
      width = line->width();
      needed = line->fontMetrics().horizontalAdvance(path);
      dialog->reject();
    });
    dialogs.InputOrCancel("Podaj nazwę nowego folderu", "", path.toStdString());
    // On failure the message gives both widths in pixels, for example "480 < 512".
    QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
  }
};

// Generates main(), which creates the application object before the tests run, so initTestCase can
// use QCoreApplication::instance(). The .moc include after it is needed because a class with
// Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"

// The main window's own wiring, through scripted dialogs: its controls and
// layout, the tree's selection, and every control reaching its workbench handler
// with the real panes and labels. The workflow's rules are tested without a
// window, over a fake view.
#include <QApplication>
#include <QFileSystemModel>
#include <QScreen>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QThread>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/batch_texts.h"
#include "app/pane_texts.h"
#include "qt/computer_tree_model.h"
#include "qt/file_pane.h"
#include "qt/local_path.h"
#include "qt/main_window.h"
#include "qt/path_label.h"
#include "app/window_layout.h"
#include "qt/polish_translation.h"
#include "qt/qt_dialogs.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_folders.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/system_call_faults.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workflow_boxes.h"
#include "tests/qt/window_test_support.h"

using orvex::app::Buttons;
using orvex::app::Icon;
using orvex::qt::FilePane;
using orvex::qt::Tfrm_Main;
using orvex::testing::Box;
using orvex::testing::BoxC;
using orvex::testing::BoxD;
using orvex::testing::BoxE;
using orvex::testing::Exists;
using orvex::testing::RowNames;
using orvex::testing::ScriptedDialogs;
using orvex::testing::TempFolder;
using orvex::testing::WriteFileOfSize;

namespace {

using Boxes = std::vector<Box>;

QString Q(const std::string& path) { return orvex::qt::QtPath(path); }

// A shown main window over scripted dialogs, with a fresh folder to work in.
struct Workbench {
  explicit Workbench(orvex::app::Dialogs* dialogsToUse = nullptr)
      : window(dialogsToUse != nullptr ? *dialogsToUse : dialogs) {
    window.show();
  }

  template <typename T = QWidget>
  T* Get(const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("no control %s", name);
    return child;
  }
  FilePane& Source() { return *Get<FilePane>("lv_1"); }
  FilePane& Target() { return *Get<FilePane>("lv_2"); }
  QString Label(const char* name) { return Get<QLabel>(name)->text(); }
  // A button's caption as it reads, without the mark of its Alt letter.
  QString Caption(const char* name) { return Get<QPushButton>(name)->text().remove('&'); }
  // A click on a button; a batch that it starts beside the window is waited for.
  void Click(const char* name) {
    Get<QPushButton>(name)->click();
    WaitForTheBatch();
  }
  void WaitForTheBatch() {
    while (window.Progress().BatchRunning())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  // Runs `act` once the progress box has come, while the batch waits for it to show.
  void OnceShown(std::function<void()> act) {
    QObject::connect(&window.Progress(), &orvex::qt::ProgressBox::Shown, &window, std::move(act),
                     Qt::SingleShotConnection);
  }

  orvex::qt::ComputerTreeModel& Tree() {
    return *static_cast<orvex::qt::ComputerTreeModel*>(Get<QTreeView>("tv_1")->model());
  }
  void SelectInTree(const QModelIndex& node) {
    Get<QTreeView>("tv_1")->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
  }
  // Steps 1 and 2: select the folder in the tree and confirm it.
  void ConfirmFolder(const std::string& path) {
    SelectInTree(Tree().mapFromSource(Tree().Folders().index(Q(path))));
    Click("btn_1");
    QCOMPARE(Label("lbl_Dir"), Q(path));
  }
  // Types a pane's folder through btn_3 or btn_4.
  void TypeRoot(const char* button, const std::string& path) {
    dialogs.inputs.push_back(path);
    Click(button);
  }
  void ClickColumn(FilePane& pane, int column) {
    QHeaderView* header = pane.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
  }

  ScriptedDialogs dialogs;
  Tfrm_Main window;
};

// A click that reaches the widget as the window system delivers it: a window
// that a modal box blocks does not get it.
void ClickThroughTheWindowSystem(QWidget* widget) {
  QWidget* window = widget->window();
  const QPoint at = widget->mapTo(window, widget->rect().center());
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

// Runs `seen` for every event of one type that reaches a widget or a window.
class EventCounter final : public QObject {
 public:
  EventCounter(QObject& widget, QEvent::Type type, std::function<void()> seen) : type_(type), seen_(std::move(seen)) {
    widget.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) seen_();
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> seen_;
};

// The widths of a pane's first three columns.
QList<int> Widths(const FilePane& pane) { return {pane.columnWidth(0), pane.columnWidth(1), pane.columnWidth(2)}; }
// The laid-out name, size and type: the rule of app/window_layout.h over the
// window's width of the widest likely size, or of the size's heading with its sort arrow.
QList<int> LaidOut(const orvex::qt::Tfrm_Main& window) {
  const orvex::app::layout::LaidOutWidths widths = orvex::app::layout::LaidOutColumns(
      std::max(window.ColumnWidthFor(orvex::app::messages::SizeInKilobytes(orvex::app::layout::kWidestLikelySize)),
               window.HeadingWidthFor(orvex::app::messages::kSizeHeading)));
  return {widths.name, widths.size, 0};
}

// A data folder with two files in it.
struct DataFolder {
  DataFolder() {
    std::filesystem::create_directory(data);
    WriteFileOfSize(data + "/ADRESY.DAT", 685);
    WriteFileOfSize(data + "/MAGAZYN.DAT", 699);
  }
  TempFolder temp;
  std::string data = temp / "dane";
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(orvex::qt::InstallPolishTranslation(*QCoreApplication::instance())); }

  void startsWithTheTextsAndLayoutOfTheWorkbench() {
    Workbench bench;
    QCOMPARE(bench.window.objectName(), QString("frm_Main"));
    QCOMPARE(bench.window.windowTitle(), QString("Konwersja danych program ORVEX z wersji ORVEX-B do ORVEX-A"));
    QCOMPARE(bench.Label("lbl_Dir"), QString("<<nie wybrano katalogu>>"));
    QCOMPARE(bench.Label("lbl_FilesIn"), QString("/"));
    QCOMPARE(bench.Label("lbl_FilesOUT"), QString("/"));
    QCOMPARE(bench.Source().Root(), QString("/"));
    QCOMPARE(bench.Target().Root(), QString("/"));
    QCOMPARE(bench.Get("pnl_2")->width(), 353);
    QCOMPARE(bench.Get<QSplitter>("spl1")->handleWidth(), 8);
    QCOMPARE(bench.Get<QSplitter>("spl2")->handleWidth(), 8);
    QCOMPARE(bench.Get("Panel1")->height(), 55);
    QCOMPARE(bench.Get("pnl_6")->height(), 56);
    QCOMPARE(bench.Get("pnl_8")->height(), 171);
    QCOMPARE(bench.Get("btn_1")->size(), QSize(129, 25));
    for (const char* step : {"btn_2", "btn_33"}) {
      QCOMPARE(bench.Get(step)->size(), QSize(75, 25));
      QCOMPARE(bench.Get(step)->x(), 176);
    }
    QCOMPARE(bench.Get("btn_3")->size(), QSize(185, 23));
    QCOMPARE(bench.Caption("btn_3"), QString("zmień katalog ŻRÓDŁOWY"));
    QCOMPARE(bench.Caption("btn_4"), QString("zmień katalog DOCELOWY"));
    for (const char* ok : {"btn_1", "btn_2", "btn_33"}) {
      QCOMPARE(bench.Caption(ok), QString("OK"));
      QVERIFY(!bench.Get<QPushButton>(ok)->icon().isNull());
    }
    const struct {
      const char* name;
      const char* caption;
      QRect place;
    } actions[] = {
        {"btn_Copy", ">> Kopiowanie bez konwersji >>", {1, 25, 176, 25}},
        {"btn_Generator", ">>Generator faktur >>", {177, 25, 176, 25}},
        {"btn_Adresy", ">> ADRESY >>", {1, 50, 176, 25}},
        {"btn_Magazyn", ">>MAGAZYN >>", {177, 50, 176, 25}},
        {"btn_Sprzedaz", ">>FAKTURY,PARAGONY >>", {1, 75, 176, 25}},
        {"btn_Zakupy", ">>ZAKUPY >>", {177, 75, 176, 25}},
        {"btn_PZ", ">> PZ,WZ,PW,RW,MM >>", {1, 100, 176, 25}},
        {"btn_Wyroby", ">> Wyroby >>", {177, 100, 176, 25}},
    };
    for (const auto& action : actions) {
      QCOMPARE(bench.Caption(action.name), QString(action.caption));
      QCOMPARE(bench.Get(action.name)->geometry(), action.place);
      // Every caption fits its button.
      QVERIFY(bench.Get(action.name)->fontMetrics().horizontalAdvance(action.caption) < 176 - 8);
    }
    QCOMPARE(Widths(bench.Source()), LaidOut(bench.window));
    QCOMPARE(Widths(bench.Target()), LaidOut(bench.window));
    QVERIFY(bench.dialogs.shown.empty());
  }

  // Every control of the layout's table, drawn as its look says, at its size;
  // the action buttons where the grid places them; the panes' headings.
  void drawsEveryControlOfTheLayoutTable() {
    namespace layout = orvex::app::layout;
    Workbench bench;
    for (const layout::Control& control : layout::kControls) {
      QWidget* drawn = bench.Get(control.name);
      const QByteArray name(control.name);
      switch (control.look) {
        case layout::Look::FolderTree: QVERIFY2(qobject_cast<QTreeView*>(drawn) != nullptr, name); break;
        case layout::Look::FilePane: QVERIFY2(qobject_cast<FilePane*>(drawn) != nullptr, name); break;
        case layout::Look::OkButton:
        case layout::Look::Button:
        case layout::Look::ActionButton: {
          auto* button = qobject_cast<QPushButton*>(drawn);
          QVERIFY2(button != nullptr, name);
          QCOMPARE(button->text(), orvex::qt::QtText(layout::MarkedCaption(control)));
          QCOMPARE(!button->icon().isNull(), control.look == layout::Look::OkButton);
          break;
        }
        default: {
          auto* label = qobject_cast<QLabel*>(drawn);
          QVERIFY2(label != nullptr, name);
          QCOMPARE(label->text(), orvex::qt::QtText(control.text));
          QCOMPARE(qobject_cast<orvex::qt::PathLabel*>(drawn) != nullptr, control.look == layout::Look::FolderLabel);
          QCOMPARE(label->font().bold(), control.look == layout::Look::FolderLabel);
          QCOMPARE(label->wordWrap(), control.look == layout::Look::WrappedLabel);
          if (control.look == layout::Look::Heading) QCOMPARE(label->font().pixelSize(), layout::kHeadingPixels);
          break;
        }
      }
      if (control.size.width != 0) QCOMPARE(drawn->size(), QSize(control.size.width, control.size.height));
    }
    for (const layout::ActionPlace& place : layout::kActionGrid) {
      const layout::Rect at = layout::ActionButtonRect(place);
      QCOMPARE(bench.Get(place.button)->parentWidget(), bench.Get("pnl_8"));
      QCOMPARE(bench.Get(place.button)->geometry(), QRect(at.x, at.y, at.width, at.height));
    }
    QCOMPARE(bench.Get("pnl_2")->width(), layout::kLeftPartWidth);
    QCOMPARE(bench.Get("Panel1")->height(), layout::kStep3aHeight);
    QCOMPARE(bench.Get("pnl_6")->height(), layout::kStep3bHeight);
    QCOMPARE(bench.Get("pnl_8")->height(), layout::kActionAreaHeight);
    QCOMPARE(bench.Get("btn_2")->x(), layout::kStepButtonLeft);
    QCOMPARE(bench.Get("btn_33")->x(), layout::kStepButtonLeft);
    for (int column = 0; column < orvex::app::kPaneColumnCount; ++column)
      for (FilePane* pane : {&bench.Source(), &bench.Target()})
        QCOMPARE(pane->model()->headerData(column, Qt::Horizontal).toString(),
                 orvex::qt::QtText(layout::kPaneColumns[static_cast<std::size_t>(column)].heading));
  }

  // A path longer than its label is shortened in the middle, its last folder
  // whole; the label keeps the whole path as its text and its tooltip.
  void folderLabelsShortenLongPathsInTheMiddle() {
    TempFolder temp;
    std::string deep = temp.path();
    for (const char* part : {"/Dokumenty", "/Księgowość firmy i jej oddziałów", "/ORVEX", "/DANE.210"}) {
      deep += part;
      std::filesystem::create_directory(deep);
    }
    Workbench bench;
    bench.TypeRoot("btn_3", deep);
    bench.ConfirmFolder(deep);
    for (const char* name : {"lbl_FilesIn", "lbl_Dir"}) {
      auto* label = bench.Get<orvex::qt::PathLabel>(name);
      QCOMPARE(label->text(), Q(deep));
      QCOMPARE(label->toolTip(), Q(deep));
      const QFontMetrics metrics(label->font());
      QVERIFY(metrics.horizontalAdvance(Q(deep)) > label->contentsRect().width());  // it must be shortened
      const QString shown = label->ShownText();
      QVERIFY2(shown.endsWith(QStringLiteral("…/DANE.210")), qPrintable(shown));
      QVERIFY2(shown.startsWith(Q(temp.path()).left(4)), qPrintable(shown));
      QVERIFY(metrics.horizontalAdvance(shown) <= label->contentsRect().width());
    }
    // A path that fits is shown whole.
    bench.TypeRoot("btn_4", temp.path());
    QCOMPARE(bench.Get<orvex::qt::PathLabel>("lbl_FilesOUT")->ShownText(), Q(temp.path()));
  }

  void tabAndShiftTabFollowTheReadingOrder() {
    Workbench bench;
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    const QStringList order{"tv_1",         "btn_1",      "btn_2",    "btn_33",        "btn_3",      "btn_4",
                            "lv_1",         "lv_2",       "btn_Copy", "btn_Generator", "btn_Adresy", "btn_Magazyn",
                            "btn_Sprzedaz", "btn_Zakupy", "btn_PZ",   "btn_Wyroby"};
    bench.Get(order.constFirst().toLatin1().constData())->setFocus();
    QStringList forward{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, order);
    QStringList backward{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      backward.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(backward, order);
  }

  // Ctrl with a column's number sorts a pane as a click on that heading, a second time the other way.
  void ctrlAndAColumnsNumberSortsThePane() {
    TempFolder folder;
    WriteFileOfSize(folder / "A.DAT", 3);
    WriteFileOfSize(folder / "B.DAT", 1);
    WriteFileOfSize(folder / "C.DAT", 2);
    Workbench bench;
    bench.TypeRoot("btn_3", folder.path());
    QTest::keyClick(&bench.Source(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(RowNames(bench.Source()), QStringList({"B.DAT", "C.DAT", "A.DAT"}));
    QCOMPARE(bench.window.Workflow().SortColumn, 1);
    QTest::keyClick(&bench.Source(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(RowNames(bench.Source()), QStringList({"A.DAT", "C.DAT", "B.DAT"}));
    QTest::keyClick(&bench.Source(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(RowNames(bench.Source()), QStringList({"A.DAT", "B.DAT", "C.DAT"}));
  }

  // A sort by keys keeps the marked row and the sorted column in sight: the
  // first row, marked, is last after Ctrl+1 twice; Ctrl+3 shows the type
  // column, laid out hidden, with the view scrolled to it.
  void aSortByKeysKeepsTheMarkedRowAndTheColumnInSight() {
    TempFolder folder;
    for (int file = 0; file < 60; ++file) WriteFileOfSize(folder / ("F" + std::to_string(100 + file) + ".DAT"), 1);
    Workbench bench;
    bench.TypeRoot("btn_3", folder.path());
    FilePane& pane = bench.Source();
    QTRY_COMPARE(pane.RowCount(), 60);
    pane.setFocus();
    pane.setCurrentIndex(pane.Model().index(0, 0));
    const auto inSight = [&](int row, int column) {
      return pane.viewport()->rect().contains(pane.visualRect(pane.Model().index(row, column)));
    };
    QVERIFY(inSight(0, 0));
    QTest::keyClick(&pane, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(pane.currentIndex().row(), 59);
    QTRY_VERIFY(inSight(59, 0));
    QCOMPARE(pane.columnWidth(orvex::app::kTypeColumn), 0);
    QTest::keyClick(&pane, Qt::Key_3, Qt::ControlModifier);
    QVERIFY(pane.columnWidth(orvex::app::kTypeColumn) > 0);
    QTRY_VERIFY(inSight(pane.currentIndex().row(), orvex::app::kTypeColumn));
  }

  void enterSpaceAndAltLetterPressAButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Enter") << "btn_3" << int(Qt::Key_Return) << int(Qt::NoModifier) << "Podaj katalog ŹRÓDŁOWY";
    QTest::newRow("keypad Enter") << "btn_4" << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                  << "Podaj katalog DOCELOWY";
    QTest::newRow("Space") << "btn_4" << int(Qt::Key_Space) << int(Qt::NoModifier) << "Podaj katalog DOCELOWY";
    QTest::newRow("Alt+R") << "tv_1" << int(Qt::Key_R) << int(Qt::AltModifier) << "Podaj katalog ŹRÓDŁOWY";
    QTest::newRow("Alt+D") << "lv_1" << int(Qt::Key_D) << int(Qt::AltModifier) << "Podaj katalog DOCELOWY";
  }
  void enterSpaceAndAltLetterPressAButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, caption);
    Workbench bench;
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    QWidget* focused = bench.Get(button.toLatin1().constData());
    focused->setFocus();
    QTest::keyClick(focused, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(bench.dialogs.inputCaptions, std::vector<std::string>({caption.toStdString()}));
    // An access key leaves the keyboard where it was.
    QCOMPARE(QApplication::focusWidget(), focused);
  }

  void opensInsideTheScreensFreeAreaNeverBelowWhatTheControlsNeed() {
    Workbench bench;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(available.contains(bench.window.geometry()));
    QCOMPARE(bench.window.minimumSize(),
             bench.window.minimumSizeHint().expandedTo(QSize(orvex::app::layout::kMinClient.width,
                                                             orvex::app::layout::kMinClient.height)));

    // At its smallest, every button is whole and in view, and the two columns of
    // action buttons fit their area.
    bench.window.resize(bench.window.minimumSize());
    QTRY_COMPARE(bench.window.size(), bench.window.minimumSize());
    QVERIFY(bench.Get("pnl_8")->width() >= 2 + 2 * 176);
    for (QPushButton* button : bench.window.findChildren<QPushButton*>()) {
      if (button->window() != &bench.window) continue;
      QVERIFY2(button->visibleRegion() == QRegion(button->rect()), qPrintable(button->objectName()));
    }
    QVERIFY(bench.Source().height() > 40);
    QVERIFY(bench.Get("tv_1")->height() > 40);
  }

  void btn1TakesTheFolderSelectedInTheTree() {
    TempFolder temp;
    Workbench bench;
    bench.ConfirmFolder(temp.path());
    bench.ConfirmFolder("/");
    // A right click selects the node under the mouse.
    auto* tree = bench.Get<QTreeView>("tv_1");
    const QModelIndex computer = bench.Tree().ComputerIndex();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(computer).center());
    bench.Click("btn_1");
    QCOMPARE(bench.Label("lbl_Dir"), QString("Komputer"));
    tree->selectionModel()->clearSelection();
    bench.Click("btn_1");
    QCOMPARE(bench.Label("lbl_Dir"), QString());
    QVERIFY(bench.dialogs.shown.empty());
  }

  void treeReadsAFolderAgainWhenOpenedAndOnF5() {
    TempFolder temp;
    std::filesystem::create_directory(temp / "stary");
    Workbench bench;
    auto* tree = bench.Get<QTreeView>("tv_1");
    QFileSystemModel& folders = bench.Tree().Folders();
    const auto node = [&] { return bench.Tree().mapFromSource(folders.index(Q(temp.path()))); };
    const auto children = [&] {
      QStringList names;
      const QModelIndex parent = folders.index(Q(temp.path()));
      for (int row = 0; row < folders.rowCount(parent); ++row) names << folders.index(row, 0, parent).data().toString();
      names.sort();
      return names;
    };
    for (QModelIndex open = node(); open.isValid(); open = open.parent()) tree->expand(open);
    QTRY_COMPARE(children(), QStringList({"stary"}));

    // A folder made since is there once the node is opened again.
    std::filesystem::create_directory(temp / "nowy.210");
    QTest::qWait(100);
    QCOMPARE(children(), QStringList({"stary"}));  // the tree does not watch the disk
    tree->collapse(node());
    tree->expand(node());
    QTRY_COMPARE(children(), QStringList({"nowy.210", "stary"}));

    // F5, wherever the keyboard is, reads the open folders again: a removed folder goes.
    std::filesystem::remove(temp / "stary");
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    bench.Source().setFocus();
    QTest::keyClick(&bench.Source(), Qt::Key_F5);
    QTRY_COMPARE(children(), QStringList({"nowy.210"}));
  }

  void treeOpensFoldersWithoutReadingTheFilesInThem() {
    // /proc holds files whose reading blocks (/proc/kmsg waits for kernel
    // messages): a tree that looked into files to name their type would hang
    // here for good when the user opens that folder.
    Workbench bench;
    QFileSystemModel& folders = bench.Tree().Folders();
    const QModelIndex proc = folders.index("/proc");
    bench.Tree().fetchMore(bench.Tree().mapFromSource(proc));  // as opening its node does
    QTRY_VERIFY(folders.rowCount(proc) > 0);
    QVERIFY(folders.index("/proc/self").isValid());
  }

  void backupMovesTheDataAndRecreatesTheFolderEmpty() {
    DataFolder folder;
    Workbench bench;
    bench.ConfirmFolder(folder.data);
    const std::string backup = folder.data + ".210";
    bench.Click("btn_2");

    QCOMPARE(bench.dialogs.inputCaptions, std::vector<std::string>({"Podaj nazwę nowego folderu"}));
    QCOMPARE(bench.dialogs.shown, Boxes({BoxC(backup, folder.data), BoxD(backup, folder.data)}));
    QCOMPARE(bench.Source().Root(), Q(backup));
    QCOMPARE(bench.Target().Root(), Q(folder.data));
    QCOMPARE(bench.Label("lbl_FilesIn"), Q(backup));
    QCOMPARE(bench.Label("lbl_FilesOUT"), Q(folder.data));
    QCOMPARE(RowNames(bench.Source()), QStringList({"ADRESY.DAT", "MAGAZYN.DAT"}));
    QCOMPARE(RowNames(bench.Target()), QStringList());
    QVERIFY(std::filesystem::is_empty(folder.data));
    QCOMPARE(Widths(bench.Source()), LaidOut(bench.window));
    QCOMPARE(Widths(bench.Target()), LaidOut(bench.window));
  }

  // Anuluj or Esc in the real input box of step 3a ends the step: no question
  // follows, and nothing moves.
  void backupCancelledInTheInputBoxChangesNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("altA");
    QTest::newRow("Anuluj") << false << false;
    QTest::newRow("Esc") << true << false;
    QTest::newRow("Alt+A") << false << true;
  }
  void backupCancelledInTheInputBoxChangesNothing() {
    QFETCH(bool, escape);
    QFETCH(bool, altA);
    DataFolder folder;
    orvex::qt::QtDialogs boxes;
    Workbench bench(&boxes);
    boxes.SetOwner(&bench.window);
    bench.ConfirmFolder(folder.data);
    QStringList inputBoxes;
    QStringList messages;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || widget->property("answered").toBool()) continue;
        if (auto* input = qobject_cast<QInputDialog*>(widget)) {
          input->setProperty("answered", true);
          inputBoxes << input->windowTitle();
          if (escape)
            QTest::keyClick(input, Qt::Key_Escape);
          else if (altA)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
          else
            input->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(widget)) {
          box->setProperty("answered", true);
          messages << box->text();
          QAbstractButton* no = box->button(QMessageBox::No);
          (no != nullptr ? no : box->button(QMessageBox::Ok))->click();
        }
      }
    });
    answer.start(10);
    bench.Click("btn_2");
    answer.stop();

    QCOMPARE(inputBoxes, QStringList({"Podaj nazwę nowego folderu"}));
    QCOMPARE(messages, QStringList());
    QVERIFY(!Exists(folder.data + ".210"));
    QVERIFY(Exists(folder.data + "/ADRESY.DAT"));
    QCOMPARE(bench.Source().Root(), QString("/"));
  }

  // Another run converts in the data folder (another window, the command line,
  // another computer): step 3a's box says who, in the window's own box, and
  // nothing moves.
  void backupOfAFolderInUseElsewhereShowsWhoAndMovesNothing() {
    DataFolder folder;
    orvex::qt::QtDialogs boxes;
    Workbench bench(&boxes);
    boxes.SetOwner(&bench.window);
    bench.ConfirmFolder(folder.data);
    const orvex::testing::ForeignLock other(folder.data, orvex::testing::OtherComputersRun());
    QVERIFY(other.Held());
    QStringList titles, messages;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || widget->property("answered").toBool()) continue;
        if (auto* input = qobject_cast<QInputDialog*>(widget)) {
          input->setProperty("answered", true);
          input->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(widget)) {
          box->setProperty("answered", true);
          titles << box->windowTitle();
          messages << box->text();
          QAbstractButton* yes = box->button(QMessageBox::Yes);
          (yes != nullptr ? yes : box->button(QMessageBox::Ok))->click();
        }
      }
    });
    answer.start(10);
    bench.Click("btn_2");
    answer.stop();

    QCOMPARE(titles.size(), 2);  // the confirmation, then the folder in use
    QCOMPARE(titles[1], QString("Folder zajęty"));
    QVERIFY2(messages[1].contains(" jest teraz zmieniany przez inny program: orvex-workbench.exe (4711), "
                                  "użytkownik jan, komputer BIURO-2, od "),
             qPrintable(messages[1]));
    QVERIFY(messages[1].contains(".\nNic nie zostało zmienione."));
    QVERIFY(!Exists(folder.data + ".210"));
    QVERIFY(Exists(folder.data + "/ADRESY.DAT"));
  }

  // The data folder moved to its backup name, but not made anew (the system
  // refuses the folder): the step is undone, the data moved back. Where the
  // move back is refused too, box E says where the data is, whole under the backup name.
  void backupMovedButFolderNotMadeAgainIsUndone_data() {
    QTest::addColumn<bool>("movesBack");
    QTest::newRow("the data moved back") << true;
    QTest::newRow("the move back refused too") << false;
  }
  void backupMovedButFolderNotMadeAgainIsUndone() {
    QFETCH(bool, movesBack);
    DataFolder folder;
    const std::string backup = folder.data + ".210";
    Workbench bench;
    bench.ConfirmFolder(folder.data);
    orvex::testing::SystemCallFaults faults;
    faults.refusedFolder = folder.data;
    faults.refusedOnce = movesBack;
    if (!movesBack) {  // the move back is refused as well, as a folder held open on Windows is
      faults.failedRenameErrno = EBUSY;
      faults.renamesBeforeFailure = 1;
    }
    const orvex::testing::ArmedFaults armed(faults);
    bench.Click("btn_2");
    const std::string cannotMake = "Nie można utworzyć pustego katalogu " + folder.data + ": File access denied.\r";
    QCOMPARE(bench.dialogs.shown,
             Boxes({BoxC(backup, folder.data),
                    BoxE(backup, cannotMake + (movesBack ? "Dane przeniesiono z powrotem; katalog " + folder.data +
                                                               " nie został zmieniony."
                                                         : "Nie można też przenieść danych z powrotem. Wszystkie "
                                                           "dane są teraz w katalogu\r" +
                                                               backup))}));
    const std::string holder = movesBack ? folder.data : backup;
    QVERIFY(Exists(holder + "/ADRESY.DAT"));
    QVERIFY(Exists(holder + "/MAGAZYN.DAT"));
    QCOMPARE(Exists(folder.data), movesBack);
    QCOMPARE(Exists(backup), !movesBack);
    QCOMPARE(bench.Source().Root(), QString("/"));
    QCOMPARE(bench.Target().Root(), QString("/"));
  }

  void inPlaceStepShowsTheDataFolderInBothPanes() {
    DataFolder folder;
    Workbench bench;
    bench.ConfirmFolder(folder.data);
    bench.Get<FilePane>("lv_1")->setColumnWidth(0, 250);
    bench.Click("btn_33");
    QVERIFY(bench.dialogs.shown.empty());
    QCOMPARE(bench.Source().Root(), Q(folder.data));
    QCOMPARE(bench.Target().Root(), Q(folder.data));
    QCOMPARE(bench.Label("lbl_FilesIn"), Q(folder.data));
    QCOMPARE(bench.Label("lbl_FilesOUT"), Q(folder.data));
    QCOMPARE(RowNames(bench.Source()), QStringList({"ADRESY.DAT", "MAGAZYN.DAT"}));
    QCOMPARE(RowNames(bench.Target()), QStringList({"ADRESY.DAT", "MAGAZYN.DAT"}));
    QCOMPARE(Widths(bench.Source()), LaidOut(bench.window));
    QCOMPARE(Widths(bench.Target()), LaidOut(bench.window));
  }

  // A big file's size with its thousands apart ("1 572 022 KB", a sparse file)
  // shows whole in the laid-out size column, and so does the widest likely one.
  void theSizeColumnShowsABigFilesSizeWhole() {
    TempFolder big;
    {
      std::ofstream file(big / "ARCHIWUM.DAT", std::ios::binary);
      file.seekp(std::streamoff{1'572'022} * 1024 - 1);
      file.put('\0');
    }
    Workbench bench;
    bench.TypeRoot("btn_3", big.path());
    FilePane& pane = bench.Source();
    QTRY_COMPARE(pane.RowCount(), 1);
    QCOMPARE(pane.model()->index(0, 1).data().toString(), QString::fromUtf8("1\u00a0572\u00a0022 KB"));
    // What the pane's cell asks for its text, margins and all.
    QStyleOptionViewItem option;
    option.initFrom(pane.viewport());
    const int needed = pane.itemDelegate()->sizeHint(option, pane.model()->index(0, 1)).width();
    QVERIFY2(needed <= pane.columnWidth(1), qPrintable(QString("%1 > %2").arg(needed).arg(pane.columnWidth(1))));
    const QString widest =
        orvex::qt::QtText(orvex::app::messages::SizeInKilobytes(orvex::app::layout::kWidestLikelySize));
    QVERIFY(pane.fontMetrics().horizontalAdvance(widest) < pane.columnWidth(1));
  }

  void columnWidthsFollowResizesAndTheHandlersRoots() {
    DataFolder folder;
    TempFolder other;
    Workbench bench;
    QWidget* pnl_1 = bench.Get("pnl_1");
    QWidget* pnl_9 = bench.Get("pnl_9");
    QCOMPARE(pnl_9->width(), pnl_1->width() / 2);

    // A typed root has the columns as they stand at start, all in sight.
    bench.Source().setColumnWidth(0, 250);
    bench.TypeRoot("btn_3", other.path());
    QCOMPARE(Widths(bench.Source()), LaidOut(bench.window));
    QCOMPARE(Widths(bench.Target()), LaidOut(bench.window));

    // Resizing the window lays the columns out again and halves pnl_1 anew.
    bench.window.resize(1001, 700);
    QTRY_COMPARE(pnl_1->width(), 1001 - 353 - 8);
    QCOMPARE(pnl_9->width(), pnl_1->width() / 2);
    QCOMPARE(Widths(bench.Source()), LaidOut(bench.window));

    // So does moving spl1, undoing widths that the user dragged.
    bench.Source().setColumnWidth(0, 250);
    bench.Target().setColumnWidth(1, 20);
    auto* spl1 = bench.Get<QSplitter>("spl1");
    spl1->setSizes({300, spl1->width() - 300 - 8});
    QCOMPARE(pnl_1->width(), spl1->width() - 300 - 8);
    QCOMPARE(pnl_9->width(), pnl_1->width() / 2);
    QCOMPARE(Widths(bench.Source()), LaidOut(bench.window));
    QCOMPARE(Widths(bench.Target()), LaidOut(bench.window));

    // Step 3b changes both roots and lays them out at once.
    bench.ConfirmFolder(folder.data);
    bench.Source().setColumnWidth(0, 250);
    bench.Click("btn_33");
    QCOMPARE(Widths(bench.Source()), LaidOut(bench.window));
    QCOMPARE(Widths(bench.Target()), LaidOut(bench.window));
  }

  void sortByClickedColumnLastsUntilTheFolderIsReadAgain() {
    TempFolder source;
    TempFolder target;
    WriteFileOfSize(source / "a.dat", 30);
    WriteFileOfSize(source / "b.dat", 10);
    WriteFileOfSize(source / "c.dat", 20);
    WriteFileOfSize(target / "x.dat", 1);
    WriteFileOfSize(target / "y.dat", 2);
    Workbench bench;
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.window.pnl_1Resize();  // the size column is shown

    bench.ClickColumn(bench.Source(), 1);
    QCOMPARE(bench.window.Workflow().SortColumn, 1);
    QCOMPARE(RowNames(bench.Source()), QStringList({"b.dat", "c.dat", "a.dat"}));
    // The other pane sorts by its own clicked column.
    bench.ClickColumn(bench.Target(), 0);
    QCOMPARE(bench.window.Workflow().SortColumn, 0);
    QCOMPARE(RowNames(bench.Target()), QStringList({"x.dat", "y.dat"}));
    QCOMPARE(RowNames(bench.Source()), QStringList({"b.dat", "c.dat", "a.dat"}));

    // A new file makes the pane read its folder again, in name order.
    WriteFileOfSize(source / "d.dat", 5);
    QTRY_COMPARE(RowNames(bench.Source()), QStringList({"a.dat", "b.dat", "c.dat", "d.dat"}));
  }

  void addressButtonConvertsTheSelectedFileIntoTheTargetPane() {
    TempFolder source;
    TempFolder target;
    WriteFileOfSize(source / "ADRESY.DAT", 2 * 685);
    WriteFileOfSize(source / "INNE.DAT", 685);
    Workbench bench;
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectRow(0);  // ADRESY.DAT
    bench.Click("btn_Adresy");

    // No question; the batch ends with the box of the patterned texts it cut.
    QCOMPARE(bench.dialogs.shown.size(), 1u);
    QCOMPARE(bench.dialogs.shown[0].title, std::string("Obcięte teksty"));
    QTRY_COMPARE(RowNames(bench.Target()), QStringList({"ADRESY.DAT"}));
    // The size shown is the converted file's, once it is written.
    QTRY_COMPARE(bench.Target().Listing().Entry(0).size, 2 * 557);
    QCOMPARE(std::filesystem::file_size(source / "ADRESY.DAT"), 2u * 685u);
  }

  void windowPaintsWhileALargeFileIsConvertedAndDropsItsClicks() {
    TempFolder source;
    TempFolder target;
    constexpr std::size_t kRecords = 98'000;  // about 64 MiB of addresses
    WriteFileOfSize(source / "ADRESY.DAT", kRecords * 685);
    Workbench bench;
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectRow(0);

    // Counts the window's paint events while the batch runs; asks for a repaint
    // and clicks the copy button now and then, as an impatient user would.
    int paintsDuringBatch = 0;
    int clicksSent = 0;
    EventCounter paints(bench.window, QEvent::Paint, [&] {
      if (bench.window.Progress().BatchRunning()) ++paintsDuringBatch;
    });
    QTimer poke;
    connect(&poke, &QTimer::timeout, [&] {
      if (!bench.window.Progress().BatchRunning()) return;
      bench.window.update();
      QTest::mouseClick(bench.Get("btn_Copy"), Qt::LeftButton);
      ++clicksSent;
    });
    poke.start(20);
    bench.Click("btn_Adresy");
    poke.stop();
    QCoreApplication::processEvents();

    QCOMPARE(std::filesystem::file_size(target / "ADRESY.DAT"), kRecords * 557);
    QVERIFY2(clicksSent > 0, "the batch let no timer run");
    QVERIFY(paintsDuringBatch > 0);
    // The clicks on the copy button did nothing, then or later: no overwrite
    // question, only the box of the patterned texts the batch cut.
    QCOMPARE(bench.dialogs.shown.size(), 1u);
    QCOMPARE(bench.dialogs.shown[0].title, std::string("Obcięte teksty"));
    QVERIFY(!bench.window.Progress().isVisible());
  }

  void progressBoxShowsTheFileAndItsStopEndsTheBatch() {
    TempFolder source;
    TempFolder target;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) WriteFileOfSize(source / name, 685);
    Workbench bench;
    bench.window.Progress().SetShowAfter(0);
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();

    QString title, file, stop, state;
    bool stopStillEnabled = true;
    bench.OnceShown([&] {
      QWidget& box = bench.window.Progress();
      QVERIFY(box.isVisible());
      title = box.windowTitle();
      file = box.findChild<QLabel*>("lbl_Progress")->text();
      auto* button = box.findChild<QPushButton*>("btn_Stop");
      stop = button->text().remove('&');
      QTest::mouseClick(button, Qt::LeftButton);
      state = box.findChild<QLabel*>("lbl_ProgressState")->text();
      stopStillEnabled = button->isEnabled();
    });
    bench.Click("btn_Adresy");

    QCOMPARE(title, QString("Konwersja..."));
    QCOMPARE(file, QString("Plik 1 z 3: A.DAT"));
    QCOMPARE(stop, QString("Przerwij"));
    QCOMPARE(state, QString("Konwersja jest przerywana."));
    QVERIFY(!stopStillEnabled);
    // A.DAT, in hand, was given up at its only block: not there, or whole
    // where it is not yet written aside.
    QVERIFY(!Exists(target / "A.DAT") || std::filesystem::file_size(target / "A.DAT") == 557u);
    QVERIFY(!Exists(target / "B.DAT"));
    QCOMPARE(bench.dialogs.shown,
             Boxes({{"Konwersja przerwana.\rPlik A.DAT nie został zmieniony.\rGotowe pliki: 0, nietknięte: 2.",
                     "Przerwano", Icon::Information, orvex::app::Buttons::Ok}}));
    QVERIFY(!Exists(target / "C.DAT"));
    QVERIFY(!bench.window.Progress().isVisible());

    // The next batch starts clean: the button works and runs it whole, its box with Przerwij ready.
    bool stopReady = false;
    bench.OnceShown([&] { stopReady = bench.window.Progress().findChild<QPushButton*>("btn_Stop")->isEnabled(); });
    bench.Click("btn_Adresy");  // A.DAT's overwrite question is answered Tak
    QVERIFY(stopReady);
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) QCOMPARE(std::filesystem::file_size(target / name), 557u);
  }

  void eachWayOfStoppingLeavesTheNextBatchToRun_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("a click on Przerwij") << 0;
    QTest::newRow("Alt+E") << 1;
    QTest::newRow("Escape in the box") << 2;
    QTest::newRow("the box's close button") << 3;
    QTest::newRow("Escape in the main window") << 4;
  }
  void eachWayOfStoppingLeavesTheNextBatchToRun() {
    QFETCH(int, way);
    TempFolder source;
    TempFolder target;
    for (const char* name : {"A.DAT", "B.DAT"}) WriteFileOfSize(source / name, 685);
    Workbench bench;
    bench.window.Progress().SetShowAfter(0);
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();
    bench.OnceShown([&] {
      QWidget& box = bench.window.Progress();
      if (way == 0) QTest::mouseClick(box.findChild<QPushButton*>("btn_Stop"), Qt::LeftButton);
      if (way == 1) QTest::keyClick(&bench.window, Qt::Key_E, Qt::AltModifier);
      if (way == 2) QTest::keyClick(&box, Qt::Key_Escape);
      if (way == 3) box.close();
      if (way == 4) QTest::keyClick(bench.Get("lv_1"), Qt::Key_Escape);
    });
    bench.Click("btn_Copy");
    QVERIFY(!Exists(target / "A.DAT") || std::filesystem::file_size(target / "A.DAT") == 685u);
    QVERIFY(!Exists(target / "B.DAT"));
    QVERIFY(!bench.window.Progress().BatchRunning());

    bench.dialogs.answers = {orvex::app::Answer::No};  // A.DAT is there: not again
    QTest::qWait(orvex::app::BatchSession::kQuietAfterEndMs);
    bench.Click("btn_Copy");
    QVERIFY(Exists(target / "B.DAT"));
  }

  void closingTheWindowDuringABatchStopsItAndCloses() {
    TempFolder source;
    TempFolder target;
    for (const char* name : {"A.DAT", "B.DAT"}) WriteFileOfSize(source / name, 685);
    Workbench bench;
    bench.window.Progress().SetShowAfter(0);  // events pass from the first file on
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();
    bool stillShownAfterClose = false;
    QString state;
    bench.OnceShown([&] {
      bench.window.close();
      stillShownAfterClose = bench.window.isVisible();
      // The box says at once what will happen.
      state = bench.window.Progress().findChild<QLabel*>("lbl_ProgressState")->text();
    });
    bench.Click("btn_Adresy");
    QVERIFY(stillShownAfterClose);  // not while the batch runs
    QCOMPARE(state, QString("Konwersja jest przerywana; okno zostanie zamknięte."));
    QVERIFY(!Exists(target / "B.DAT"));
    QTRY_VERIFY(!bench.window.isVisible());
    QVERIFY(bench.dialogs.shown.empty());  // a closing window reports nothing
  }

  // Alt+F4 in the progress box closes the window, as it does in the window
  // itself: where the key reaches the box, and where the window manager takes
  // it (openbox) and closes the box as its close button does, Alt still held.
  void altF4InTheProgressBoxStopsTheBatchAndClosesTheWindow_data() {
    QTest::addColumn<bool>("windowManagerTakesIt");
    QTest::newRow("the key reaches the box") << false;
    QTest::newRow("the window manager takes it") << true;
  }
  void altF4InTheProgressBoxStopsTheBatchAndClosesTheWindow() {
    QFETCH(bool, windowManagerTakesIt);
    TempFolder source;
    TempFolder target;
    for (const char* name : {"A.DAT", "B.DAT"}) WriteFileOfSize(source / name, 685);
    Workbench bench;
    bench.window.Progress().SetShowAfter(0);
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();
    QString state;
    bench.OnceShown([&] {
      if (windowManagerTakesIt) {
        QTest::keyPress(&bench.window.Progress(), Qt::Key_Alt, Qt::AltModifier);
        bench.window.Progress().close();
      } else {
        QTest::keyClick(&bench.window.Progress(), Qt::Key_F4, Qt::AltModifier);
      }
      state = bench.window.Progress().findChild<QLabel*>("lbl_ProgressState")->text();
    });
    bench.Click("btn_Adresy");
    if (windowManagerTakesIt) QTest::keyRelease(&bench.window, Qt::Key_Alt);
    QCOMPARE(state, QString("Konwersja jest przerywana; okno zostanie zamknięte."));
    QVERIFY(!Exists(target / "B.DAT"));
    QTRY_VERIFY(!bench.window.isVisible());
  }

  // Qt drops the window system's close (the title bar's X, Alt+F4) of a
  // window that a modal box blocks, and its activation as well: the progress
  // box must leave the main window unblocked, its input held by the box's filter.
  void theProgressBoxLeavesTheWindowUnblocked() {
    TempFolder source;
    TempFolder target;
    for (const char* name : {"A.DAT", "B.DAT"}) WriteFileOfSize(source / name, 685);
    Workbench bench;
    bench.window.Progress().SetShowAfter(0);
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();
    int blocked = 0;
    QVERIFY(bench.window.windowHandle() != nullptr);
    EventCounter watch(*bench.window.windowHandle(), QEvent::WindowBlocked, [&] { ++blocked; });
    bool boxShown = false;
    bench.OnceShown([&] { boxShown = bench.window.Progress().isVisible(); });
    bench.Click("btn_Adresy");
    QVERIFY(boxShown);
    QCOMPARE(blocked, 0);
    QVERIFY(Exists(target / "B.DAT"));
  }

  void stopWhileAQuestionIsOpenClosesItAndEndsTheBatch_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("a click on Przerwij") << 0;
    QTest::newRow("Alt+E in the question") << 1;
    QTest::newRow("the box's close button") << 2;
  }
  void stopWhileAQuestionIsOpenClosesItAndEndsTheBatch() {
    QFETCH(int, way);
    TempFolder source;
    TempFolder target;
    // A long target path makes a question of four long lines, wider than the progress box.
    const std::string deep = target / (std::string(60, 'k') + "/" + std::string(60, 'l'));
    std::filesystem::create_directories(deep);
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
      WriteFileOfSize(source / name, 685);
      WriteFileOfSize(deep + "/" + name, 5);
    }
    orvex::qt::QtDialogs boxes;
    Workbench bench(&boxes);
    boxes.SetOwner(&bench.window);
    bench.window.Progress().SetShowAfter(0);
    bench.Source().SetRoot(Q(source.path()));  // real input boxes would wait for a user
    bench.Target().SetRoot(Q(deep));
    bench.Source().selectAll();

    int questions = 0;
    bool clearOfEachOther = false, insideTheScreen = false, closedByTheStop = false;
    QString report;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->property("seen").toBool()) continue;
        if (box->button(QMessageBox::No) == nullptr) {  // the stopped batch's report
          report = box->text();
          box->button(QMessageBox::Ok)->click();
          continue;
        }
        box->setProperty("seen", true);
        ++questions;
        QWidget& progress = bench.window.Progress();
        const QRect area = progress.screen()->availableGeometry();
        clearOfEachOther = progress.isVisible() && !box->frameGeometry().intersects(progress.frameGeometry());
        insideTheScreen = area.contains(box->frameGeometry()) && area.contains(progress.frameGeometry());
        if (way == 0) {
          progress.activateWindow();  // a window manager activates the window that is clicked
          QCoreApplication::processEvents();
          ClickThroughTheWindowSystem(progress.findChild<QPushButton*>("btn_Stop"));
        } else if (way == 1) {
          QTest::keyClick(box, Qt::Key_E, Qt::AltModifier);
        } else {
          progress.close();
        }
        QCoreApplication::processEvents();
        closedByTheStop = !box->isVisible();
        if (!closedByTheStop) box->button(QMessageBox::Yes)->click();  // the old way: the Tak then counted as Nie
      }
    });
    answer.start(10);
    bench.Click("btn_Adresy");
    answer.stop();

    QCOMPARE(questions, 1);
    QVERIFY(clearOfEachOther);
    QVERIFY(insideTheScreen);
    QVERIFY(closedByTheStop);
    QVERIFY(!bench.window.Progress().isVisible());
    // The closed question counts as Nie: nothing is done.
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) QCOMPARE(std::filesystem::file_size(deep + "/" + name), 5u);
    QTRY_COMPARE(report,
                 QString("Konwersja przerwana.\nPlik A.DAT nie został zmieniony.\nGotowe pliki: 0, nietknięte: 2."));
  }

  // A question of the batch opens without an event loop of its own: while it
  // is open the window's loop runs on (a queued call runs, the target pane shows
  // a file that came meanwhile, the progress box's bar is drawn), and Enter,
  // its default Tak, reaches the batch, which writes the file over.
  // A batch whose last word is a question answered Nie, no box after it: the
  // keyboard is back in the window (it was nowhere: the question had it, and
  // the progress box was never shown).
  void theKeyboardIsBackInTheWindowAfterAQuestionEndsTheBatch() {
    TempFolder source;
    TempFolder target;
    WriteFileOfSize(source / "B.TXT", 100);  // no whole number of address records: the size question
    orvex::qt::QtDialogs boxes;
    Workbench bench(&boxes);
    boxes.SetOwner(&bench.window);
    bench.window.activateWindow();
    bench.Source().SetRoot(Q(source.path()));
    bench.Target().SetRoot(Q(target.path()));
    QTRY_COMPARE(RowNames(bench.Source()), QStringList{"B.TXT"});
    bench.Source().selectAll();
    int questions = 0;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible() &&
                                                            box->button(QMessageBox::No) != nullptr &&
                                                            !box->property("seen").toBool()) {
          box->setProperty("seen", true);
          box->activateWindow();
          ++questions;
          box->button(QMessageBox::No)->click();
        }
    });
    answer.start(10);
    bench.Click("btn_Adresy");
    answer.stop();
    QCOMPARE(questions, 1);
    QVERIFY(!Exists(target / "B.TXT"));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&bench.window));
  }

  void aQuestionOfTheBatchLeavesTheWindowsLoopRunning() {
    TempFolder source;
    TempFolder target;
    WriteFileOfSize(source / "A.DAT", 685);
    WriteFileOfSize(target / "A.DAT", 5);
    orvex::qt::QtDialogs boxes;
    Workbench bench(&boxes);
    boxes.SetOwner(&bench.window);
    bench.window.Progress().SetShowAfter(0);
    bench.Source().SetRoot(Q(source.path()));
    bench.Target().SetRoot(Q(target.path()));
    QTRY_COMPARE(RowNames(bench.Source()), QStringList{"A.DAT"});
    bench.Source().selectAll();

    const int levelOutside = QThread::currentThread()->loopLevel();
    int levelInBox = -1, paints = 0;
    bool queuedRan = false, newFileShown = false, answered = false;
    QMessageBox* question = nullptr;
    struct PaintCount final : QObject {
      int* paints;
      explicit PaintCount(int* count) : paints(count) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++*paints;
        return false;
      }
    } counting(&paints);
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      if (question == nullptr) {
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (auto* box = qobject_cast<QMessageBox*>(widget);
              box != nullptr && box->isVisible() && box->button(QMessageBox::Yes) != nullptr)
            question = box;
        if (question == nullptr) return;
        levelInBox = QThread::currentThread()->loopLevel();
        WriteFileOfSize(target / "NEW.DAT", 5);
        QMetaObject::invokeMethod(
            &bench.window, [&] { queuedRan = true; }, Qt::QueuedConnection);
        auto* bar = bench.window.Progress().findChild<QProgressBar*>();
        QVERIFY(bar != nullptr);
        bar->installEventFilter(&counting);
        bar->update();
        return;
      }
      if (answered) {
        // The batch's last box, about the texts its pattern cut: OK.
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box != question && box->isVisible())
            box->button(QMessageBox::Ok)->click();
        return;
      }
      if (!question->isVisible()) return;
      newFileShown = RowNames(bench.Target()).contains("NEW.DAT");
      if (!queuedRan || !newFileShown || paints == 0) return;
      answered = true;
      QTest::keyClick(question, Qt::Key_Return);
    });
    answer.start(10);
    bench.Click("btn_Adresy");
    answer.stop();

    QVERIFY(question != nullptr);
    QCOMPARE(levelInBox, levelOutside);
    QVERIFY(queuedRan);
    QVERIFY(newFileShown);
    QVERIFY(paints > 0);
    QVERIFY(answered);
    QCOMPARE(std::filesystem::file_size(target / "A.DAT"), 557u);
  }

  // The progress box has a close button but no minimise or maximise, and the keyboard.
  void theProgressBoxHasTheKeyboardAndOnlyACloseButton() {
    TempFolder source;
    TempFolder target;
    for (const char* name : {"A.DAT", "B.DAT"}) WriteFileOfSize(source / name, 685);
    Workbench bench;
    bench.window.Progress().SetShowAfter(0);
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();
    bool active = false;
    bench.OnceShown([&] {
      active = QTest::qWaitForWindowActive(&bench.window.Progress(), 2000);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    bench.Click("btn_Copy");
    const Qt::WindowFlags flags = bench.window.Progress().windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(active);
    QVERIFY(!Exists(target / "B.DAT"));  // Escape where the keyboard was stopped the batch
  }

  // Alt+P is PZ's key: pressed as a batch ends, or a click on a button then,
  // starts nothing; the stop key presses nothing, during a batch or after it.
  void keysAndClicksAsABatchEndsStartNothing() {
    TempFolder source;
    TempFolder target;
    for (const char* name : {"A.DAT", "B.DAT"}) WriteFileOfSize(source / name, 685);
    Workbench bench;
    bench.window.Progress().SetShowAfter(0);
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    bench.OnceShown([&] { QTest::keyClick(&bench.window, Qt::Key_E, Qt::AltModifier); });
    bench.Click("btn_Copy");
    // A.DAT given up at once or done whole, B.DAT never touched; the stop's report.
    QVERIFY(!Exists(target / "A.DAT") || std::filesystem::file_size(target / "A.DAT") == 685u);
    QVERIFY(!Exists(target / "B.DAT"));
    QCOMPARE(bench.dialogs.shown.size(), 1u);
    QCOMPARE(bench.dialogs.shown[0].title, std::string(orvex::app::messages::kTitleStopped));
    bench.dialogs.shown.clear();
    const QStringList rowsAfterStop = RowNames(bench.Target());
    // At once after the batch: the stop key again, PZ's key, a click on PZ's button.
    QTest::keyClick(bench.Get("lv_1"), Qt::Key_E, Qt::AltModifier);
    QTest::keyClick(bench.Get("lv_1"), Qt::Key_P, Qt::AltModifier);
    ClickThroughTheWindowSystem(bench.Get("btn_PZ"));
    QCoreApplication::processEvents();
    QVERIFY(bench.dialogs.shown.empty());
    QCOMPARE(RowNames(bench.Target()), rowsAfterStop);
    // A moment later Alt+P presses PZ's button as ever (its questions answered Nie).
    QTest::qWait(orvex::app::BatchSession::kQuietAfterEndMs + 50);
    bench.dialogs.answers = {orvex::app::Answer::No, orvex::app::Answer::No, orvex::app::Answer::No};
    QTest::keyClick(bench.Get("lv_1"), Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(!bench.dialogs.shown.empty());
  }

  // A full disk, or any cause that fails every copy: one box, Dalej for all,
  // and the end of the batch counts the rest.
  void aFailedCopyAsksOnceForAll() {
    TempFolder source;
    TempFolder target;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT", "D.DAT"}) {
      WriteFileOfSize(source / name, 10);
      std::filesystem::create_directory(target / name);  // no copy can be written there
    }
    WriteFileOfSize(source / "E.DAT", 10);
    Workbench bench;
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();
    bench.dialogs.afterFailedCopy = {{orvex::app::Answer::Yes, true}};
    bench.Click("btn_Copy");
    QCOMPARE(bench.dialogs.shown.size(), 2u);
    QCOMPARE(bench.dialogs.shown[0].buttons, Buttons::YesNo);
    QVERIFY(QString::fromStdString(bench.dialogs.shown[0].text).contains("A.DAT"));
    QCOMPARE(bench.dialogs.shown[1].text, std::string("Nie skopiowano jeszcze 3 plików z tego samego powodu."));
    QVERIFY(Exists(target / "E.DAT"));
    // Przerwij ends the batch at the failed copy.
    std::filesystem::remove(target / "E.DAT");
    bench.dialogs.shown.clear();
    bench.dialogs.afterFailedCopy = {{orvex::app::Answer::No, false}};
    QTest::qWait(orvex::app::BatchSession::kQuietAfterEndMs);
    bench.Click("btn_Copy");
    // The failed copy's question, then the stopped batch's report.
    QCOMPARE(bench.dialogs.shown.size(), 2u);
    QCOMPARE(bench.dialogs.shown[1].title, std::string(orvex::app::messages::kTitleStopped));
    QVERIFY(!Exists(target / "E.DAT"));
  }

  // A file removed since it was selected: no size question, the others done,
  // and the end names it.
  void aFileGoneSinceSelectedIsNamedAtTheEnd() {
    TempFolder source;
    TempFolder target;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) WriteFileOfSize(source / name, 685);
    Workbench bench;
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();
    std::filesystem::remove(source / "B.DAT");  // before the pane hears of it
    bench.Click("btn_Adresy");
    // Then the box of the patterned texts the batch cut.
    QCOMPARE(bench.dialogs.shown.size(), 2u);
    QCOMPARE(bench.dialogs.shown[0].text,
             std::string("Pominięto 1 plik, którego nie ma już w katalogu źródłowym:\rB.DAT"));
    QCOMPARE(bench.dialogs.shown[1].title, std::string("Obcięte teksty"));
    QVERIFY(Exists(target / "A.DAT"));
    QVERIFY(Exists(target / "C.DAT"));
  }

  // A shown folder removed or moved away: its pane empties and its label says
  // so, also after F5; a batch into it says so in Polish.
  void aShownFolderThatGoesAwayEmptiesItsPane_data() {
    QTest::addColumn<bool>("removed");
    QTest::newRow("moved away") << false;
    QTest::newRow("removed") << true;
  }
  void aShownFolderThatGoesAwayEmptiesItsPane() {
    QFETCH(bool, removed);
    TempFolder source;
    TempFolder target;
    WriteFileOfSize(source / "A.DAT", 685);
    const std::string shown = target / "dane";
    std::filesystem::create_directory(shown);
    WriteFileOfSize(shown + "/X.DAT", 1);
    Workbench bench;
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", shown);
    QCOMPARE(RowNames(bench.Target()), QStringList({"X.DAT"}));
    if (removed)
      std::filesystem::remove_all(shown);
    else
      std::filesystem::rename(shown, target / "inne");
    QTRY_COMPARE(RowNames(bench.Target()), QStringList());
    const QString gone = Q(shown) + " (katalogu już nie ma: usunięty lub przeniesiony)";
    QTRY_COMPARE(bench.Label("lbl_FilesOUT"), gone);
    // Drawn at the window's width with its note whole (the short one where the whole one has no room).
    const auto* label = bench.Get<orvex::qt::PathLabel>("lbl_FilesOUT");
    const QString drawn = label->ShownText();
    QVERIFY2(drawn.endsWith(QString::fromUtf8(orvex::app::kFolderGoneNote)) ||
                 drawn.endsWith(QString::fromUtf8(orvex::app::kFolderGoneShortNote)),
             qPrintable(drawn));
    QVERIFY(label->fontMetrics().horizontalAdvance(drawn) <= label->contentsRect().width());
    QTest::keyClick(bench.Get("lv_2"), Qt::Key_F5);
    QCOMPARE(RowNames(bench.Target()), QStringList());
    QCOMPARE(bench.Label("lbl_FilesOUT"), gone);
    bench.Source().selectAll();
    bench.Click("btn_Adresy");
    QCOMPARE(bench.dialogs.shown.size(), 1u);
    QCOMPARE(bench.dialogs.shown[0].text, orvex::app::messages::TargetFolderGone(shown));
    // The folder back at its path: F5 shows it and its path again.
    std::filesystem::create_directory(shown);
    QTest::keyClick(bench.Get("lv_2"), Qt::Key_F5);
    QTRY_COMPARE(bench.Label("lbl_FilesOUT"), Q(shown));
  }

  // A pane on a folder whose server stops answering: F5 leaves the window
  // answering, the label says the folder is unavailable once its reading is
  // late, and the rows come when the folder answers again.
  void aFolderThatDoesNotAnswerFreezesNothing() {
    TempFolder source;
    WriteFileOfSize(source / "A.DAT", 1);
    orvex::testing::HeldFolderReads reads;
    Workbench bench;
    bench.TypeRoot("btn_3", source.path());
    QCOMPARE(RowNames(bench.Source()), QStringList({"A.DAT"}));
    reads.folders->Hold(source.path());
    WriteFileOfSize(source / "B.DAT", 1);
    QTest::keyClick(bench.Get("lv_1"), Qt::Key_F5);
    // The reading waits; the window takes keys meanwhile.
    QTest::keyClick(bench.Get("lv_1"), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(bench.Source().selectionModel()->selectedRows().size(), 1);
    QCOMPARE(RowNames(bench.Source()), QStringList({"A.DAT"}));
    QTRY_COMPARE_WITH_TIMEOUT(bench.Label("lbl_FilesIn"), Q(source.path()) + " (niedostępny)", 10000);
    reads.folders->Release(source.path());
    QTRY_COMPARE(RowNames(bench.Source()), QStringList({"A.DAT", "B.DAT"}));
    QTRY_COMPARE(bench.Label("lbl_FilesIn"), Q(source.path()));
  }

  // Each pane's count beside its folder button, with the selection.
  void eachPaneShowsItsCount() {
    TempFolder source;
    for (int i = 0; i < 1234; ++i) WriteFileOfSize(source / ("F" + std::to_string(i) + ".DAT"), 1);
    Workbench bench;
    bench.window.resize(1200, 700);
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", source.path());
    bench.Source().selectAll();
    const QString nbsp(QChar(0xA0));
    QTRY_COMPARE(bench.Label("lbl_CountIn"), "1" + nbsp + "234 pliki, zaznaczono 1" + nbsp + "234");
    QTRY_COMPARE(bench.Label("lbl_CountOUT"), "1" + nbsp + "234 pliki");
    // A side too narrow for the whole text shows none of it.
    bench.window.resize(bench.window.minimumSize());
    QTRY_COMPARE(bench.Label("lbl_CountIn"), QString());
  }

  // The 3a name box takes a bare name as a sibling of the data folder.
  void backupNameTypedBareIsASiblingOfTheDataFolder() {
    DataFolder folder;
    Workbench bench;
    bench.ConfirmFolder(folder.data);
    bench.dialogs.inputs = {std::string("kopia")};
    bench.Click("btn_2");
    QVERIFY(Exists(folder.temp / "kopia/ADRESY.DAT"));
    QCOMPARE(bench.Source().Root(), Q(folder.temp / "kopia"));
  }

  // Przerwij pressed while a file of 1 GB (sparse: no disk) is converted: the
  // batch ends at once, the file is given up, the next one is not touched, and
  // the window says so.
  void stopDuringALargeFileEndsTheBatchAtOnce() {
    TempFolder source;
    TempFolder target;
    constexpr std::uintmax_t kRecords = 1'500'000;
    WriteFileOfSize(source / "A.DAT", 0);
    std::filesystem::resize_file(source / "A.DAT", kRecords * 685);
    WriteFileOfSize(source / "B.DAT", 685);
    Workbench bench;
    bench.window.Progress().SetShowAfter(0);
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    bench.Source().selectAll();

    std::chrono::steady_clock::time_point pressedAt;
    QString barWhenPressed;
    QTimer press;
    connect(&press, &QTimer::timeout, [&] {
      QWidget& box = bench.window.Progress();
      auto* bar = box.findChild<QProgressBar*>();
      auto* stop = box.findChild<QPushButton*>("btn_Stop");
      if (!box.isVisible() || bar == nullptr || bar->value() <= bar->minimum() || !stop->isEnabled()) return;
      barWhenPressed = QString::number(bar->value());
      pressedAt = std::chrono::steady_clock::now();
      QTest::mouseClick(stop, Qt::LeftButton);
    });
    press.start(5);
    bench.Click("btn_Adresy");
    const auto ended = std::chrono::steady_clock::now();
    press.stop();

    QVERIFY2(!barWhenPressed.isEmpty(), "Przerwij was never pressed inside the file");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(ended - pressedAt).count();
    qInfo("Przerwij at %s of the bar; the batch ended %lld ms later", qPrintable(barWhenPressed),
          static_cast<long long>(took));
    QVERIFY2(took < 1000, qPrintable(QString("the batch went on for %1 ms").arg(took)));
    QVERIFY(!Exists(target / "A.DAT") || std::filesystem::file_size(target / "A.DAT") < kRecords * 557);
    QVERIFY(!Exists(target / "B.DAT"));
    QCOMPARE(bench.dialogs.shown,
             Boxes({{"Konwersja przerwana.\rPlik A.DAT nie został zmieniony.\rGotowe pliki: 0, nietknięte: 1.",
                     "Przerwano", Icon::Information, orvex::app::Buttons::Ok}}));
    QVERIFY(!bench.window.Progress().isVisible());
  }

  // F2 through the window: the file is renamed and its row keeps the selection
  // and the keyboard; a name that is taken is refused in Polish once the edit
  // has closed, nothing changes, and no two rows ever show one name.
  void f2RenamesKeepingTheSelectionAndRefusesATakenNameInPolish() {
    TempFolder source;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT", "D.DAT"}) WriteFileOfSize(source / name, 1);
    WriteFileOfSize(source / "B.DAT", 5);
    Workbench bench;
    bench.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    bench.TypeRoot("btn_3", source.path());
    FilePane& pane = bench.Source();
    pane.setFocus();
    pane.setCurrentIndex(pane.Model().index(1, 0));  // B.DAT, selected and current
    QVERIFY(pane.RowSelected(1));
    const auto editor = [&] {
      auto* edit = pane.viewport()->findChild<QLineEdit*>();
      return edit != nullptr && edit->isVisible() ? edit : nullptr;
    };
    const auto renameTo = [&](const QString& name) {
      QTest::keyClick(&pane, Qt::Key_F2);
      QLineEdit* edit = editor();
      QVERIFY(edit != nullptr);
      edit->selectAll();
      QTest::keyClicks(edit, name);
      QTest::keyClick(edit, Qt::Key_Return);
    };
    const QStringList renamed{"A.DAT", "C.DAT", "D.DAT", "Z.DAT"};
    renameTo("Z.DAT");
    QTRY_COMPARE(RowNames(pane), renamed);
    QCOMPARE(std::filesystem::file_size(source / "Z.DAT"), 5u);
    QCOMPARE(pane.currentIndex().row(), 3);
    QCOMPARE(pane.selectionModel()->selectedRows().size(), 1);
    QVERIFY(pane.RowSelected(3));

    QStringList rowsWhenTold;
    bool editing = true;
    bench.dialogs.onShown = [&](const Box&) {
      rowsWhenTold = RowNames(pane);
      editing = editor() != nullptr;
    };
    renameTo("A.DAT");
    QTRY_COMPARE(bench.dialogs.shown.size(), 1u);
    QCOMPARE(bench.dialogs.shown[0].text,
             "Nie można zmienić nazwy pliku.\rPlik lub folder o nazwie A.DAT już jest w tym katalogu.");
    QCOMPARE(bench.dialogs.shown[0].icon, Icon::Error);
    QVERIFY(!editing);
    QCOMPARE(rowsWhenTold, renamed);
    QCOMPARE(RowNames(pane), renamed);
    QCOMPARE(std::filesystem::file_size(source / "A.DAT"), 1u);
    QCOMPARE(std::filesystem::file_size(source / "Z.DAT"), 5u);
    QCOMPARE(pane.currentIndex().row(), 3);
    QVERIFY(pane.RowSelected(3));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

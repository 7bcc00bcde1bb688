// The main window's own wiring, through scripted dialogs: its controls and
// layout, the tree's selection, and every control reaching its workbench handler
// with the real panes and labels. The workflow's rules are tested without a
// window, over a fake view.
#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/window/computer_tree_model.h"
#include "app/window/file_pane.h"
#include "app/window/local_path.h"
#include "app/window/main_window.h"
#include "app/window/polish_translation.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workflow_boxes.h"
#include "tests/window/window_test_support.h"

using orvex::app::Buttons;
using orvex::app::Icon;
using orvex::testing::Box;
using orvex::testing::BoxC;
using orvex::testing::BoxD;
using orvex::testing::Exists;
using orvex::testing::RowNames;
using orvex::testing::ScriptedDialogs;
using orvex::testing::TempFolder;
using orvex::testing::WriteFileOfSize;
using orvex::window::FilePane;
using orvex::window::Tfrm_Main;

namespace {

using Boxes = std::vector<Box>;

QString Q(const std::string& path) { return orvex::window::QtPath(path); }

// A shown main window over scripted dialogs, with a fresh folder to work in.
struct Workbench {
  // With no argument the window is wired to the bench's own scripted dialogs; a test that needs
  // other behaviour passes its own object, which must then outlive the bench.
  explicit Workbench(orvex::app::Dialogs* dialogsToUse = nullptr)
      : window(dialogsToUse != nullptr ? *dialogsToUse : dialogs) {
    window.show();
  }

  // Looks the control up by object name and type among the window's descendants at any depth. A
  // wrong name or type ends the whole run through qFatal, so callers use the result without a null
  // check.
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
  void Click(const char* name) { Get<QPushButton>(name)->click(); }

  orvex::window::ComputerTreeModel& Tree() {
    // The cast is unchecked: it holds as long as tv_1 is given a ComputerTreeModel directly, with
    // no further proxy in between.
    return *static_cast<orvex::window::ComputerTreeModel*>(Get<QTreeView>("tv_1")->model());
  }
  void SelectInTree(const QModelIndex& node) {
    Get<QTreeView>("tv_1")->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
  }
  // Steps 1 and 2: select the folder in the tree and confirm it.
  void ConfirmFolder(const std::string& path) {
    // Folders() is the source model beneath the tree's own model, so its index has to be mapped
    // before the view's selection model can use it.
    SelectInTree(Tree().mapFromSource(Tree().Folders().index(Q(path))));
    Click("btn_1");
    // A failed QCOMPARE normally returns from this helper alone: the test is marked as failed, but
    // its later lines still run.
    QCOMPARE(Label("lbl_Dir"), Q(path));
  }
  // Types a pane's folder through btn_3 or btn_4.
  void TypeRoot(const char* button, const std::string& path) {
    // The answer is queued before the click, because click() runs the button's handler at once and
    // the handler asks for the folder there.
    dialogs.inputs.push_back(path);
    Click(button);
  }
  void ClickColumn(FilePane& pane, int column) {
    QHeaderView* header = pane.horizontalHeader();
    // Aims at the middle of the section, in the header viewport's coordinates. With widths of 130
    // and 70, column 1 is hit at x = 130 + 35 = 165. The column needs a width above zero, or the
    // click falls on its neighbour's edge.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
  }

  // Declared before the window, so the dialogs exist when the window's constructor receives them
  // and are destroyed after it.
  ScriptedDialogs dialogs;
  Tfrm_Main window;
};

// The widths of a pane's first three columns.
QList<int> Widths(const FilePane& pane) { return {pane.columnWidth(0), pane.columnWidth(1), pane.columnWidth(2)}; }
// The widths after a layout pass; the third column is reduced to nothing. Tests tell from these or
// from kProposed which of the two last set a pane's columns.
const QList<int> kLaidOut{130, 70, 0};
const QList<int> kProposed{FilePane::kProposedWidths[0], FilePane::kProposedWidths[1], FilePane::kProposedWidths[2]};

// A data folder with two files in it.
struct DataFolder {
  DataFolder() {
    std::filesystem::create_directory(data);
    WriteFileOfSize(data + "/ADRESY.DAT", 685);
    WriteFileOfSize(data + "/MAGAZYN.DAT", 699);
  }
  // Must stay above data, whose initialiser builds its path from this folder. Both are ready
  // before the constructor body creates the directory and its files.
  TempFolder temp;
  std::string data = temp / "dane";
};

}  // namespace

// Qt Test runs each private slot as a test, except initTestCase, which runs once beforehand, and
// the slot ending in _data, which supplies rows. The tests build their own Workbench and temporary
// folders, so none depends on what another left behind.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The translation is installed before any window is built, since the tests compare Polish texts.
  // If this fails, Qt Test runs none of the tests.
  void initTestCase() { QVERIFY(orvex::window::InstallPolishTranslation(*QCoreApplication::instance())); }

  void startsWithTheTextsAndLayoutOfTheWorkbench() {
    Workbench bench;
    QCOMPARE(bench.window.objectName(), QString("frm_Main"));
    QCOMPARE(bench.window.windowTitle(), QString("Konwersja danych program ORVEX z wersji ORVEX-B do ORVEX-A"));
    QCOMPARE(bench.Label("lbl_Dir"), QString("<<nie wybrano katalogu>>"));
    QCOMPARE(bench.Label("lbl_FilesIn"), QString("/"));
    QCOMPARE(bench.Label("lbl_FilesOUT"), QString("/"));
    QCOMPARE(bench.Source().Root(), QString("/"));
    QCOMPARE(bench.Target().Root(), QString("/"));
    // This width and the handle width of 8 return in the resize test, where pnl_1 gets what they
    // leave.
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
    // The buttons form two columns, at x = 1 and x = 177, in rows 25 pixels apart. The second
    // column ends at 177 + 176 = 353, the width checked for pnl_2 above.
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
    QCOMPARE(Widths(bench.Source()), kLaidOut);
    QCOMPARE(Widths(bench.Target()), kLaidOut);
    QVERIFY(bench.dialogs.shown.empty());
  }

  void tabAndShiftTabFollowTheReadingOrder() {
    Workbench bench;
    // Without an active window QApplication::focusWidget() may be null, and the lines below
    // dereference it.
    QVERIFY(QTest::qWaitForWindowActive(&bench.window));
    const QStringList order{"tv_1",          "btn_1",      "btn_2",      "btn_33",       "btn_3",      "btn_4",
                            "lv_1",          "lv_2",       "btn_Copy",   "btn_Generator", "btn_Adresy", "btn_Magazyn",
                            "btn_Sprzedaz",  "btn_Zakupy", "btn_PZ",     "btn_Wyroby"};
    bench.Get(order.constFirst().toLatin1().constData())->setFocus();
    QStringList forward{QApplication::focusWidget()->objectName()};
    // The first control already has the focus, so 16 names take 15 key presses; wrapping round
    // from the last to the first is not covered.
    for (qsizetype i = 1; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, order);
    // Starts from the control where the forward walk ended. Names are prepended, so a correct walk
    // back gives the same list as the forward one.
    QStringList backward{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      backward.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(backward, order);
  }

  void enterSpaceAndAltLetterPressAButton_data() {
    // The column names and types must match the QFETCH lines of the test. Here "button" is the
    // control that holds the focus when the key is pressed, which need not be the button that
    // reacts.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Enter") << "btn_3" << int(Qt::Key_Return) << int(Qt::NoModifier) << "Podaj katalog ŹRÓDŁOWY";
    QTest::newRow("keypad Enter") << "btn_4" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "Podaj katalog DOCELOWY";
    QTest::newRow("Space") << "btn_4" << int(Qt::Key_Space) << int(Qt::NoModifier) << "Podaj katalog DOCELOWY";
    // The focus is in the tree here and in a pane in the next row, so these rows show that the Alt
    // letters work from outside the buttons.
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
    // Polls because an Alt letter presses the button through a short timed animation, so the click
    // may come after keyClick returns.
    QTRY_COMPARE(bench.dialogs.inputCaptions, std::vector<std::string>({caption.toStdString()}));
  }

  void btn1TakesTheFolderSelectedInTheTree() {
    TempFolder temp;
    Workbench bench;
    bench.ConfirmFolder(temp.path());
    bench.ConfirmFolder("/");
    // A right click selects the node under the mouse.
    auto* tree = bench.Get<QTreeView>("tv_1");
    const QModelIndex computer = bench.Tree().ComputerIndex();
    // visualRect gives viewport coordinates, so the event goes to the viewport and not to the tree
    // widget itself.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(computer).center());
    bench.Click("btn_1");
    QCOMPARE(bench.Label("lbl_Dir"), QString("Komputer"));
    // clearSelection leaves the current index where it was. The empty label that follows shows
    // that btn_1 goes by the selection and not by the current node.
    tree->selectionModel()->clearSelection();
    bench.Click("btn_1");
    QCOMPARE(bench.Label("lbl_Dir"), QString());
    QVERIFY(bench.dialogs.shown.empty());
  }

  void treeOpensFoldersWithoutReadingTheFilesInThem() {
    // /proc holds files whose reading blocks (/proc/kmsg waits for kernel
    // messages): a tree that looked into files to name their type would hang
    // here for good when the user opens that folder.
    Workbench bench;
    QFileSystemModel& folders = bench.Tree().Folders();
    const QModelIndex proc = folders.index("/proc");
    bench.Tree().fetchMore(bench.Tree().mapFromSource(proc));  // as opening its node does
    // QFileSystemModel reads folders on a thread of its own and delivers the rows through the
    // event loop, hence the wait.
    QTRY_VERIFY(folders.rowCount(proc) > 0);
    QVERIFY(folders.index("/proc/self").isValid());
  }

  void backupMovesTheDataAndRecreatesTheFolderEmpty() {
    DataFolder folder;
    Workbench bench;
    bench.ConfirmFolder(folder.data);
    // No answer is queued for the name question, and the backup is expected beside the data
    // folder: ".../dane" gives ".../dane.210".
    const std::string backup = folder.data + ".210";
    bench.Click("btn_2");

    QCOMPARE(bench.dialogs.inputCaptions, std::vector<std::string>({"Podaj nazwę nowego folderu"}));
    // The order counts as well as the content: the box from BoxC has to appear before the one from
    // BoxD.
    QCOMPARE(bench.dialogs.shown, Boxes({BoxC(backup, folder.data), BoxD(backup, folder.data)}));
    QCOMPARE(bench.Source().Root(), Q(backup));
    QCOMPARE(bench.Target().Root(), Q(folder.data));
    QCOMPARE(bench.Label("lbl_FilesIn"), Q(backup));
    QCOMPARE(bench.Label("lbl_FilesOUT"), Q(folder.data));
    QCOMPARE(RowNames(bench.Source()), QStringList({"ADRESY.DAT", "MAGAZYN.DAT"}));
    QCOMPARE(RowNames(bench.Target()), QStringList());
    // Checks the disk itself, since an empty pane alone would not prove that the files were moved.
    QVERIFY(std::filesystem::is_empty(folder.data));
    QCOMPARE(Widths(bench.Source()), kLaidOut);
    QCOMPARE(Widths(bench.Target()), kLaidOut);
  }

  void inPlaceStepShowsTheDataFolderInBothPanes() {
    DataFolder folder;
    Workbench bench;
    bench.ConfirmFolder(folder.data);
    // Spoils the width first, so that the final check shows the step laid the columns out and did
    // not merely leave them alone.
    bench.Get<FilePane>("lv_1")->setColumnWidth(0, 250);
    bench.Click("btn_33");
    QVERIFY(bench.dialogs.shown.empty());
    QCOMPARE(bench.Source().Root(), Q(folder.data));
    QCOMPARE(bench.Target().Root(), Q(folder.data));
    QCOMPARE(bench.Label("lbl_FilesIn"), Q(folder.data));
    QCOMPARE(bench.Label("lbl_FilesOUT"), Q(folder.data));
    QCOMPARE(RowNames(bench.Source()), QStringList({"ADRESY.DAT", "MAGAZYN.DAT"}));
    QCOMPARE(RowNames(bench.Target()), QStringList({"ADRESY.DAT", "MAGAZYN.DAT"}));
    QCOMPARE(Widths(bench.Source()), kLaidOut);
    QCOMPARE(Widths(bench.Target()), kLaidOut);
  }

  void columnWidthsFollowResizesAndTheHandlersRoots() {
    DataFolder folder;
    TempFolder other;
    Workbench bench;
    QWidget* pnl_1 = bench.Get("pnl_1");
    QWidget* pnl_9 = bench.Get("pnl_9");
    QCOMPARE(pnl_9->width(), pnl_1->width() / 2);

    // A typed root keeps the widths the pane proposes for it.
    bench.TypeRoot("btn_3", other.path());
    // The typed root affects its own pane; the target keeps its laid-out columns.
    QCOMPARE(Widths(bench.Source()), kProposed);
    QCOMPARE(Widths(bench.Target()), kLaidOut);

    // Resizing the window lays the columns out again and halves pnl_1 anew.
    bench.window.resize(1001, 700);
    // pnl_1 gets 1001 - 353 - 8 = 640 pixels, and pnl_9 half of that, 320. The wait allows for the
    // resize arriving as an event.
    QTRY_COMPARE(pnl_1->width(), 1001 - 353 - 8);
    QCOMPARE(pnl_9->width(), pnl_1->width() / 2);
    QCOMPARE(Widths(bench.Source()), kLaidOut);

    // So does moving spl1, undoing widths that the user dragged.
    bench.Source().setColumnWidth(0, 250);
    bench.Target().setColumnWidth(1, 20);
    auto* spl1 = bench.Get<QSplitter>("spl1");
    // The two sizes and the 8-pixel handle add up to the full width, so the splitter has nothing
    // to redistribute and 300 is kept exactly.
    spl1->setSizes({300, spl1->width() - 300 - 8});
    QCOMPARE(pnl_1->width(), spl1->width() - 300 - 8);
    QCOMPARE(pnl_9->width(), pnl_1->width() / 2);
    QCOMPARE(Widths(bench.Source()), kLaidOut);
    QCOMPARE(Widths(bench.Target()), kLaidOut);

    // Step 3b changes both roots and lays them out at once.
    bench.ConfirmFolder(folder.data);
    bench.Source().setColumnWidth(0, 250);
    bench.Click("btn_33");
    QCOMPARE(Widths(bench.Source()), kLaidOut);
    QCOMPARE(Widths(bench.Target()), kLaidOut);
  }

  void sortByClickedColumnLastsUntilTheFolderIsReadAgain() {
    TempFolder source;
    TempFolder target;
    // The sizes run against the names: by name the order is a, b, c, but by size b (10), c (20), a
    // (30), so the two sorts cannot be confused.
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
    // SortColumn is shared by both panes and holds the column clicked last. The source pane keeps
    // its size order even though the value is now 0.
    QCOMPARE(bench.window.Workflow().SortColumn, 0);
    QCOMPARE(RowNames(bench.Target()), QStringList({"x.dat", "y.dat"}));
    QCOMPARE(RowNames(bench.Source()), QStringList({"b.dat", "c.dat", "a.dat"}));

    // A new file makes the pane read its folder again, in name order.
    WriteFileOfSize(source / "d.dat", 5);
    // At 5 bytes d.dat would come first by size; its place at the end proves the return to name
    // order. The pane learns of the new file some time later, hence the wait.
    QTRY_COMPARE(RowNames(bench.Source()), QStringList({"a.dat", "b.dat", "c.dat", "d.dat"}));
  }

  void addressButtonConvertsTheSelectedFileIntoTheTargetPane() {
    TempFolder source;
    TempFolder target;
    WriteFileOfSize(source / "ADRESY.DAT", 2 * 685);
    // Left unselected, this file must not appear in the target pane.
    WriteFileOfSize(source / "INNE.DAT", 685);
    Workbench bench;
    bench.TypeRoot("btn_3", source.path());
    bench.TypeRoot("btn_4", target.path());
    // Rows start in name order, which puts ADRESY.DAT at row 0, before INNE.DAT.
    bench.Source().selectRow(0);  // ADRESY.DAT
    bench.Click("btn_Adresy");

    QVERIFY(bench.dialogs.shown.empty());
    QTRY_COMPARE(RowNames(bench.Target()), QStringList({"ADRESY.DAT"}));
    // Each 685 bytes of the source become 557 in the target, so 1370 bytes give 1114. The source
    // file must keep its size.
    QCOMPARE(bench.Target().Model().Item(0).size, 2 * 557);
    QCOMPARE(std::filesystem::file_size(source / "ADRESY.DAT"), 2u * 685u);
  }

  void failedRenameInAPaneReachesTheStandardErrorBox() {
    TempFolder source;
    WriteFileOfSize(source / "A.DAT", 1);
    WriteFileOfSize(source / "B.DAT", 1);
    Workbench bench;
    bench.TypeRoot("btn_3", source.path());
    // Row 0 is A.DAT, and the new name is already taken by B.DAT, so the model has to refuse the
    // edit and return false.
    QVERIFY(!bench.Source().Model().setData(bench.Source().Model().index(0, 0), "B.DAT"));
    // Comes before the access to shown[0]: when the count is wrong, QCOMPARE leaves the test and
    // no missing element is read.
    QCOMPARE(bench.dialogs.shown.size(), 1u);
    QCOMPARE(bench.dialogs.shown[0].icon, Icon::Error);
    QVERIFY(Exists(source / "A.DAT"));
  }
};

// Supplies a main() that creates the QApplication, which the widgets and initTestCase rely on. The
// .moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

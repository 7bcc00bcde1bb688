// The file pane: what it lists, how it keeps its root, how it follows its
// folder, renames in place and sorts.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

#include <filesystem>

#include "app/qt/file_pane.h"
#include "app/qt/local_path.h"
#include "app/qt/pane_item.h"
#include "app/window_layout.h"
#include "tests/support/temp_folder.h"
#include "tests/qt/window_test_support.h"

using orvex::testing::Exists;
using orvex::testing::RowNames;
using orvex::testing::TempFolder;
using orvex::testing::WriteFileOfSize;
using orvex::qt::FilePane;
using orvex::qt::PaneItem;
using orvex::qt::PaneRootError;

namespace {

QString Q(const std::string& path) { return orvex::qt::QtPath(path); }

}  // namespace

class FilePaneTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheFilesOfItsRootHiddenOnesIncluded() {
    TempFolder folder;
    WriteFileOfSize(folder / "b.dat", 3);
    WriteFileOfSize(folder / "A.DAT", 5);
    WriteFileOfSize(folder / ".ukryty", 1);
    std::filesystem::create_directory(folder / "podkatalog");
    std::filesystem::create_directory_symlink(folder / "podkatalog", folder / "link_do_katalogu");
    std::filesystem::create_symlink(folder / "b.dat", folder / "link_do_pliku");

    FilePane pane(Q(folder.path()));
    QCOMPARE(RowNames(pane), QStringList({".ukryty", "A.DAT", "b.dat", "link_do_pliku"}));
    QCOMPARE(pane.Model().Item(1).size, 5);
    QCOMPARE(pane.Model().Item(1).type, QString("Plik DAT"));
    QCOMPARE(pane.RowPath(1), Q(folder / "A.DAT"));
  }

  // A named pipe and a link that leads nowhere are entries like any other: listed,
  // and read without being opened (a pipe would wait for a writer).
  void listsPipesAndDanglingLinksWithoutOpeningThem() {
    TempFolder folder;
    QCOMPARE(::mkfifo((folder / "RURA.DAT").c_str(), 0644), 0);
    std::filesystem::create_symlink(folder / "BRAK.DAT", folder / "ZNIKNIETY.DAT");
    FilePane pane(Q(folder.path()));
    QCOMPARE(RowNames(pane), QStringList({"RURA.DAT", "ZNIKNIETY.DAT"}));
  }

  void rootIsKeptAsTheStringGiven() {
    TempFolder folder;
    WriteFileOfSize(folder / "A.DAT", 1);
    FilePane pane("/");
    const QString typed = Q(folder.path()) + "/";
    pane.SetRoot(typed);
    QCOMPARE(pane.Root(), typed);
    // The row's path is the folder's own, without the doubled separator.
    QCOMPARE(pane.RowPath(0), Q(folder / "A.DAT"));
    pane.SetRoot(typed + "../" + Q(std::filesystem::path(folder.path()).filename().string()));
    QCOMPARE(pane.RowPath(0), Q(folder / "A.DAT"));
  }

  void rootThatNamesNoFolderRaisesAndTheOldRootStays_data() {
    QTest::addColumn<QString>("root");
    QTest::newRow("missing folder") << "brak";
    QTest::newRow("a file") << "A.DAT";
    QTest::newRow("empty text") << "";
  }
  void rootThatNamesNoFolderRaisesAndTheOldRootStays() {
    QFETCH(QString, root);
    TempFolder folder;
    WriteFileOfSize(folder / "A.DAT", 1);
    FilePane pane(Q(folder.path()));
    const QString bad = root.isEmpty() ? root : Q(folder.path()) + "/" + root;
    QVERIFY_THROWS_EXCEPTION(PaneRootError, pane.SetRoot(bad));
    QCOMPARE(pane.Root(), Q(folder.path()));
    QCOMPARE(RowNames(pane), QStringList({"A.DAT"}));
  }

  void readsItsFolderAgainWhenAnEntryComesGoesOrIsRenamed() {
    TempFolder folder;
    WriteFileOfSize(folder / "B.DAT", 1);
    FilePane pane(Q(folder.path()));
    WriteFileOfSize(folder / "A.DAT", 1);
    QTRY_COMPARE(RowNames(pane), QStringList({"A.DAT", "B.DAT"}));
    std::filesystem::rename(folder / "A.DAT", folder / "C.DAT");
    QTRY_COMPARE(RowNames(pane), QStringList({"B.DAT", "C.DAT"}));
    std::filesystem::remove(folder / "B.DAT");
    QTRY_COMPARE(RowNames(pane), QStringList({"C.DAT"}));
  }

  void selectionFollowsItsFilesWhenTheFolderIsReadAgain() {
    TempFolder folder;
    WriteFileOfSize(folder / "B.DAT", 1);
    WriteFileOfSize(folder / "D.DAT", 1);
    FilePane pane(Q(folder.path()));
    pane.selectRow(1);  // D.DAT
    WriteFileOfSize(folder / "A.DAT", 1);
    QTRY_COMPARE(RowNames(pane), QStringList({"A.DAT", "B.DAT", "D.DAT"}));
    QVERIFY(!pane.RowSelected(0));
    QVERIFY(!pane.RowSelected(1));
    QVERIFY(pane.RowSelected(2));
  }

  void newRootStartsWithNothingSelectedScrolledToTheTopLeft() {
    TempFolder one;
    TempFolder two;
    for (int i = 0; i < 60; ++i) {
      const std::string name = "PLIK" + std::to_string(100 + i) + ".DAT";
      WriteFileOfSize(one / name, 1);
      WriteFileOfSize(two / name, 1);
    }
    FilePane pane(Q(one.path()));
    pane.resize(200, 150);
    pane.show();
    pane.setColumnWidth(0, 600);
    pane.selectRow(3);
    pane.selectionModel()->select(pane.Model().index(50, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    pane.scrollTo(pane.Model().index(50, 0));
    pane.horizontalScrollBar()->setValue(pane.horizontalScrollBar()->maximum());
    QVERIFY(pane.verticalScrollBar()->value() > 0);
    QVERIFY(pane.horizontalScrollBar()->value() > 0);

    // The other folder has files of the same names: none of them is selected.
    pane.SetRoot(Q(two.path()));
    for (int row = 0; row < pane.RowCount(); ++row) QVERIFY(!pane.RowSelected(row));
    QCOMPARE(pane.verticalScrollBar()->value(), 0);
    QCOMPARE(pane.horizontalScrollBar()->value(), 0);
  }

  void renameStartsWithF2OrASlowSecondClickOnTheOneSelectedRow_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("edits");
    QTest::newRow("F2") << "F2" << true;
    QTest::newRow("slow second click on the selected row") << "slow click" << true;
    QTest::newRow("click on a row of a multi-selection") << "click in selection" << false;
    QTest::newRow("click on another row") << "click other" << false;
    QTest::newRow("double click on the selected row") << "double click" << false;
  }
  void renameStartsWithF2OrASlowSecondClickOnTheOneSelectedRow() {
    QFETCH(QString, gesture);
    QFETCH(bool, edits);
    TempFolder folder;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) WriteFileOfSize(folder / name, 1);
    FilePane pane(Q(folder.path()));
    pane.show();
    pane.activateWindow();
    pane.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&pane));
    const auto rowCentre = [&](int row) { return pane.visualRect(pane.Model().index(row, 0)).center(); };
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(1));
    QVERIFY(pane.RowSelected(1));
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the first click is long over

    if (gesture == "F2") {
      QTest::keyClick(&pane, Qt::Key_F2);
    } else if (gesture == "slow click") {
      QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(1));
    } else if (gesture == "click in selection") {
      QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(2));
      QTest::qWait(QApplication::doubleClickInterval() + 50);
      QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(1));
    } else if (gesture == "click other") {
      QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(2));
    } else {
      QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(1));
    }
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const auto* editor = pane.viewport()->findChild<QLineEdit*>();
    QCOMPARE(editor != nullptr && editor->isVisible(), edits);
    if (edits) QCOMPARE(editor->text(), QString("B.DAT"));
  }

  void renamesInPlaceWithoutReplacingAnExistingFile() {
    TempFolder folder;
    WriteFileOfSize(folder / "A.DAT", 3);
    WriteFileOfSize(folder / "B.DAT", 5);
    FilePane pane(Q(folder.path()));
    QSignalSpy failures(&pane.Model(), &orvex::qt::PaneModel::RenameFailed);

    QVERIFY(!pane.Model().setData(pane.Model().index(0, 0), "B.DAT"));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(std::filesystem::file_size(folder / "A.DAT"), 3u);
    QCOMPARE(std::filesystem::file_size(folder / "B.DAT"), 5u);

    QVERIFY(pane.Model().setData(pane.Model().index(0, 0), "C.DAT"));
    QVERIFY(!Exists(folder / "A.DAT"));
    QCOMPARE(std::filesystem::file_size(folder / "C.DAT"), 3u);
    QTRY_COMPARE(RowNames(pane), QStringList({"B.DAT", "C.DAT"}));
  }

  void newRootBringsTheProposedColumnWidths() {
    TempFolder one;
    TempFolder two;
    FilePane pane(Q(one.path()));
    pane.setColumnWidth(0, 130);
    pane.setColumnWidth(2, 0);
    pane.SetRoot(Q(two.path()));
    for (int column = 0; column < orvex::qt::kPaneColumnCount; ++column)
      QCOMPARE(pane.columnWidth(column), orvex::app::layout::kPaneColumns[static_cast<std::size_t>(column)].proposedWidth);
  }

  void comparesByColumnWithNameOrderOnTies_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("first");
    QTest::addColumn<qint64>("firstSize");
    QTest::addColumn<QString>("second");
    QTest::addColumn<qint64>("secondSize");
    QTest::newRow("names ignore letter case") << 0 << "a.dat" << qint64{9} << "B.DAT" << qint64{1};
    QTest::newRow("digits by value") << 0 << "F2" << qint64{9} << "F10" << qint64{1};
    QTest::newRow("smaller size first") << 1 << "Z.DAT" << qint64{1} << "A.DAT" << qint64{9};
    QTest::newRow("equal sizes by name") << 1 << "A.DAT" << qint64{4} << "B.DAT" << qint64{4};
    QTest::newRow("type by extension") << 2 << "Z.ABC" << qint64{1} << "A.DAT" << qint64{1};
    QTest::newRow("unknown column by name") << 9 << "A" << qint64{9} << "B" << qint64{1};
  }
  void comparesByColumnWithNameOrderOnTies() {
    QFETCH(int, column);
    QFETCH(QString, first);
    QFETCH(qint64, firstSize);
    QFETCH(QString, second);
    QFETCH(qint64, secondSize);
    const PaneItem a{first, firstSize, orvex::qt::PaneTypeOf(first), {}};
    const PaneItem b{second, secondSize, orvex::qt::PaneTypeOf(second), {}};
    QVERIFY(orvex::qt::ComparePaneItems(a, b, column) < 0);
    QVERIFY(orvex::qt::ComparePaneItems(b, a, column) > 0);
    QCOMPARE(orvex::qt::ComparePaneItems(a, a, column), 0);
  }
};

QTEST_MAIN(FilePaneTest)
#include "file_pane_test.moc"

// The file pane: what it lists, how it keeps its root, how it follows its
// folder, renames in place and sorts.
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "qt/file_pane.h"
#include "qt/local_path.h"
#include "app/window_layout.h"

#include "tests/support/temp_folder.h"
#include "tests/qt/window_test_support.h"

using orvex::qt::FilePane;
using orvex::testing::Exists;
using orvex::testing::RowNames;
using orvex::testing::TempFolder;
using orvex::testing::WriteFileOfSize;

namespace {

// Turns a core path into the text Qt uses through QtPath, so a root handed to the pane and a path
// expected back from it are built by the same conversion.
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
    // A link counts as what it leads to: this one and the folder itself are missing from the
    // expected list, while the link to b.dat is in it.
    std::filesystem::create_directory_symlink(folder / "podkatalog", folder / "link_do_katalogu");
    std::filesystem::create_symlink(folder / "b.dat", folder / "link_do_pliku");

    FilePane pane(Q(folder.path()));
    QCOMPARE(RowNames(pane), QStringList({".ukryty", "A.DAT", "b.dat", "link_do_pliku"}));
    // Row 1 is A.DAT, written with 5 bytes. If listing entries and table rows got out of step, the
    // 1 or 3 bytes of a neighbour would show up here.
    QCOMPARE(pane.Listing().Entry(1).size, 5);
    QCOMPARE(pane.Model().index(1, orvex::qt::kTypeColumn).data().toString(), QString("Plik DAT"));
    QCOMPARE(pane.RowPath(1), Q(folder / "A.DAT"));
  }

  // A named pipe and a link that leads nowhere are entries like any other: listed,
  // and read without being opened (a pipe would wait for a writer).
  void listsPipesAndDanglingLinksWithoutOpeningThem() {
    TempFolder folder;
    QCOMPARE(::mkfifo((folder / "RURA.DAT").c_str(), 0644), 0);
    // BRAK.DAT is not created, so the link's target cannot be examined. The entry must still be
    // listed among the files rather than dropped as unreadable.
    std::filesystem::create_symlink(folder / "BRAK.DAT", folder / "ZNIKNIETY.DAT");
    FilePane pane(Q(folder.path()));
    QCOMPARE(RowNames(pane), QStringList({"RURA.DAT", "ZNIKNIETY.DAT"}));
  }

  void rootIsKeptAsTheStringGiven() {
    TempFolder folder;
    WriteFileOfSize(folder / "A.DAT", 1);
    // The pane starts on another folder, so the SetRoot below is a real change of root and not a
    // repeat of the one it has.
    FilePane pane("/");
    const QString typed = Q(folder.path()) + "/";
    pane.SetRoot(typed);
    QCOMPARE(pane.Root(), typed);
    // The row's path is the folder's own, without the doubled separator.
    QCOMPARE(pane.RowPath(0), Q(folder / "A.DAT"));
    // Goes up from the folder and back into it, as in /tmp/abc/../abc. The root names the same
    // folder, and the row's path must come out without the detour.
    pane.SetRoot(typed + "../" + Q(std::filesystem::path(folder.path()).filename().string()));
    QCOMPARE(pane.RowPath(0), Q(folder / "A.DAT"));
  }

  void rootThatNamesNoFolderIsRefusedAndTheOldRootStays_data() {
    QTest::addColumn<QString>("root");
    QTest::newRow("missing folder") << "brak";
    QTest::newRow("a file") << "A.DAT";
    QTest::newRow("empty text") << "";
  }
  void rootThatNamesNoFolderIsRefusedAndTheOldRootStays() {
    QFETCH(QString, root);
    TempFolder folder;
    WriteFileOfSize(folder / "A.DAT", 1);
    FilePane pane(Q(folder.path()));
    const QString bad = root.isEmpty() ? root : Q(folder.path()) + "/" + root;
    std::optional<orvex::app::RootAnswer> answer;
    pane.SetRoot(bad, [&](const orvex::app::RootAnswer& given) { answer = given; });
    QTRY_VERIFY(answer.has_value());
    QVERIFY(answer->missing);
    QCOMPARE(QString::fromStdString(answer->refusal), "Nie można otworzyć katalogu " + bad);
    QCOMPARE(pane.Root(), Q(folder.path()));
    QCOMPARE(RowNames(pane), QStringList({"A.DAT"}));
  }

  void readsItsFolderAgainWhenAnEntryComesGoesOrIsRenamed() {
    TempFolder folder;
    WriteFileOfSize(folder / "B.DAT", 1);
    FilePane pane(Q(folder.path()));
    WriteFileOfSize(folder / "A.DAT", 1);
    QTRY_COMPARE(RowNames(pane), QStringList({"A.DAT", "B.DAT"}));
    // C.DAT sorts after B.DAT, so the rename has to move the row as well as change its text.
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
    // A.DAT sorts ahead of both files and pushes D.DAT from row 1 to row 2. A selection remembered
    // by row number would now sit on B.DAT.
    WriteFileOfSize(folder / "A.DAT", 1);
    QTRY_COMPARE(RowNames(pane), QStringList({"A.DAT", "B.DAT", "D.DAT"}));
    QVERIFY(!pane.RowSelected(0));
    QVERIFY(!pane.RowSelected(1));
    QVERIFY(pane.RowSelected(2));
  }

  // The keys of a file list as in Explorer: Home and End go to the first and
  // last row (never sideways), PgDn and PgUp by a page, Space takes the current
  // row into the selection and out of it.
  void homeEndPagesAndSpaceMoveBetweenRowsAndToggleTheSelection() {
    TempFolder folder;
    // Numbers from 100 to 159 all have three digits, so name order is also number order and row i
    // holds PLIK(100 + i).
    for (int i = 0; i < 60; ++i) WriteFileOfSize(folder / ("PLIK" + std::to_string(100 + i) + ".DAT"), 1);
    FilePane pane(Q(folder.path()));
    pane.resize(200, 150);
    pane.show();
    // A column of 600 in a pane 200 wide gives the horizontal bar room to move. Without it the
    // check that End does not scroll sideways would pass whatever the key did.
    pane.setColumnWidth(0, 600);
    pane.setFocus();
    pane.selectRow(5);
    const int scrolledSideways = pane.horizontalScrollBar()->value();
    QTest::keyClick(&pane, Qt::Key_End);
    QCOMPARE(pane.currentIndex().row(), 59);
    QVERIFY(pane.RowSelected(59));
    QCOMPARE(pane.horizontalScrollBar()->value(), scrolledSideways);
    QTest::keyClick(&pane, Qt::Key_Home);
    QCOMPARE(pane.currentIndex().row(), 0);
    QTest::keyClick(&pane, Qt::Key_PageDown);
    const int page = pane.currentIndex().row();
    // More than one row, to tell a page from the single step that the Down key makes.
    QVERIFY(page > 1);
    QTest::keyClick(&pane, Qt::Key_PageUp);
    QCOMPARE(pane.currentIndex().row(), 0);
    // Space takes the current row out of the selection, and in again; Ctrl+Down moves without selecting.
    QVERIFY(pane.RowSelected(0));
    QTest::keyClick(&pane, Qt::Key_Space);
    QVERIFY(!pane.RowSelected(0));
    QTest::keyClick(&pane, Qt::Key_Space);
    QVERIFY(pane.RowSelected(0));
    // The current row becomes 1 while row 0 stays selected, so the Space that follows adds a
    // second row to the selection instead of replacing the first.
    QTest::keyClick(&pane, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_Space);
    QVERIFY(pane.RowSelected(0));
    QVERIFY(pane.RowSelected(1));
    // Shift+End extends the selection from the first row to the last.
    QTest::keyClick(&pane, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(pane.selectionModel()->selectedRows().size(), 60);
  }

  // In a pane just listed, Home selects the first row (a kind's key then has a file to work on).
  void homeInAFreshPaneSelectsTheFirstRow() {
    TempFolder folder;
    for (const char* name : {"A.DAT", "B.DAT"}) WriteFileOfSize(folder / name, 1);
    FilePane pane(Q(folder.path()));
    pane.show();
    pane.setFocus();
    QVERIFY(pane.selectionModel()->selectedRows().isEmpty());
    QTest::keyClick(&pane, Qt::Key_Home);
    QCOMPARE(pane.currentIndex().row(), 0);
    QVERIFY(pane.RowSelected(0));
    QVERIFY(!pane.RowSelected(1));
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
    pane.selectionModel()->select(pane.Model().index(50, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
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
    // visualRect answers in the viewport's coordinates, which is why the clicks below are sent to
    // the viewport and not to the pane.
    const auto rowCentre = [&](int row) { return pane.visualRect(pane.Model().index(row, 0)).center(); };
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(1));
    QVERIFY(pane.RowSelected(1));
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the first click is long over

    if (gesture == "F2") {
      QTest::keyClick(&pane, Qt::Key_F2);
    } else if (gesture == "slow click") {
      QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(1));
    } else if (gesture == "click in selection") {
      // Shift extends the selection from row 1 to row 2. The plain click after the wait then lands
      // on a selected row that is not the only one, which must not start a rename.
      QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(2));
      QTest::qWait(QApplication::doubleClickInterval() + 50);
      QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(1));
    } else if (gesture == "click other") {
      QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(2));
    } else {
      QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, rowCentre(1));
    }
    // The editor opens only after a delay, since a slow click may still turn into a double click.
    // The wait also gives an unwanted editor time to appear in the cases that expect none.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const auto* editor = pane.viewport()->findChild<QLineEdit*>();
    QCOMPARE(editor != nullptr && editor->isVisible(), edits);
    if (edits) QCOMPARE(editor->text(), QString("B.DAT"));
  }

  // F2 among several selected rows edits the name of the row with the keyboard
  // (app/rename_row.h), also when the keyboard stands in another column.
  void f2AmongSeveralSelectedRowsRenamesTheRowWithTheKeyboard() {
    TempFolder folder;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) WriteFileOfSize(folder / name, 1);
    FilePane pane(Q(folder.path()));
    pane.show();
    pane.activateWindow();
    pane.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&pane));
    pane.selectionModel()->select(pane.Model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    pane.selectionModel()->setCurrentIndex(pane.Model().index(2, orvex::qt::kSizeColumn),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&pane, Qt::Key_F2);
    const auto* editor = pane.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr && editor->isVisible());
    QCOMPARE(editor->text(), QString("C.DAT"));
  }

  // A tab or a line break in a name shows as a sign; the file keeps its
  // name, and an edit starts from it.
  void controlCharactersOfANameShowAsSymbols() {
    TempFolder folder;
    WriteFileOfSize(folder / "A\tB\nC.DAT", 1);
    FilePane pane(Q(folder.path()));
    QCOMPARE(pane.Model().index(0, 0).data().toString(), QString::fromUtf8("A\u2192B\u00b6C.DAT"));
    QCOMPARE(pane.Model().index(0, 0).data(Qt::EditRole).toString(), QString("A\tB\nC.DAT"));
    QCOMPARE(pane.Listing().Entry(0).name, std::string("A\tB\nC.DAT"));
  }

  // A renamed row that moves far down is brought into sight.
  void aRenamedRowStaysInSight() {
    TempFolder folder;
    for (int i = 0; i < 60; ++i) WriteFileOfSize(folder / ("PLIK" + std::to_string(100 + i) + ".DAT"), 1);
    FilePane pane(Q(folder.path()));
    pane.resize(300, 150);
    pane.show();
    QVERIFY(pane.Model().setData(pane.Model().index(0, 0), "ZZZ.DAT"));
    QTRY_COMPARE(RowNames(pane).last(), QString("ZZZ.DAT"));
    const QRect row = pane.visualRect(pane.Model().index(59, 0));
    QVERIFY(pane.viewport()->rect().intersects(row));
  }

  void renamesInPlaceWithoutReplacingAnExistingFile() {
    TempFolder folder;
    WriteFileOfSize(folder / "A.DAT", 3);
    WriteFileOfSize(folder / "B.DAT", 5);
    FilePane pane(Q(folder.path()));
    QSignalSpy failures(&pane.Model(), &orvex::qt::PaneModel::RenameFailed);

    QVERIFY(!pane.Model().setData(pane.Model().index(0, 0), "B.DAT"));
    QTRY_COMPARE(failures.size(), 1);
    QCOMPARE(failures[0][0].toString(),
             QString("Nie można zmienić nazwy pliku.\rPlik lub folder o nazwie B.DAT już jest w tym katalogu."));
    QCOMPARE(RowNames(pane), QStringList({"A.DAT", "B.DAT"}));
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
      QCOMPARE(pane.columnWidth(column),
               orvex::app::layout::kPaneColumns[static_cast<std::size_t>(column)].proposedWidth);
  }

  // A file that grows after it appeared (a conversion writes block after block)
  // shows its size once written, not the size it had when it came.
  void sizesFollowAFileWrittenAfterItCame() {
    TempFolder folder;
    FilePane pane(Q(folder.path()));
    std::FILE* file = std::fopen((folder / "ADRESY.DAT").c_str(), "wb");
    QVERIFY(file != nullptr);
    std::fwrite("x", 1, 1, file);
    // Pushes the first byte out of the C library's buffer while the file stays open, so the pane
    // can meet the file at 1 byte before the large block arrives.
    std::fflush(file);
    QTRY_COMPARE(RowNames(pane), QStringList({"ADRESY.DAT"}));
    const std::string block(557 * 1000, 'x');
    std::fwrite(block.data(), 1, block.size(), file);
    std::fclose(file);
    QTRY_COMPARE(pane.Listing().Entry(0).size, 1 + 557 * 1000);
    // Explorer's habit: kilobytes rounded up with the Polish thousands separator, the exact bytes in the tooltip.
    const QModelIndex size = pane.Model().index(0, orvex::qt::kSizeColumn);
    // 557001 / 1024 is about 543.95, which rounds up to 544.
    QTRY_COMPARE(size.data().toString(), QString::fromUtf8("544 KB"));
    QCOMPARE(size.data(Qt::ToolTipRole).toString(), QString::fromUtf8("557\u00A0001 bajtów"));
  }

  void aSecondClickOnAHeadingReversesTheOrderAndTheHeadingShowsTheArrow() {
    TempFolder folder;
    WriteFileOfSize(folder / "A.DAT", 3);
    WriteFileOfSize(folder / "B.DAT", 1);
    WriteFileOfSize(folder / "C.DAT", 2);
    FilePane pane(Q(folder.path()));
    QVERIFY(!pane.horizontalHeader()->isSortIndicatorShown());
    pane.selectRow(0);  // A.DAT
    pane.SortByClick(orvex::qt::kSizeColumn);
    // Ascending by size: B.DAT has 1 byte, C.DAT 2 and A.DAT 3. This differs from name order, so
    // the sort is seen to have happened.
    QCOMPARE(RowNames(pane), QStringList({"B.DAT", "C.DAT", "A.DAT"}));
    QVERIFY(pane.horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(pane.horizontalHeader()->sortIndicatorSection(), int{orvex::qt::kSizeColumn});
    QCOMPARE(pane.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    pane.SortByClick(orvex::qt::kSizeColumn);
    QCOMPARE(RowNames(pane), QStringList({"A.DAT", "C.DAT", "B.DAT"}));
    QCOMPARE(pane.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(pane.RowSelected(0));  // the selection followed A.DAT
    // A file that comes puts the rows back in name order, without the arrow.
    WriteFileOfSize(folder / "D.DAT", 9);
    QTRY_COMPARE(RowNames(pane), QStringList({"A.DAT", "B.DAT", "C.DAT", "D.DAT"}));
    QVERIFY(!pane.horizontalHeader()->isSortIndicatorShown());
    QVERIFY(pane.RowSelected(0));
  }

  // Step 3a moves the listed folder away and makes it anew: the pane, given the
  // same root, lists and follows the new folder.
  void theSameRootShowsTheFolderStandingThereNow() {
    TempFolder folder;
    const std::string data = folder / "DANE";
    std::filesystem::create_directory(data);
    WriteFileOfSize(data + "/A.DAT", 1);
    FilePane pane(Q(data));
    // The folder the pane has read now goes by another name, while the root's text stays the same.
    // SetRoot therefore cannot treat an equal string as nothing to do.
    std::filesystem::rename(data, folder / "DANE.210");
    std::filesystem::create_directory(data);
    pane.SetRoot(Q(data));
    QCOMPARE(RowNames(pane), QStringList());
    // Written into the new folder, so the row appears only if the pane follows that one and no
    // longer the folder that was moved.
    WriteFileOfSize(data + "/B.DAT", 1);
    QTRY_COMPARE(RowNames(pane), QStringList({"B.DAT"}));
  }

  // A folder removed (or moved away) ends its watch and empties the pane; put
  // back and read with F5, it is followed again without a second F5.
  void aFolderPutBackIsFollowedAgainAfterF5_data() {
    QTest::addColumn<bool>("moved");
    QTest::newRow("removed") << false;
    QTest::newRow("moved away") << true;
  }
  void aFolderPutBackIsFollowedAgainAfterF5() {
    QFETCH(bool, moved);
    TempFolder folder;
    const std::string data = folder / "DANE";
    std::filesystem::create_directory(data);
    WriteFileOfSize(data + "/A.DAT", 1);
    FilePane pane(Q(data));
    QCOMPARE(RowNames(pane), QStringList({"A.DAT"}));
    if (moved)
      std::filesystem::rename(data, folder / "INNE");
    else
      std::filesystem::remove_all(data);
    QTRY_COMPARE(RowNames(pane), QStringList());
    QVERIFY(!pane.Listing().Watched());
    std::filesystem::create_directory(data);
    WriteFileOfSize(data + "/B.DAT", 1);
    pane.ReadAgain();
    QCOMPARE(RowNames(pane), QStringList({"B.DAT"}));
    QVERIFY(pane.Listing().Watched());
    WriteFileOfSize(data + "/C.DAT", 1);
    std::filesystem::remove(data + "/B.DAT");
    QTRY_COMPARE(RowNames(pane), QStringList({"C.DAT"}));
  }
};

// Supplies a main function with a QApplication, which widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(FilePaneTest)
#include "file_pane_test.moc"

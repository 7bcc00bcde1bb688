// Paths and texts crossing between Qt and the core: a Windows path reaches the
// core and the user with backslashes, a drive root as "C:\", and comes back to
// Qt with slashes; texts and names keep every character; elsewhere a backslash
// is part of a name.
#include <QTest>

#include "qt/local_path.h"

using orvex::qt::CorePath;
using orvex::qt::CoreText;
using orvex::qt::PathForm;
using orvex::qt::QtPath;
using orvex::qt::QtText;

Q_DECLARE_METATYPE(PathForm)

class LocalPathTest : public QObject {
  Q_OBJECT

 private slots:
  void pathsTakeThePlatformsSeparatorsBothWays_data() {
    QTest::addColumn<PathForm>("form");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<QString>("core");  // as UTF-8
    const PathForm windows = PathForm::Backslashes;
    const PathForm posix = PathForm::Slashes;
    QTest::newRow("Windows folder") << windows << "C:/dane"
                                    << "C:\\dane";
    QTest::newRow("Windows drive root") << windows << "C:/"
                                        << "C:\\";
    QTest::newRow("Windows root typed with a separator") << windows << "C:/dane/"
                                                         << "C:\\dane\\";
    QTest::newRow("Windows share") << windows << "//serwer/dane/ADRESY.DAT"
                                   << "\\\\serwer\\dane\\ADRESY.DAT";
    QTest::newRow("Windows Polish letters") << windows << "D:/Zażółć/ŁĄKA.DAT"
                                            << "D:\\Zażółć\\ŁĄKA.DAT";
    QTest::newRow("Windows name without a folder") << windows << "Komputer"
                                                   << "Komputer";
    QTest::newRow("Linux folder") << posix << "/srv/dane"
                                  << "/srv/dane";
    QTest::newRow("Linux name with a backslash") << posix << "/srv/a\\b.DAT"
                                                 << "/srv/a\\b.DAT";
  }
  void pathsTakeThePlatformsSeparatorsBothWays() {
    QFETCH(PathForm, form);
    QFETCH(QString, qt);
    QFETCH(QString, core);
    QCOMPARE(QString::fromStdString(CorePath(qt, form)), core);
    QCOMPARE(QtPath(core.toStdString(), form), qt);
  }

  void textsKeepTheirSeparators() {
    // A label shows the path as the core gives it; the standard error box's text
    // names a path in the platform's form.
    for (const char* text : {"C:\\dane", "Nie można otworzyć katalogu C:\\dane.210", "c:\\", "/srv/dane"}) {
      QCOMPARE(QtText(text), QString::fromUtf8(text));
      QCOMPARE(CoreText(QString::fromUtf8(text)), std::string(text));
    }
  }
};

QTEST_GUILESS_MAIN(LocalPathTest)
#include "local_path_test.moc"

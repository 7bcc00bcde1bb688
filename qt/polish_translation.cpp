/*
 * Makes Polish the default locale before loading Qt's Polish texts, so dates and numbers are
 * Polish even when the load fails and the result is false.
 */
#include "qt/polish_translation.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvex::qt {

bool InstallPolishTranslation(QCoreApplication& application) {
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace orvex::qt

// Qt's own texts (context menus, the input box's and the edit fields' texts,
// the names of the folder tree's special nodes) in Polish, from Qt's own
// translation, and Polish dates and numbers in the panes.
#pragma once

#include <QCoreApplication>

namespace orvex::qt {

// Installs Qt's Polish translation on `application`; false when it is not installed.
bool InstallPolishTranslation(QCoreApplication& application);

}  // namespace orvex::qt

// orvex-workbench: the main window of the ORVEX converter.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "qt/main_window.h"
#include "qt/polish_translation.h"
#include "qt/qt_dialogs.h"

namespace {

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  // Without a display Qt would abort in its platform plugin; say what to do instead.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
    std::fputs(
        "orvex-workbench: no display found; convert from a terminal with build/bin/orvex-convert "
        "(see orvex-convert --help), or look at the window with xvfb-run -a build/bin/orvex-workbench\n",
        stderr);
    return 2;
  }
  QApplication application(argc, argv);
  orvex::qt::InstallPolishTranslation(application);
  orvex::qt::QtDialogs dialogs;
  orvex::qt::Tfrm_Main window(dialogs);
  dialogs.SetOwner(&window);
  window.show();
  return QApplication::exec();
}

// The standard error box: how an error that escapes an event handler reaches
// the user.
#pragma once

#include <QString>
#include <string>

#include "app/dialogs.h"

namespace orvex::window {

// The box's title: the program file's name cut at its first dot, with every
// character after the first in lower case ("ORVEX.EXE" gives "Orvex").
QString StandardErrorTitle(const QString& programFileName);

// Shows `text` (with the full-stop rule) in an OK box with the error icon,
// titled after the running program.
void ShowStandardError(app::Dialogs& dialogs, const std::string& text);

}  // namespace orvex::window

// Small helpers shared by the window tests.
#pragma once

#include <QStringList>
#include <functional>
#include <string>

#include "qt/file_pane.h"

namespace orvex::testing {

// The names of a pane's rows, top to bottom.
QStringList RowNames(const qt::FilePane& pane);

// Writes `size` bytes of a pattern to `path`.
void WriteFileOfSize(const std::string& path, std::size_t size);

// Runs `act` on the modal widget (a box or dialog) as soon as one is shown.
void WhenModalShown(const std::function<void(QWidget*)>& act);

}  // namespace orvex::testing

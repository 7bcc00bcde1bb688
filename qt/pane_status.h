// What a file pane says of itself beside it: the count of its files and of the
// selected ones next to its folder button, where the side has room for the
// whole text (app/pane_texts.h makes it), and on its folder label that its
// folder is gone once it was removed or moved away (the pane is then empty).
// Both follow the pane's rows and selection (the rules of app/pane_texts.h).
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "app/pane_texts.h"
#include "qt/file_pane.h"
#include "qt/path_label.h"

namespace orvex::qt {

class PaneStatus final : public QObject {
  Q_OBJECT

 public:
  // `count` shows the count; `label` is the pane's folder label.
  PaneStatus(FilePane& pane, QLabel& count, PathLabel& label);

  // The count and the label as they stand now (the tests read them at once).
  void Update();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Later();
  void ShowCount();

  FilePane& pane_;
  QLabel& count_;
  PathLabel& label_;
  QString countText_;
  QTimer later_;
};

}  // namespace orvex::qt

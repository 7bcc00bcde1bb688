#include "qt/pane_status.h"

#include <QEvent>
#include <QItemSelectionModel>

#include "app/pane_texts.h"
#include "qt/local_path.h"

namespace orvex::qt {

PaneStatus::PaneStatus(FilePane& pane, QLabel& count, PathLabel& label)
    : QObject(&pane), pane_(pane), count_(count), label_(label) {
  later_.setSingleShot(true);
  later_.setInterval(app::kPaneStatusEveryMs);
  connect(&later_, &QTimer::timeout, this, &PaneStatus::Update);
  const QAbstractItemModel* rows = pane.model();
  connect(rows, &QAbstractItemModel::rowsInserted, this, &PaneStatus::Later);
  connect(rows, &QAbstractItemModel::rowsRemoved, this, &PaneStatus::Later);
  connect(rows, &QAbstractItemModel::modelReset, this, &PaneStatus::Later);
  // This is the selection model the pane has now, so the pane needs its model set before this
  // object is made.
  connect(pane.selectionModel(), &QItemSelectionModel::selectionChanged, this, &PaneStatus::Later);
  connect(&pane, &FilePane::FolderRead, this, &PaneStatus::Later);
  // A count that no longer fits its room is taken away, and comes back with the room.
  count_.setMinimumWidth(0);
  count_.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  count_.installEventFilter(this);
  Update();
}

// A running timer is not restarted, so a steady stream of changes cannot put Update off for ever.
void PaneStatus::Later() {
  if (!later_.isActive()) later_.start();
}

void PaneStatus::Update() {
  later_.stop();
  countText_ = QtText(app::PaneCountText(pane_.RowCount(), pane_.SelectedCount()));
  ShowCount();
  // Whether the folder is still there is asked beside the window's thread; the
  // label follows what the pane's readings know.
  pane_.Folder().CheckFolder();
  if (const auto label = pane_.Folder().FollowLabel()) label_.SetPath(QtText(*label));
}

void PaneStatus::ShowCount() {
  const std::string text = countText_.toStdString();
  count_.setText(QtText(app::CountShown(text, count_.fontMetrics().horizontalAdvance(countText_),
                                        count_.contentsRect().width())));
  count_.setToolTip(countText_);
}

bool PaneStatus::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &count_ && event->type() == QEvent::Resize) ShowCount();
  return QObject::eventFilter(watched, event);
}

}  // namespace orvex::qt

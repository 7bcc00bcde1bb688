#include "qt/progress_box.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/messages.h"
#include "qt/local_path.h"

namespace orvex::qt {
namespace {

bool IsKey(QEvent::Type type) {
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::Shortcut;
}

bool IsClick(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

}  // namespace

ProgressBox::ProgressBox(QWidget* window)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      window_(window) {
  setObjectName(QStringLiteral("frm_Progress"));
  setWindowTitle(QtText(app::messages::kProgressTitle));
  // Modeless: the event filter below keeps the main window's clicks and keys
  // from it. A modal box would block the main window, and Qt drops the window
  // system's close of a blocked window (the title bar's X) and its activation
  // when a question of the batch closes, which left the keyboard nowhere.
  // The keyboard stays with the questions of the batch; Alt+P reaches the box from anywhere.
  setAttribute(Qt::WA_ShowWithoutActivating);
  file_ = new QLabel;
  file_->setObjectName(QStringLiteral("lbl_Progress"));
  file_->setMinimumWidth(320);
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("pb_Progress"));
  bar_->setRange(0, app::ProgressShown::kBarSteps);
  bar_->setTextVisible(false);
  state_ = new QLabel;
  state_->setObjectName(QStringLiteral("lbl_ProgressState"));
  // Alt+P, also from a question of the batch: the keyboard's way to stop.
  stop_ = new QPushButton(QLatin1Char('&') + QtText(app::messages::kStopButton));
  stop_->setObjectName(QStringLiteral("btn_Stop"));
  // Enter, meant for the next question of the batch, must not stop it: the
  // button takes Space, Alt+P or a click; Escape stops as well.
  stop_->setAutoDefault(false);
  connect(stop_, &QPushButton::clicked, this, &ProgressBox::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(file_);
  layout->addWidget(bar_);
  layout->addWidget(state_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(stop_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
}

ProgressBox::~ProgressBox() {
  if (filtering_) qApp->removeEventFilter(this);
}

void ProgressBox::BatchStarted() {
  filtering_ = true;
  qApp->installEventFilter(this);
  QApplication::setOverrideCursor(Qt::BusyCursor);
}

void ProgressBox::ShowProgress(const app::ProgressShown& shown) {
  file_->setText(QtText(shown.file));
  bar_->setValue(shown.permille);
  // One line more than the file's name, kept even when empty, so the box keeps its size.
  state_->setText(shown.state.empty() ? QStringLiteral(" ") : QtText(shown.state));
  stop_->setEnabled(shown.stopEnabled);
  if (isVisible()) return;
  if (window_) setFont(window_->font());
  adjustSize();
  // Centred over the window, which takes nothing while the batch runs.
  if (window_) move(window_->frameGeometry().center() - rect().center());
  show();
  raise();
}

void ProgressBox::LetEventsThrough() { QCoreApplication::processEvents(); }

void ProgressBox::BatchEnded() {
  hide();
  // Clicks and keys that reached the window while the batch ran are dropped here,
  // before the window takes input again.
  QCoreApplication::processEvents();
  if (filtering_) {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    filtering_ = false;
  }
}

void ProgressBox::CloseWindow() {
  if (window_) QTimer::singleShot(0, window_, &QWidget::close);
}

void ProgressBox::reject() {
  if (!session_.Running()) return;
  session_.RequestStop();
  // A question of the batch that is open keeps the keyboard: the click that
  // activated the box gives it back, so that its answer keys work again.
  for (QWidget* question : QApplication::topLevelWidgets()) {
    if (question == this || question == window_ || !question->isVisible() || !question->isModal()) continue;
    question->activateWindow();
    question->raise();
    return;
  }
}

bool ProgressBox::eventFilter(QObject* watched, QEvent* event) {
  if (!session_.Running() || !watched->isWidgetType() || !window_) return false;
  const QWidget* target = static_cast<QWidget*>(watched)->window();
  const app::InputTo to = target == window_ ? app::InputTo::MainWindow
                          : target == this  ? app::InputTo::ProgressBox
                                            : app::InputTo::Question;
  const QEvent::Type type = event->type();
  // Alt+P stops at once wherever the keyboard is, before any shortcut sees it
  // (the button's own would click it only a moment later).
  if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_P && key->modifiers() == Qt::AltModifier) {
      session_.Admit(app::UserInput::StopKey, to);
      event->accept();
      return true;
    }
  }
  if (type == QEvent::Close && to == app::InputTo::MainWindow) {
    if (session_.Admit(app::UserInput::CloseWindow, to)) return false;
    event->ignore();  // the window closes once the batch has ended
    return true;
  }
  if (type == QEvent::ShortcutOverride && to == app::InputTo::MainWindow) {
    event->accept();  // no shortcut of the window fires either
    return true;
  }
  if (IsKey(type)) return !session_.Admit(app::UserInput::Key, to);
  if (IsClick(type)) return !session_.Admit(app::UserInput::Click, to);
  return false;
}

}  // namespace orvex::qt

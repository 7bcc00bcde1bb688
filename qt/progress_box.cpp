#include "qt/progress_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "app/box_placement.h"
#include "app/messages.h"
#include "app/stop_key.h"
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
    case QEvent::TouchEnd: return true;
    default: return false;
  }
}

}  // namespace

ProgressBox::ProgressBox(QWidget* window)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      window_(window) {
  setObjectName(QStringLiteral("frm_Progress"));
  setWindowTitle(QtText(app::messages::kProgressTitle));
  // Modeless: the event filter below keeps the main window's clicks and keys
  // from it. A modal box would block the main window, and Qt drops the window
  // system's close of a blocked window (the title bar's X) and its activation
  // when a question of the batch closes, which left the keyboard nowhere.
  // Its title bar has the close button alone, which stops as Przerwij does;
  // it takes the keyboard when it shows and after each question, so that
  // Escape stops at once.
  file_ = new QLabel;
  file_->setObjectName(QStringLiteral("lbl_Progress"));
  file_->setMinimumWidth(320);
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("pb_Progress"));
  bar_->setRange(0, app::ProgressShown::kBarSteps);
  bar_->setTextVisible(false);
  state_ = new QLabel;
  state_->setObjectName(QStringLiteral("lbl_ProgressState"));
  // Alt with the stop key's letter, also from a question of the batch: the keyboard's way to stop.
  stop_ = new QPushButton(QtText(app::StopCaption()));
  stop_->setObjectName(QStringLiteral("btn_Stop"));
  // Enter, meant for the next question of the batch, must not stop it: the
  // button takes Space, its Alt key or a click; Escape stops as well.
  stop_->setAutoDefault(false);
  connect(stop_, &QPushButton::clicked, this, &ProgressBox::reject);
  auto* layout = new QVBoxLayout(this);
  // Of one size: a window manager that draws every button it knows (openbox)
  // then offers no maximise for it, which its hints already ask for.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(file_);
  layout->addWidget(bar_);
  layout->addWidget(state_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(stop_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  session_.RunBeside(*this);
}

void ProgressBox::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

ProgressBox::~ProgressBox() {
  if (filtering_) qApp->removeEventFilter(this);
}

void ProgressBox::BatchStarted() {
  if (!std::exchange(filtering_, true)) qApp->installEventFilter(this);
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
  // Centred over the window, which takes nothing while the batch runs, inside the screen's free area.
  if (window_) {
    const QRect outline = OutlineOf(*this, *window_);
    const app::ScreenRect at = app::CentredOver(ScreenRectOf(outline), ScreenRectOf(window_->frameGeometry()),
                                                ScreenRectOf(FreeAreaOf(*window_)));
    move(at.left, at.top);
  }
  show();
  Raise();
  emit Shown();
}

void ProgressBox::Raise() {
  if (!isVisible()) return;
  raise();
  activateWindow();
}

void ProgressBox::CloseQuestion() {
  // The question's answer is then no Yes: the batch takes it as Nie, or as Przerwij after a failed copy.
  for (QWidget* question : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QDialog*>(question);
    if (box == nullptr || box == this || !box->isVisible() || !box->isModal()) continue;
    box->done(QDialog::Rejected);
  }
}

void ProgressBox::BatchEnded() {
  // The keyboard goes back to the window, where it was before the box took it;
  // also where no window of the program has it any more (a question answered
  // before the box was shown, whose window the window manager gave it to).
  const bool shown = isVisible();
  if (shown && window_) window_->activateWindow();
  hide();
  if (window_ && !shown && QApplication::activeWindow() == nullptr) window_->activateWindow();
  // Clicks and keys that come during the session's quiet time after the batch are dropped too.
  QApplication::restoreOverrideCursor();
  QTimer::singleShot(app::BatchSession::kQuietAfterEndMs, this, [this] {
    if (filtering_ && !session_.Running()) {
      qApp->removeEventFilter(this);
      filtering_ = false;
    }
  });
}

void ProgressBox::CloseWindow() {
  if (window_) QTimer::singleShot(0, window_, &QWidget::close);
}

void ProgressBox::reject() {
  if (session_.Running()) session_.RequestStop();
}

void ProgressBox::closeEvent(QCloseEvent* event) {
  // The box stays until the batch has ended. Alt counts as held where it was
  // pressed in one of the program's windows and is down now.
  event->ignore();
  session_.BoxClosed(altDown_ && (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0);
}

bool ProgressBox::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
    altDown_ = event->type() == QEvent::KeyPress;
  if (!watched->isWidgetType() || !window_ || (!session_.Running() && !session_.Quiet())) return false;
  const QWidget* target = static_cast<QWidget*>(watched)->window();
  const app::InputTo to = target == window_ ? app::InputTo::MainWindow
                          : target == this  ? app::InputTo::ProgressBox
                                            : app::InputTo::Question;
  const QEvent::Type type = event->type();
  // The progress boxes' keys are the session's (BatchSession::AdmitKey): the
  // stop key stops at once wherever the keyboard is, before any shortcut sees
  // it (the button's own would click it only a moment later); Escape stops in
  // the main window and the box, in a question it answers the question.
  if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const app::KeyPress press{
        .escape = key->key() == Qt::Key_Escape,
        .stopLetter = key->key() == Qt::Key_A + (app::kStopLetter - 'A') && key->modifiers() == Qt::AltModifier,
        .enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter,
        .repeat = key->isAutoRepeat()};
    // Alt+F4 that reaches the program (no window manager took it) closes the
    // window also from the box; the box's close button only stops.
    if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::AltModifier && to != app::InputTo::Question) {
      if (type == QEvent::KeyPress) session_.Admit(app::UserInput::CloseWindow, to);
      event->accept();
      return true;
    }
    if (press.stopLetter || press.escape || (press.enter && press.repeat)) {
      // No shortcut takes these keys; the key's press itself is decided below.
      if (type == QEvent::ShortcutOverride) {
        event->accept();
        return to != app::InputTo::Question || press.stopLetter;
      }
      if (session_.AdmitKey(press, to)) return false;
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
    if (session_.Admit(app::UserInput::Key, to)) return false;
    event->accept();  // no shortcut of the window fires either
    return true;
  }
  if (IsKey(type)) return !session_.Admit(app::UserInput::Key, to);
  if (IsClick(type)) return !session_.Admit(app::UserInput::Click, to);
  return false;
}

QRect OutlineOf(const QWidget& box, const QWidget& window) {
  // A box not shown yet has no frame of its own: it gets the window's.
  const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                       window.geometry().top() - window.frameGeometry().top(),
                       window.frameGeometry().right() - window.geometry().right(),
                       window.frameGeometry().bottom() - window.geometry().bottom());
  if (box.isVisible() && box.frameGeometry() != box.geometry()) return box.frameGeometry();
  return QRect(box.pos(), box.size().grownBy(frame));
}

app::ScreenRect ScreenRectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

QRect FreeAreaOf(const QWidget& window) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
}

}  // namespace orvex::qt

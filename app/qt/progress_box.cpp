#include "app/qt/progress_box.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/messages.h"
#include "app/qt/local_path.h"
#include "convert/fs.h"

namespace orvex::qt {
namespace {

// How often the window system's events are let through while a file is converted.
constexpr int kPumpEveryMs = 25;
constexpr int kBarSteps = 1000;

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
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
  setWindowModality(Qt::ApplicationModal);
  // The keyboard stays with the questions of the batch; Alt+P reaches the box from anywhere.
  setAttribute(Qt::WA_ShowWithoutActivating);
  file_ = new QLabel;
  file_->setObjectName(QStringLiteral("lbl_Progress"));
  file_->setMinimumWidth(320);
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("pb_Progress"));
  bar_->setRange(0, kBarSteps);
  bar_->setTextVisible(false);
  // Alt+P, also from a question of the batch: the keyboard's way to stop.
  stop_ = new QPushButton(QLatin1Char('&') + QtText(app::messages::kStopButton));
  stop_->setObjectName(QStringLiteral("btn_Stop"));
  // Enter, meant for the next question of the batch, must not stop it: the
  // button takes Space, Alt+P or a click; Escape stops as well.
  stop_->setAutoDefault(false);
  connect(stop_, &QPushButton::clicked, this, &ProgressBox::RequestStop);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(file_);
  layout->addWidget(bar_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(stop_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
}

ProgressBox::~ProgressBox() {
  if (running_) qApp->removeEventFilter(this);
}

void ProgressBox::FileStarted(int index, int count, const std::string& sourcePath, std::int64_t bytes) {
  if (!running_) {
    running_ = true;
    stopRequested_ = false;
    closeAfterBatch_ = false;
    stop_->setEnabled(true);
    sinceStart_.start();
    sincePump_.start();
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
  }
  const std::string name = sourcePath.substr(sourcePath.find_last_of(fs::kNameDelimiters) + 1);
  file_->setText(QtText(app::messages::ProgressFile(index, count, name)));
  bytes_ = bytes;
  barValue_ = 0;
  Pump();
}

void ProgressBox::FileBytesDone(std::int64_t done) {
  barValue_ = bytes_ > 0 ? static_cast<int>(std::min(done, bytes_) * kBarSteps / bytes_) : kBarSteps;
  Pump();
}

bool ProgressBox::StopRequested() {
  Pump();
  return stopRequested_;
}

void ProgressBox::BatchEnded() {
  if (!running_) return;
  hide();
  // Clicks and keys that reached the window while the batch ran are dropped here,
  // before the window takes input again.
  QCoreApplication::processEvents();
  qApp->removeEventFilter(this);
  QApplication::restoreOverrideCursor();
  running_ = false;
  if (closeAfterBatch_ && window_) QTimer::singleShot(0, window_, &QWidget::close);
}

void ProgressBox::reject() {
  if (running_) RequestStop();
}

void ProgressBox::RequestStop() {
  stopRequested_ = true;
  stop_->setEnabled(false);
}

void ProgressBox::Pump() {
  if (!running_) return;
  if (!isVisible() && sinceStart_.elapsed() >= showAfterMs_) {
    if (window_) setFont(window_->font());
    adjustSize();
    // Over the action buttons, which take nothing while the batch runs, and
    // clear of the questions, which open in the middle of the window.
    if (window_) {
      const QRect frame = window_->frameGeometry();
      move(frame.center().x() - width() / 2, frame.bottom() - height() - 40);
    }
    show();
    raise();
  } else if (sincePump_.elapsed() < kPumpEveryMs) {
    return;
  }
  sincePump_.restart();
  // The bar takes its value here: QProgressBar repaints at once on every change,
  // which for a batch of small files cost more than copying them.
  bar_->setValue(barValue_);
  QCoreApplication::processEvents();
}

bool ProgressBox::eventFilter(QObject* watched, QEvent* event) {
  if (!running_ || !watched->isWidgetType() || !window_) return false;
  // Alt+P stops at once wherever the keyboard is, before any shortcut sees it
  // (the button's own would click it only a moment later).
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_P && key->modifiers() == Qt::AltModifier) {
      RequestStop();
      event->accept();
      return true;
    }
  }
  const QWidget* target = static_cast<QWidget*>(watched)->window();
  if (target != window_) return false;
  if (event->type() == QEvent::Close) {
    // Closing the window asks the batch to stop; the window closes when it has.
    RequestStop();
    closeAfterBatch_ = true;
    event->ignore();
    return true;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // no shortcut of the window fires either
    return true;
  }
  return IsInput(event->type());
}

}  // namespace orvex::qt

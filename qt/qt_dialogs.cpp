#include "qt/qt_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "app/batch_session.h"
#include "app/messages.h"
#include "qt/local_path.h"

namespace orvex::qt {
namespace {

QMessageBox::Icon BoxIcon(app::Icon icon) {
  switch (icon) {
    case app::Icon::Information: return QMessageBox::Information;
    case app::Icon::Warning: return QMessageBox::Warning;
    case app::Icon::Question: return QMessageBox::Question;
    case app::Icon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// "\r" breaks the lines of a box's text.
QString BoxText(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

app::ScreenRect Rect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// A question of a running batch opens beside its progress box, never over
// "Przerwij"; elsewhere where the window system puts it.
void KeepClearOfProgress(QMessageBox& box, QWidget* owner) {
  const QWidget* progress = nullptr;
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QStringLiteral("frm_Progress") && window->isVisible()) progress = window;
  if (progress == nullptr || progress->screen() == nullptr) return;
  box.ensurePolished();
  box.adjustSize();
  // Where it would open: centred over the main window.
  const QRect around = owner != nullptr ? owner->frameGeometry() : progress->screen()->availableGeometry();
  const QRect where(around.center() - QPoint(box.width() / 2, box.height() / 2), box.size());
  const app::ScreenRect placed =
      app::QuestionBesideProgress(Rect(where), Rect(progress->frameGeometry()), Rect(progress->screen()->availableGeometry()));
  box.move(placed.left, placed.top);
}

}  // namespace

app::Answer QtDialogs::Message(const std::string& text, const std::string& title, app::Icon icon,
                               app::Buttons buttons) {
  if (buttons == app::Buttons::YesNo) return Ask(text, title, icon, false).answer;
  QMessageBox box(BoxIcon(icon), QString::fromStdString(title), BoxText(text), QMessageBox::NoButton, owner_);
  box.setTextFormat(Qt::PlainText);
  if (owner_) box.setWindowModality(Qt::WindowModal);
  box.addButton(QMessageBox::Ok)->setText(QtText(app::messages::kOk));
  KeepClearOfProgress(box, owner_);
  box.exec();
  return app::Answer::Ok;
}

app::ForAllAnswer QtDialogs::AskForAll(const std::string& text, const std::string& title, app::Icon icon) {
  return Ask(text, title, icon, true);
}

app::ForAllAnswer QtDialogs::Ask(const std::string& text, const std::string& title, app::Icon icon, bool forAll) {
  QMessageBox box(BoxIcon(icon), QString::fromStdString(title), BoxText(text), QMessageBox::NoButton, owner_);
  box.setTextFormat(Qt::PlainText);
  // Modal to the main window alone: a batch's progress box stays usable while a
  // question of the batch is open.
  if (owner_) box.setWindowModality(Qt::WindowModal);
  // Alt+T and Alt+N answer.
  QPushButton* yes = box.addButton(QMessageBox::Yes);
  yes->setText(QtText(app::messages::kYes));
  box.addButton(QMessageBox::No)->setText(QtText(app::messages::kNo));
  box.setDefaultButton(yes);
  if (forAll) box.setCheckBox(new QCheckBox(QString::fromUtf8(app::messages::kForAll)));
  KeepClearOfProgress(box, owner_);
  box.exec();
  // Closing the box counts as No, as every answer but Yes does.
  return {box.clickedButton() == yes ? app::Answer::Yes : app::Answer::No,
          box.checkBox() != nullptr && box.checkBox()->isChecked()};
}

std::optional<std::string> QtDialogs::InputOrCancel(const std::string& caption, const std::string& prompt,
                                                    const std::string& defaultText) {
  QInputDialog dialog(owner_);
  dialog.setInputMode(QInputDialog::TextInput);
  if (owner_) dialog.setWindowModality(Qt::WindowModal);
  dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.setLabelText(QString::fromStdString(prompt));
  dialog.setTextValue(QString::fromStdString(defaultText));
  dialog.setOkButtonText(QtText(app::messages::kOk));
  dialog.setCancelButtonText(QtText(app::messages::kCancel));
  dialog.resize(std::max(dialog.sizeHint().width(), 360), dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

}  // namespace orvex::qt

#include "app/qt/qt_dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "app/messages.h"
#include "app/qt/local_path.h"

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

}  // namespace

app::Answer QtDialogs::Message(const std::string& text, const std::string& title, app::Icon icon,
                               app::Buttons buttons) {
  QMessageBox box(BoxIcon(icon), QString::fromStdString(title), BoxText(text), QMessageBox::NoButton, owner_);
  box.setTextFormat(Qt::PlainText);
  // Modal to the main window alone: a batch's progress box stays usable while a
  // question of the batch is open.
  if (owner_) box.setWindowModality(Qt::WindowModal);
  if (buttons == app::Buttons::Ok) {
    box.addButton(QMessageBox::Ok)->setText(QtText(app::messages::kOk));
    box.exec();
    return app::Answer::Ok;
  }
  QPushButton* yes = box.addButton(QMessageBox::Yes);
  yes->setText(QtText(app::messages::kYes));
  box.addButton(QMessageBox::No)->setText(QtText(app::messages::kNo));
  box.setDefaultButton(yes);
  box.exec();
  // Closing the box counts as No, as every answer but Yes does.
  return box.clickedButton() == yes ? app::Answer::Yes : app::Answer::No;
}

std::string QtDialogs::Input(const std::string& caption, const std::string& prompt,
                             const std::string& defaultText) {
  // Cancel gives back the default text, and the caller goes on with it.
  return InputOrCancel(caption, prompt, defaultText).value_or(defaultText);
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

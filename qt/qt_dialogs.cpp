#include "qt/qt_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "app/batch_texts.h"
#include "app/box_placement.h"
#include "app/cut_list.h"
#include "app/stop_key.h"
#include "app/messages.h"
#include "qt/local_path.h"
#include "qt/progress_box.h"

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

// The batch's progress box, while it is shown.
ProgressBox* ShownProgress() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* progress = qobject_cast<ProgressBox*>(window); progress != nullptr && progress->isVisible())
      return progress;
  return nullptr;
}

// A box opens centred over the main window inside the screen's free area; the
// progress box of a running batch moves aside when it stands where the box
// needs the room, so that neither hides the other. A box not shown yet is
// measured at the size its layout asks for.
void Place(QDialog& box, QWidget* owner) {
  if (owner == nullptr) return;
  if (!box.isVisible()) {
    box.ensurePolished();
    box.adjustSize();
  }
  const QRect outline = OutlineOf(box, *owner);
  ProgressBox* progress = ShownProgress();
  const app::QuestionPlaces places =
      app::PlaceQuestion(ScreenRectOf(outline),
                         progress != nullptr ? ScreenRectOf(OutlineOf(*progress, *owner)) : app::ScreenRect{},
                         ScreenRectOf(owner->frameGeometry()), ScreenRectOf(FreeAreaOf(*owner)));
  box.move(places.question.left, places.question.top);
  if (progress != nullptr) progress->move(places.progress.left, places.progress.top);
}

// A box asks the window manager for a title and a close button only: no
// minimise or maximise button (a box is answered, not put away), also where the
// toolkit's defaults for a dialog would differ.
constexpr Qt::WindowFlags kBoxFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A message box as wide as its text's longest line where the screen has the
// room, so that no line breaks before a last word of its own ("narzędzia");
// only a line wider than that wraps, and the box then grows in height.
void WholeLines(QMessageBox& box, QWidget* owner) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) return;
  int longest = 0;
  for (const QString& line : box.text().split(QLatin1Char('\n')))
    longest = std::max(longest, label->fontMetrics().horizontalAdvance(line));
  // Within the screen and no wider than the window the box stands over; the
  // icon, the margins and the frame beside the text take about 120 pixels.
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  int room = screen != nullptr ? screen->availableGeometry().width() * 9 / 10 : longest + 120;
  if (owner != nullptr) room = std::min(room, owner->frameGeometry().width());
  room -= 120;
  label->setMinimumWidth(std::min(longest + 2, room));
}

// What every box of the window is before it is shown: its frame's buttons, and
// a message box's width.
void Shape(QDialog& box, QWidget* owner) {
  box.setWindowFlags(kBoxFlags);
  if (auto* message = qobject_cast<QMessageBox*>(&box)) WholeLines(*message, owner);
}

// Runs a box of the window: placed, and the progress box above the main
// window again with the keyboard once it is answered.
int Run(QDialog& box, QWidget* owner) {
  Shape(box, owner);
  Place(box, owner);
  // A message box sets its own size as it is shown (a long text widens it), so
  // it is placed again at that size once it is shown.
  QTimer::singleShot(0, &box, [&box, owner] { Place(box, owner); });
  const int result = box.exec();
  if (ProgressBox* progress = ShownProgress()) progress->Raise();
  return result;
}

// A box made, not shown yet, and how its answer is read once it has closed
// with `result` (the box is still there then).
template <typename Reply>
struct Built {
  QDialog* box;
  std::function<Reply(int result)> answer;
};

// Shows the box and waits for its answer in its own event loop: for the
// window's boxes outside a batch, whose steps go on only with the answer.
template <typename Reply>
Reply Wait(const Built<Reply>& built, QWidget* owner) {
  const std::unique_ptr<QDialog> box(built.box);
  const int result = Run(*box, owner);
  return built.answer(result);
}

// What a box's close hands on: its answer, read off the box.
template <typename Reply>
std::function<void(int)> Answering(const Built<Reply>& built, std::function<void(Reply)> answered) {
  return [answer = built.answer, answered = std::move(answered)](int result) { answered(answer(result)); };
}

Built<app::Answer> MakeMessage(const std::string& text, const std::string& title, app::Icon icon, QWidget* owner_) {
  QMessageBox& box =
      *new QMessageBox(BoxIcon(icon), QString::fromStdString(title), BoxText(text), QMessageBox::NoButton, owner_);
  box.setTextFormat(Qt::PlainText);
  if (owner_) box.setWindowModality(Qt::WindowModal);
  box.addButton(QMessageBox::Ok)->setText(QtText(app::messages::kOk));
  return {&box, [](int) { return app::Answer::Ok; }};
}

Built<app::ForAllAnswer> MakeGoOnOrStop(const std::string& text, const std::string& title, QWidget* owner_) {
  QMessageBox& box = *new QMessageBox(QMessageBox::Warning, QString::fromStdString(title), BoxText(text),
                                      QMessageBox::NoButton, owner_);
  box.setTextFormat(Qt::PlainText);
  if (owner_) box.setWindowModality(Qt::WindowModal);
  // Alt+D goes on; Przerwij has the stop key's letter, as in the progress box.
  QPushButton* goOn = box.addButton(QtText(app::messages::kGoOn), QMessageBox::AcceptRole);
  QPushButton* stop = box.addButton(QtText(app::StopCaption()), QMessageBox::RejectRole);
  box.setDefaultButton(goOn);
  box.setEscapeButton(stop);
  box.setCheckBox(new QCheckBox(QString::fromUtf8(app::messages::kForAll)));
  // Closing the box, or a stop taken while it was open, ends the batch.
  return {&box, [&box, goOn](int) {
            return app::ForAllAnswer{box.clickedButton() == goOn ? app::Answer::Yes : app::Answer::No,
                                     box.checkBox()->isChecked()};
          }};
}

// A Tak/Nie question, with the "for all" check box when `forAll` is true.
Built<app::ForAllAnswer> MakeQuestion(const std::string& text, const std::string& title, app::Icon icon, bool forAll,
                                      QWidget* owner_) {
  QMessageBox& box =
      *new QMessageBox(BoxIcon(icon), QString::fromStdString(title), BoxText(text), QMessageBox::NoButton, owner_);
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
  // Closing the box counts as No, as every answer but Yes does.
  return {&box, [&box, yes](int) {
            return app::ForAllAnswer{box.clickedButton() == yes ? app::Answer::Yes : app::Answer::No,
                                     box.checkBox() != nullptr && box.checkBox()->isChecked()};
          }};
}

Built<std::optional<std::string>> MakeInput(const std::string& caption, const std::string& prompt,
                                            const std::string& defaultText, QWidget* owner_) {
  QInputDialog& dialog = *new QInputDialog(owner_);
  dialog.setInputMode(QInputDialog::TextInput);
  if (owner_) dialog.setWindowModality(Qt::WindowModal);
  dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.setLabelText(QString::fromStdString(prompt));
  dialog.setTextValue(QString::fromStdString(defaultText));
  dialog.setOkButtonText(QtText(app::messages::kOk));
  dialog.setCancelButtonText(QLatin1Char('&') + QtText(app::messages::kCancel));  // Alt+A
  // Wide enough for its title and the text proposed (a backup's whole path), within
  // the screen: the line's own minimum, which the box's fitting to its contents keeps.
  if (auto* line = dialog.findChild<QLineEdit*>()) {
    const QFontMetrics metrics(line->font());
    const int wanted = std::max({320, metrics.horizontalAdvance(dialog.textValue()) + 24,
                                 metrics.horizontalAdvance(dialog.windowTitle()) + 100});
    line->setMinimumWidth(owner_ ? std::min(wanted, FreeAreaOf(*owner_).width() * 9 / 10) : wanted);
  }
  return {&dialog, [&dialog](int result) -> std::optional<std::string> {
            if (result != QDialog::Accepted) return std::nullopt;
            return dialog.textValue().toStdString();
          }};
}

}  // namespace

app::Answer QtDialogs::Message(const std::string& text, const std::string& title, app::Icon icon,
                               app::Buttons buttons) {
  if (buttons == app::Buttons::YesNo) return Wait(MakeQuestion(text, title, icon, false, owner_), owner_).answer;
  return Wait(MakeMessage(text, title, icon, owner_), owner_);
}

app::ForAllAnswer QtDialogs::AskForAll(const std::string& text, const std::string& title, app::Icon icon) {
  return Wait(MakeQuestion(text, title, icon, true, owner_), owner_);
}

app::ForAllAnswer QtDialogs::AskGoOnOrStop(const std::string& text, const std::string& title) {
  return Wait(MakeGoOnOrStop(text, title, owner_), owner_);
}

std::optional<std::string> QtDialogs::InputOrCancel(const std::string& caption, const std::string& prompt,
                                                    const std::string& defaultText) {
  return Wait(MakeInput(caption, prompt, defaultText, owner_), owner_);
}

QtDialogs::~QtDialogs() {
  // A box still open answers nobody: the batch that asked has been given its answer as the window went.
  if (open_) {
    QObject::disconnect(open_, &QDialog::finished, nullptr, nullptr);
    delete open_;
  }
  delete closed_;
}

void QtDialogs::Open(QDialog* box, std::function<void(int result)> closed) {
  delete closed_;
  open_ = box;
  QObject::connect(box, &QDialog::finished, box, [this, box, closed = std::move(closed)](int result) mutable {
    if (!closed) return;  // answered once
    if (open_ == box) open_ = nullptr;
    // Kept until the next box opens: whoever answered it may still look at it.
    delete closed_;
    closed_ = box;
    // The keyboard to the progress box, or back to the window where none is shown.
    if (ProgressBox* progress = ShownProgress())
      progress->Raise();
    else if (owner_ != nullptr)
      owner_->activateWindow();
    std::exchange(closed, nullptr)(result);
  });
  // Shaped and placed as Run does it, then placed again at its real size.
  Shape(*box, owner_);
  Place(*box, owner_);
  QTimer::singleShot(0, box, [this, box] { Place(*box, owner_); });
  box->open();
}

void QtDialogs::OpenMessage(const std::string& text, const std::string& title, app::Icon icon, app::Buttons buttons,
                            std::function<void(app::Answer)> answered) {
  if (buttons == app::Buttons::Ok) {
    const Built<app::Answer> box = MakeMessage(text, title, icon, owner_);
    return Open(box.box, Answering(box, std::move(answered)));
  }
  const Built<app::ForAllAnswer> box = MakeQuestion(text, title, icon, false, owner_);
  Open(box.box, Answering<app::ForAllAnswer>(box, [answered = std::move(answered)](app::ForAllAnswer given) {
         answered(given.answer);
       }));
}

void QtDialogs::OpenForAll(const std::string& text, const std::string& title, app::Icon icon,
                           std::function<void(app::ForAllAnswer)> answered) {
  const Built<app::ForAllAnswer> box = MakeQuestion(text, title, icon, true, owner_);
  Open(box.box, Answering(box, std::move(answered)));
}

void QtDialogs::OpenGoOnOrStop(const std::string& text, const std::string& title,
                               std::function<void(app::ForAllAnswer)> answered) {
  const Built<app::ForAllAnswer> box = MakeGoOnOrStop(text, title, owner_);
  Open(box.box, Answering(box, std::move(answered)));
}

void QtDialogs::OpenInput(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                          std::function<void(std::optional<std::string>)> answered) {
  const Built<std::optional<std::string>> box = MakeInput(caption, prompt, defaultText, owner_);
  Open(box.box, Answering(box, std::move(answered)));
}

app::Answer QtDialogs::OfferToSave(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Information, QString::fromStdString(title), BoxText(text), QMessageBox::NoButton,
                  owner_);
  box.setTextFormat(Qt::PlainText);
  if (owner_) box.setWindowModality(Qt::WindowModal);
  QPushButton* save = box.addButton(QtText(app::kSaveListButton), QMessageBox::AcceptRole);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  ok->setText(QtText(app::messages::kOk));
  box.setDefaultButton(save);
  box.setEscapeButton(ok);
  Run(box, owner_);
  return box.clickedButton() == save ? app::Answer::Yes : app::Answer::Ok;
}

std::optional<std::string> QtDialogs::SavePath(const std::string& title, const std::string& suggestedName,
                                               const std::string& filterName, const std::string& extension) {
  // Where there is no Documents folder (a fresh account), the home folder.
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
  QFileDialog dialog(owner_, QtText(title), QDir(documents).filePath(QtText(suggestedName)),
                     QtText(filterName) + QStringLiteral(" (*.") + QtText(extension) + QLatin1Char(')'));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QtText(extension));
  if (owner_) dialog.setWindowModality(Qt::WindowModal);
  if (Run(dialog, owner_) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return CorePath(dialog.selectedFiles().front());
}

}  // namespace orvex::qt

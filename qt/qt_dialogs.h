// The window's dialogs: Qt message boxes and input boxes, window-modal, with
// the buttons labelled in Polish. A batch's boxes open without a loop of
// their own (AskingWindow: QDialog::open, the answer from its finished signal);
// the window's boxes outside a batch wait for their answer (QDialog::exec).
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/asking_window.h"
#include "app/dialogs.h"

namespace orvex::qt {

class QtDialogs final : public app::Dialogs, public app::AskingWindow {
 public:
  // Boxes are shown over `owner` (the main window), or over the whole
  // application when there is none.
  explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
  ~QtDialogs() override;
  QtDialogs(const QtDialogs&) = delete;
  QtDialogs& operator=(const QtDialogs&) = delete;
  void SetOwner(QWidget* owner) { owner_ = owner; }

  app::Answer Message(const std::string& text, const std::string& title, app::Icon icon, app::Buttons buttons) override;
  app::ForAllAnswer AskForAll(const std::string& text, const std::string& title, app::Icon icon) override;
  // "Dalej" and "Przerwij", with the "for all" check box.
  app::ForAllAnswer AskGoOnOrStop(const std::string& text, const std::string& title) override;
  // "Zapisz listę..." (Enter) and OK (Escape).
  app::Answer OfferToSave(const std::string& text, const std::string& title) override;
  // QFileDialog, starting in the user's Documents folder.
  std::optional<std::string> SavePath(const std::string& title, const std::string& suggestedName,
                                      const std::string& filterName, const std::string& extension) override;
  std::optional<std::string> InputOrCancel(const std::string& caption, const std::string& prompt,
                                           const std::string& defaultText) override;

  // The same boxes, opened without waiting.
  app::AskingWindow* Asking() override { return this; }
  void OpenMessage(const std::string& text, const std::string& title, app::Icon icon, app::Buttons buttons,
                   std::function<void(app::Answer)> answered) override;
  void OpenForAll(const std::string& text, const std::string& title, app::Icon icon,
                  std::function<void(app::ForAllAnswer)> answered) override;
  void OpenGoOnOrStop(const std::string& text, const std::string& title,
                      std::function<void(app::ForAllAnswer)> answered) override;
  void OpenInput(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                 std::function<void(std::optional<std::string>)> answered) override;

 private:
  // Opens `box` window-modal and returns to the window's event loop at once;
  // `closed` gets the box's result when it closes.
  void Open(QDialog* box, std::function<void(int result)> closed);

  QPointer<QWidget> owner_;
  QPointer<QDialog> open_;    // the box opened without waiting, while it is open
  QPointer<QDialog> closed_;  // the last one answered, until the next opens
};

}  // namespace orvex::qt

// The window's dialogs: Qt message boxes and input boxes, modal, with the
// buttons labelled in Polish.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/dialogs.h"

namespace orvex::qt {

class QtDialogs final : public app::Dialogs {
 public:
  // Boxes are shown over `owner` (the main window), or over the whole
  // application when there is none.
  explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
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

 private:
  // A Tak/Nie question, with the "for all" check box when `forAll` is true.
  app::ForAllAnswer Ask(const std::string& text, const std::string& title, app::Icon icon, bool forAll);

  QPointer<QWidget> owner_;
};

}  // namespace orvex::qt

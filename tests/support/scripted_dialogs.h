// Dialogs answered from a script: every box shown is recorded (text, title, icon,
// buttons), so a test can assert the exact sequence of boxes.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dialogs.h"

namespace orvex::testing {

struct Box {
  std::string text;
  std::string title;
  app::Icon icon;
  app::Buttons buttons;
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& box) {
  return os << "Box{\"" << box.text << "\", \"" << box.title << "\", icon " << static_cast<int>(box.icon)
            << ", buttons " << static_cast<int>(box.buttons) << "}";
}

class ScriptedDialogs final : public app::Dialogs {
 public:
  // Answers for Yes/No boxes, in order; when they run out, Yes.
  std::deque<app::Answer> answers;
  // Texts given back by input boxes, in order: a text is typed and taken with OK,
  // none (kCancel) is Cancel; when they run out, the default text taken with OK.
  static constexpr std::nullopt_t kCancel = std::nullopt;
  std::deque<std::optional<std::string>> inputs;
  std::vector<Box> shown;
  std::vector<std::string> inputCaptions;
  // Whether "for all" is ticked in the questions that offer it, in order; when they run out, not.
  std::deque<bool> forAll;
  // The places in `shown` of the questions that offered "for all".
  std::vector<std::size_t> offeredForAll;
  // Called with every box as it is shown, to see the window at that moment or
  // to act as a user would while it is open.
  std::function<void(const Box&)> onShown;
  // The answers to the box after a failed copy (Yes: Dalej, No: Przerwij), in
  // order; when they run out, Dalej without "for all". Such a box is recorded
  // with the buttons YesNo.
  std::deque<app::ForAllAnswer> afterFailedCopy;
  // The answers to the box that offers to save the list of cut texts, in
  // order; when they run out, OK. Such a box is recorded with the buttons Ok.
  std::deque<app::Answer> offerToSave;
  std::vector<std::size_t> offeredSave;  // their places in `shown`
  // The paths the save dialog gives back, in order (none: Cancel); when they run out, Cancel.
  std::deque<std::optional<std::string>> savePaths;
  std::vector<std::string> suggestedNames;  // the names the save dialog was opened with

  app::Answer OfferToSave(const std::string& text, const std::string& title) override {
    offeredSave.push_back(shown.size());
    shown.push_back({text, title, app::Icon::Information, app::Buttons::Ok});
    if (onShown) onShown(shown.back());
    if (offerToSave.empty()) return app::Answer::Ok;
    const app::Answer answer = offerToSave.front();
    offerToSave.pop_front();
    return answer;
  }

  std::optional<std::string> SavePath(const std::string&, const std::string& suggestedName, const std::string&,
                                      const std::string&) override {
    suggestedNames.push_back(suggestedName);
    if (savePaths.empty()) return std::nullopt;
    std::optional<std::string> path = savePaths.front();
    savePaths.pop_front();
    return path;
  }

  app::ForAllAnswer AskGoOnOrStop(const std::string& text, const std::string& title) override {
    offeredForAll.push_back(shown.size());
    shown.push_back({text, title, app::Icon::Warning, app::Buttons::YesNo});
    if (onShown) onShown(shown.back());
    if (afterFailedCopy.empty()) return {app::Answer::Yes, false};
    const app::ForAllAnswer answer = afterFailedCopy.front();
    afterFailedCopy.pop_front();
    return answer;
  }

  app::ForAllAnswer AskForAll(const std::string& text, const std::string& title, app::Icon icon) override {
    offeredForAll.push_back(shown.size());
    const app::Answer answer = Message(text, title, icon, app::Buttons::YesNo);
    const bool ticked = !forAll.empty() && forAll.front();
    if (!forAll.empty()) forAll.pop_front();
    return {answer, ticked};
  }

  app::Answer Message(const std::string& text, const std::string& title, app::Icon icon,
                      app::Buttons buttons) override {
    shown.push_back({text, title, icon, buttons});
    if (onShown) onShown(shown.back());
    if (buttons == app::Buttons::Ok) return app::Answer::Ok;
    if (answers.empty()) return app::Answer::Yes;
    const app::Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::optional<std::string> InputOrCancel(const std::string& caption, const std::string&,
                                           const std::string& defaultText) override {
    inputCaptions.push_back(caption);
    if (inputs.empty()) return defaultText;
    std::optional<std::string> text = inputs.front();
    inputs.pop_front();
    return text;
  }
};

}  // namespace orvex::testing

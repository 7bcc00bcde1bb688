/*
 * Turns blocking questions into boxes that answer through a callback. A question passes an opening
 * step to Ask, which hands it to the window through WindowCalls::Await and blocks until the
 * callback has stored the reply and reported done, or the window has gone. The boxes come from the
 * window's own AskingWindow or, where it has none, from an adapter over its blocking dialogs, so
 * the questions follow one path in both cases.
 */
#include "app/questions_beside.h"

#include <utility>

namespace orvex::app {
namespace {

// Boxes that answer before they return (the tests' scripted boxes): each answer
// is handed on at once.
class AnsweredAtOnce final : public AskingWindow {
 public:
  explicit AnsweredAtOnce(Dialogs& boxes) : boxes_(boxes) {}
  void OpenMessage(const std::string& text, const std::string& title, Icon icon, Buttons buttons,
                   std::function<void(Answer)> answered) override {
    // The callback runs before this call returns, so the wait in Ask can be ended from inside its
    // own opening step.
    answered(boxes_.Message(text, title, icon, buttons));
  }
  void OpenForAll(const std::string& text, const std::string& title, Icon icon,
                  std::function<void(ForAllAnswer)> answered) override {
    answered(boxes_.AskForAll(text, title, icon));
  }
  void OpenGoOnOrStop(const std::string& text, const std::string& title,
                      std::function<void(ForAllAnswer)> answered) override {
    answered(boxes_.AskGoOnOrStop(text, title));
  }
  void OpenInput(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                 std::function<void(std::optional<std::string>)> answered) override {
    answered(boxes_.InputOrCancel(caption, prompt, defaultText));
  }

 private:
  Dialogs& boxes_;
};

// A null Asking() selects the adapter, which the caller's pointer then owns; the returned
// reference is good only as long as that owner.
AskingWindow& Opener(Dialogs& window, std::unique_ptr<AskingWindow>& answeredAtOnce) {
  if (AskingWindow* asking = window.Asking()) return *asking;
  answeredAtOnce = std::make_unique<AnsweredAtOnce>(window);
  return *answeredAtOnce;
}

}  // namespace

// Opener fills answeredAtOnce_ while window_ is being initialised, so answeredAtOnce_ must stay
// declared before window_: in the other order its own initialisation would come later and lose the
// adapter.
QuestionsBeside::QuestionsBeside(Dialogs& window, WindowCalls& calls, std::function<bool()> stopTaken)
    : window_(Opener(window, answeredAtOnce_)), calls_(calls), stopTaken_(std::move(stopTaken)) {}

QuestionsBeside::~QuestionsBeside() = default;

template <typename Reply>
Reply QuestionsBeside::Ask(Reply unanswered, std::function<void(std::function<void(Reply)>)> open) {
  // The answer's own place: a box still open when the window gave up may answer after this call has returned.
  auto reply = std::make_shared<Reply>(unanswered);
  const bool answered = calls_.Await([reply, open = std::move(open)](std::function<void()> done) {
    open([reply, done = std::move(done)](Reply given) {
      *reply = std::move(given);
      // Reported only after the reply is stored, because the waiting thread reads it as soon as
      // the wait ends.
      done();
    });
  });
  // Without an answer the shared reply is left unread, since a late box may still be writing to
  // it.
  return answered ? *reply : unanswered;
}

Answer QuestionsBeside::Message(const std::string& text, const std::string& title, Icon icon, Buttons buttons) {
  // A message with OK alone is shown also after a stop (the stopped batch's report).
  const Answer unanswered = buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  return Ask<Answer>(unanswered, [&, unanswered](std::function<void(Answer)> answered) {
    // Tested when the box is about to open, not when the batch asks, so a stop taken in between
    // still counts.
    if (buttons == Buttons::YesNo && stopTaken_()) return answered(unanswered);
    window_.OpenMessage(text, title, icon, buttons, std::move(answered));
  });
}

ForAllAnswer QuestionsBeside::AskForAll(const std::string& text, const std::string& title, Icon icon) {
  return Ask<ForAllAnswer>({Answer::No, false}, [&](std::function<void(ForAllAnswer)> answered) {
    if (stopTaken_()) return answered({Answer::No, false});
    window_.OpenForAll(text, title, icon, std::move(answered));
  });
}

ForAllAnswer QuestionsBeside::AskGoOnOrStop(const std::string& text, const std::string& title) {
  return Ask<ForAllAnswer>({Answer::No, false}, [&](std::function<void(ForAllAnswer)> answered) {
    if (stopTaken_()) return answered({Answer::No, false});
    window_.OpenGoOnOrStop(text, title, std::move(answered));
  });
}

std::optional<std::string> QuestionsBeside::InputOrCancel(const std::string& caption, const std::string& prompt,
                                                          const std::string& defaultText) {
  // If the window goes first the result is nullopt, as for a cancelled input, and not the default
  // text.
  return Ask<std::optional<std::string>>(std::nullopt, [&](std::function<void(std::optional<std::string>)> answered) {
    window_.OpenInput(caption, prompt, defaultText, std::move(answered));
  });
}

}  // namespace orvex::app

// Where the boxes of a batch stand on the screen, the same in both windows: a
// question opens centred over the main window, and the progress box stands
// clear of it, both inside the screen's work area (without task bars). Every
// rectangle is a window's whole outline, its frame and title bar included, as
// the window system reports it once the box exists.
#pragma once

namespace orvex::app {

// A window's rectangle on the screen, in pixels.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

bool Overlap(const ScreenRect& a, const ScreenRect& b);

// `box` moved as little as it takes to lie inside `area`; a box larger than
// the area keeps its top left corner in it.
ScreenRect InsideArea(const ScreenRect& box, const ScreenRect& area);

// `box` (its size) centred over `window`, inside `area`: where a box of the
// window and the progress box open.
ScreenRect CentredOver(const ScreenRect& box, const ScreenRect& window, const ScreenRect& area);

// The places of a question and of the shown progress box while the question is open.
struct QuestionPlaces {
  ScreenRect question;
  ScreenRect progress;
};

// The question (its size) centred over `window` inside `area`; the progress
// box stays where it stands when that leaves the question clear, and is
// otherwise moved aside, as little as it takes, above, below, right or left of
// the question, inside the area. Only a screen too small for both leaves them
// overlapping, the progress box then where it covers the least of the question.
QuestionPlaces PlaceQuestion(const ScreenRect& question, const ScreenRect& progress, const ScreenRect& window,
                             const ScreenRect& area);

}  // namespace orvex::app

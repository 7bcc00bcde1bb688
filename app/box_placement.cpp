/*
 * Works out box positions by integer arithmetic on rectangles alone. CentredOver and PlaceQuestion
 * pass each position they compute through InsideArea, so the clamping rule stands in one place.
 * PlaceQuestion fixes the question first, then fits the progress box around it by the areas
 * OverlapArea gives.
 */
#include "app/box_placement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace orvex::app {
namespace {

// Between a box and its neighbour, so that their frames do not touch.
constexpr int kGap = 8;

long long OverlapArea(const ScreenRect& a, const ScreenRect& b) {
  const long long width = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  // Rectangles that lie apart give a negative side, and two negative sides would multiply to a
  // positive area, so each is tested. Edges that only touch give 0.
  const long long height = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

bool Overlap(const ScreenRect& a, const ScreenRect& b) { return OverlapArea(a, b) > 0; }

ScreenRect InsideArea(const ScreenRect& box, const ScreenRect& area) {
  ScreenRect inside = box;
  // The max comes last so that the left edge wins: in an area from 0 to 1920, a box 400 wide at
  // 1700 moves to 1520, and one 2000 wide ends at 0, not -80.
  inside.left = std::max(area.left, std::min(box.left, area.left + area.width - box.width));
  inside.top = std::max(area.top, std::min(box.top, area.top + area.height - box.height));
  return inside;
}

ScreenRect CentredOver(const ScreenRect& box, const ScreenRect& window, const ScreenRect& area) {
  return InsideArea({window.left + (window.width - box.width) / 2, window.top + (window.height - box.height) / 2,
                     box.width, box.height},
                    area);
}

QuestionPlaces PlaceQuestion(const ScreenRect& question, const ScreenRect& progress, const ScreenRect& window,
                             const ScreenRect& area) {
  QuestionPlaces places{CentredOver(question, window, area), InsideArea(progress, area)};
  const ScreenRect& q = places.question;
  if (!Overlap(q, places.progress)) return places;
  // The four places beside the question, each kept inside the area; the one
  // that leaves the question clear and moves the box least wins.
  const ScreenRect& p = places.progress;
  const ScreenRect beside[] = {
      {p.left, q.top - kGap - p.height, p.width, p.height},
      {p.left, q.top + q.height + kGap, p.width, p.height},
      {q.left + q.width + kGap, p.top, p.width, p.height},
      {q.left - kGap - p.width, p.top, p.width, p.height},
  };
  ScreenRect best = p;
  long long bestOverlap = OverlapArea(q, p);
  long long bestMove = 0;
  for (const ScreenRect& candidate : beside) {
    // Measured after clamping, which can push a place back onto the question.
    const ScreenRect inside = InsideArea(candidate, area);
    const long long overlap = OverlapArea(q, inside);
    const long long move = std::llabs(static_cast<long long>(inside.left) - p.left) +
                           std::llabs(static_cast<long long>(inside.top) - p.top);
    // Less overlap wins over a shorter move; a full tie keeps the earlier place.
    if (overlap < bestOverlap || (overlap == bestOverlap && move < bestMove)) {
      best = inside;
      bestOverlap = overlap;
      bestMove = move;
    }
  }
  places.progress = best;
  return places;
}

}  // namespace orvex::app

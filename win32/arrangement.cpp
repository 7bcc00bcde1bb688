#include "win32/arrangement.h"

#include <algorithm>
#include <cstdint>

namespace orvex::win32 {

using namespace app::layout;

namespace {

// `pixels` at 96 dpi in pixels of a screen of `dpi`, rounded to the nearest as the system rounds.
int Scaled(int pixels, int dpi) {
  const std::int64_t product = std::int64_t{pixels} * dpi;
  return static_cast<int>(product >= 0 ? (product + 48) / 96 : (product - 48) / 96);
}

}  // namespace

Arrangement Arrange(Size client, int leftWidth, int sourceWidth, int dpi) {
  const auto S = [dpi](int pixels) { return Scaled(pixels, dpi); };
  const int w = client.width, h = client.height;
  Arrangement at;
  const auto place = [&](std::string_view name, Rect rect) { at.controls[IndexOf(name)] = rect; };

  const int left =
      std::clamp(S(leftWidth), S(kMinLeftWidth), std::max(S(kMinLeftWidth), w - S(kSplitterWidth + kMinRightWidth)));
  at.spl1 = {left, 0, S(kSplitterWidth), h};

  // pnl_2: the step 1 label, the tree, and step 2 at the bottom.
  const int bottom = h - S(kConfirmHeight);
  place("lbl_1", {S(6), S(6), left - S(12), S(15)});
  place("tv_1", {0, S(kTreeHeadingHeight), left, bottom - S(kTreeHeadingHeight)});
  place("lbl_2", {S(6), bottom + S(5), left - S(12), S(15)});
  const Size ok = ControlNamed("btn_1").size;
  place("btn_1", {S(6), bottom + S(23), S(ok.width), S(ok.height)});
  place("lbl_Dir", {S(6), bottom + S(54), left - S(12), S(16)});

  // pnl_1: steps 3a and 3b, the two sides with their panes, and the action area.
  const int x = left + S(kSplitterWidth), rw = w - x;
  at.rightWidth = rw;
  const Size step = ControlNamed("btn_2").size;
  at.step3a = {x, 0, rw, S(kStep3aHeight)};
  // Each step's label over its button, down to the button's top.
  place("Label1", {x + S(5), S(2), rw - S(10), S(kStep3aHeight - step.height - 5)});
  place("btn_2", {x + S(kStepButtonLeft), S(kStep3aHeight - step.height - 3), S(step.width), S(step.height)});
  at.step3b = {x, S(kStep3aHeight), rw, S(kStep3bHeight)};
  place("Label2", {x + S(5), S(kStep3aHeight + 2), rw - S(10), S(kStep3bHeight - step.height - 5)});
  place("btn_33",
        {x + S(kStepButtonLeft), S(kStep3aHeight + kStep3bHeight - step.height - 3), S(step.width), S(step.height)});

  const int top = S(kStep3aHeight + kStep3bHeight), actions = h - S(kActionAreaHeight);
  const int side =
      std::clamp(S(sourceWidth), S(kMinSideWidth), std::max(S(kMinSideWidth), rw - S(kSplitterWidth + kMinSideWidth)));
  const Size folderButton = ControlNamed("btn_3").size;
  const int paneTop = top + S(21 + folderButton.height + 1), paneHeight = std::max(0, actions - paneTop);
  place("lbl_FilesIn", {x + S(4), top + S(4), side - S(8), S(16)});
  place("btn_3", {x, top + S(21), S(folderButton.width), S(folderButton.height)});
  place("lv_1", {x, paneTop, side, paneHeight});
  at.spl2 = {x + side, top, S(kSplitterWidth), actions - top};
  const int tx = x + side + S(kSplitterWidth), tw = w - tx;
  place("lbl_FilesOUT", {tx + S(4), top + S(4), tw - S(8), S(16)});
  place("btn_4", {tx, top + S(21), S(folderButton.width), S(folderButton.height)});
  place("lv_2", {tx, paneTop, tw, paneHeight});

  at.actionHeading = {x, actions, rw, S(kActionHeadingHeight)};
  place("lbl_3", {x + S(6), actions + S(5), rw - S(12), S(16)});
  for (const ActionPlace& action : kActionGrid) {
    // Scaled by its edges, so that neighbours meet without a gap or an overlap.
    const Rect in = ActionButtonRect(action);
    const int from = S(in.x), down = S(in.y);
    place(action.button, {x + from, actions + down, S(in.x + in.width) - from, S(in.y + in.height) - down});
  }
  return at;
}

}  // namespace orvex::win32

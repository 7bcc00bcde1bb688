// The Win32 window's arrangement for a client size: the numbers it places its
// controls by, checked at the size the window was drawn for, scaled for other
// screens and at its smallest. Plain logic, run with the core tests everywhere.
#include "win32/arrangement.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orvex::win32 {
namespace {

using namespace app::layout;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Every control in the client area, none over another.
void ExpectTiled(const Arrangement& at, Size client) {
  const Rect whole{0, 0, client.width, client.height};
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    SCOPED_TRACE(kControls[i].name);
    EXPECT_TRUE(Inside(at.controls[i], whole));
    EXPECT_GT(at.controls[i].width, 0);
    EXPECT_GT(at.controls[i].height, 0);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(at.controls[i], at.controls[j])) << kControls[j].name;
  }
}

TEST(Arrangement, AtTheDrawnSizeEveryControlStandsWhereTheLayoutSays) {
  const int sourceWidth = (kClient.width - kLeftPartWidth - kSplitterWidth) / 2;
  const Arrangement at = Arrange(kClient, kLeftPartWidth, sourceWidth, 96);
  ExpectTiled(at, kClient);
  EXPECT_EQ(at.spl1, (Rect{353, 0, 8, 627}));
  const int right = 353 + 8;
  EXPECT_EQ(at.rightWidth, 806 - right);
  EXPECT_EQ(at.step3a, (Rect{right, 0, at.rightWidth, 55}));
  EXPECT_EQ(at.step3b, (Rect{right, 55, at.rightWidth, 56}));
  EXPECT_EQ(at.actionHeading, (Rect{right, 627 - 171, at.rightWidth, 25}));
  // The step buttons 176 pixels into their panels, at their sizes.
  EXPECT_EQ(at.Of("btn_2").x, right + 176);
  EXPECT_EQ(at.Of("btn_33").x, right + 176);
  EXPECT_TRUE(Inside(at.Of("btn_2"), at.step3a));
  EXPECT_TRUE(Inside(at.Of("btn_33"), at.step3b));
  EXPECT_TRUE(Inside(at.Of("Label1"), at.step3a));
  EXPECT_TRUE(Inside(at.Of("Label2"), at.step3b));
  // Step 2 in the strip of 83 at the bottom of the left part, the tree above it.
  EXPECT_EQ(at.Of("tv_1"), (Rect{0, 25, 353, 627 - 83 - 25}));
  EXPECT_GE(at.Of("btn_1").y, 627 - 83);
  // The source side is the given width, the target side the rest past spl2.
  EXPECT_EQ(at.Of("lv_1").width, sourceWidth);
  EXPECT_EQ(at.spl2.x, right + sourceWidth);
  EXPECT_EQ(at.Of("lv_2").x + at.Of("lv_2").width, 806);
  EXPECT_EQ(at.Of("lv_1").y + at.Of("lv_1").height, 627 - 171);
  // The action grid: the columns at 1 and 177, the rows at 25, 50, 75 and 100 in pnl_8.
  const std::vector<std::pair<const char*, Rect>> grid = {
      {"btn_Copy", {1, 25, 176, 25}},      {"btn_Generator", {177, 25, 176, 25}}, {"btn_Adresy", {1, 50, 176, 25}},
      {"btn_Magazyn", {177, 50, 176, 25}}, {"btn_Sprzedaz", {1, 75, 176, 25}},    {"btn_Zakupy", {177, 75, 176, 25}},
      {"btn_PZ", {1, 100, 176, 25}},       {"btn_Wyroby", {177, 100, 176, 25}},
  };
  for (const auto& [name, place] : grid)
    EXPECT_EQ(at.Of(name), (Rect{right + place.x, 627 - 171 + place.y, place.width, place.height})) << name;
  // Every control of a fixed size has it.
  for (const Control& control : kControls) {
    if (control.size.width == 0) continue;
    EXPECT_EQ(at.Of(control.name).width, control.size.width) << control.name;
    EXPECT_EQ(at.Of(control.name).height, control.size.height) << control.name;
  }
}

TEST(Arrangement, ScalesWithTheScreensDotsPerInch) {
  const Size client{806 * 3 / 2, 627 * 3 / 2};
  const Arrangement at = Arrange(client, kLeftPartWidth, 222, 144);
  ExpectTiled(at, client);
  EXPECT_EQ(at.spl1, (Rect{530, 0, 12, client.height}));  // 353 * 1.5, rounded
  EXPECT_EQ(at.Of("btn_1").width, 194);                   // 129 * 1.5, rounded
  EXPECT_EQ(at.Of("btn_Wyroby"), (Rect{542 + 266, client.height - 257 + 150, 264, 38}));
}

TEST(Arrangement, AtItsSmallestAndWithSplittersDraggedFarEveryControlStaysWhole) {
  const Size smallest{kMinLeftWidth + kSplitterWidth + kMinRightWidth, kMinClientHeight};
  for (const auto& [left, source] : std::vector<std::pair<int, int>>{{0, 0}, {5000, 5000}, {353, 0}, {140, 9000}}) {
    SCOPED_TRACE(testing::Message() << "left " << left << ", source " << source);
    const Arrangement at = Arrange(smallest, left, source, 96);
    ExpectTiled(at, smallest);
    EXPECT_EQ(at.spl1.x, kMinLeftWidth);
    EXPECT_GE(at.Of("lv_1").width, kMinSideWidth);
    EXPECT_GE(at.Of("lv_2").width, kMinSideWidth);
  }
}

}  // namespace
}  // namespace orvex::win32

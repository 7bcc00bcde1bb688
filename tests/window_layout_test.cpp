// The window's layout table apart from any window: the checks of its tables,
// where the window opens in a work area, and the shortening of long paths in
// the folder labels.
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kinds.h"
#include "fs/file_layer.h"

namespace orvex::app::layout {
namespace {

// The work area of a 1920 x 1040 screen and smaller ones, a frame of 8 pixels at
// the sides and the bottom and 32 at the top: the client area where the window opens.
TEST(FittedClient, KeepsTheWindowInsideTheWorkAreaNeverBelowItsMinimum) {
  const Margins frame{8, 32, 8, 8};
  const Size wanted{806, 627}, minimum{540, 400};
  EXPECT_EQ(FittedClient({0, 0, 1920, 1040}, wanted, minimum, frame), (Rect{557, 218, 806, 627}));    // centred
  EXPECT_EQ(FittedClient({0, 0, 800, 570}, wanted, minimum, frame), (Rect{8, 32, 784, 530}));         // a task bar
  EXPECT_EQ(FittedClient({1920, 0, 1024, 738}, wanted, minimum, frame), (Rect{2029, 67, 806, 627}));  // a second screen
  EXPECT_EQ(FittedClient({0, 0, 480, 360}, wanted, minimum, frame),
            (Rect{8, 32, 540, 400}));                                           // too small: from the top left
  EXPECT_EQ(FittedClient({}, wanted, minimum, frame), (Rect{0, 0, 806, 627}));  // no screen known
}

TEST(WindowLayout, ActionGridNamesTheButtonsAndCaptionsOfItsKinds) {
  for (const ActionPlace& place : kActionGrid) {
    const KindInfo& kind = *FindKind(place.kind);
    EXPECT_STREQ(place.button, kind.button);
    EXPECT_STREQ(ControlNamed(place.button).text, kind.caption);
  }
  EXPECT_EQ(std::vector<std::string>(kTabOrder.begin(), kTabOrder.end()),
            (std::vector<std::string>{"tv_1", "btn_1", "btn_2", "btn_33", "btn_3", "btn_4", "lv_1", "lv_2", "btn_Copy",
                                      "btn_Generator", "btn_Adresy", "btn_Magazyn", "btn_Sprzedaz", "btn_Zakupy",
                                      "btn_PZ", "btn_Wyroby"}));
}

// The size column of both windows: Explorer's kilobytes, rounded up, with the
// Polish thousands separator (a no-break space); the exact bytes for the tooltip.
TEST(SizeColumn, ShowsKilobytesAsExplorerAndTheExactBytesInTheTooltip) {
  EXPECT_EQ(messages::SizeInKilobytes(0), "0 KB");
  EXPECT_EQ(messages::SizeInKilobytes(1), "1 KB");
  EXPECT_EQ(messages::SizeInKilobytes(1024), "1 KB");
  EXPECT_EQ(messages::SizeInKilobytes(1025), "2 KB");
  EXPECT_EQ(messages::SizeInKilobytes(1234 * 1024), "1\u00A0234 KB");
  EXPECT_EQ(messages::SizeInKilobytes(std::int64_t{1} << 40), "1\u00A0073\u00A0741\u00A0824 KB");
  EXPECT_EQ(messages::SizeInBytes(1), "1 bajt");
  EXPECT_EQ(messages::SizeInBytes(3), "3 bajty");
  EXPECT_EQ(messages::SizeInBytes(1234567), "1\u00A0234\u00A0567 bajtów");
  EXPECT_EQ(messages::SizeInBytes(22), "22 bajty");
  EXPECT_EQ(messages::SizeInBytes(12), "12 bajtów");
}

// A path as the platform writes it, from one written with slashes.
std::string Native(std::string path) {
  for (char& c : path)
    if (c == '/') c = fs::kSeparator;
  return path;
}

TEST(ShortenedPath, KeepsTheLastFolderWholeAndAsMuchOfTheStartAsFits) {
  // One unit of width for each character; "…" is one character.
  const auto measure = [](const std::string& text) {
    int characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return characters;
  };
  const struct {
    const char* path;
    int width;
    const char* shown;
  } cases[] = {
      {"/home/anna/Dokumenty/ORVEX/DANE.210", 40, "/home/anna/Dokumenty/ORVEX/DANE.210"},  // fits
      {"/home/anna/Dokumenty/ORVEX/DANE.210", 35, "/home/anna/Dokumenty/ORVEX/DANE.210"},  // just fits
      {"/home/anna/Dokumenty/ORVEX/DANE.210", 34, "/home/anna/Dokumenty/ORV…/DANE.210"},
      {"/home/anna/Dokumenty/ORVEX/DANE.210", 20, "/home/anna…/DANE.210"},
      {"/home/anna/Dokumenty/ORVEX/DANE.210", 10, "…/DANE.210"},                 // only the last folder
      {"/home/anna/Dokumenty/ORVEX/DANE.210", 4, "…/DANE.210"},                  // the label cuts the rest
      {"/home/anna/Dokumenty/ORVEX/DANE.210/", 20, "/home/ann…/DANE.210/"},      // a separator at the end
      {"/home/żółw/ŁÓDŹ/DANE", 14, "/home/żó…/DANE"},                            // whole letters of two bytes
      {"/DANE.ORVEX.BARDZO.DŁUGA.NAZWA", 10, "/DANE.ORVEX.BARDZO.DŁUGA.NAZWA"},  // nothing before the last folder
      {"<<nie wybrano katalogu>>", 10, "<<nie wybrano katalogu>>"},              // no path at all
  };
  for (const auto& each : cases)
    EXPECT_EQ(ShortenedPath(Native(each.path), each.width, measure), Native(each.shown))
        << each.path << " in " << each.width;
}

}  // namespace
}  // namespace orvex::app::layout

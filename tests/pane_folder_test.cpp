// A pane's folder read beside the window's thread: a folder that does not
// answer holds neither the window's thread nor the pane's rows, says so on the
// pane's label once it is late, and its answer is taken on the window's thread
// unless another root was asked for first; a reading that breaks off midway
// changes no row and says so. The window's thread is the test's own, which runs
// what the readings post to it; the folder that hangs is a reading held until
// the test lets it go.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/messages.h"
#include "app/pane_folder.h"
#include "fs/io_error.h"
#include "tests/support/held_folders.h"
#include "tests/support/queued_window.h"
#include "tests/support/temp_folder.h"

namespace orvex::app {
namespace {

using testing::HeldFolders;
using testing::QueuedWindow;
using testing::ReaderOf;
using testing::TempFolder;
using testing::WriteBytes;

class CountingView final : public PaneView {
 public:
  int shownFromStart = 0;
  int readingsChanged = 0;
  void ShowFromStart() override { ++shownFromStart; }
  void SetColumnWidth(int, int) override {}
  void ReadingChanged() override { ++readingsChanged; }
};

std::vector<std::string> Names(const PaneListing& listing) {
  std::vector<std::string> names;
  for (int row = 0; row < listing.RowCount(); ++row) names.push_back(listing.Entry(row).name);
  return names;
}

class PaneFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A.DAT", "B.DAT"}) WriteBytes(first / name, {1});
    WriteBytes(second / "C.DAT", {2, 2});
  }
  // A pane whose late readings count as unavailable at once (`late`), or only after an hour.
  std::unique_ptr<PaneFolder> Pane(std::chrono::milliseconds late) {
    auto pane = std::make_unique<PaneFolder>(view, window, PaneListing::DefaultTypeOf, std::function<void()>{},
                                             ReaderOf(folders), late);
    pane->SetRoot(first.path());
    Settle(*pane);
    return pane;
  }
  // Runs what the readings post until none is on its way (at once for one that answered in time).
  void Settle(PaneFolder& pane) {
    window.RunUntil([&] { return !pane.Reading(); });
  }

  TempFolder first, second;
  QueuedWindow window;
  CountingView view;
  std::shared_ptr<HeldFolders> folders = std::make_shared<HeldFolders>();
};

TEST_F(PaneFolderTest, AFolderThatDoesNotAnswerHoldsNeitherTheWindowNorTheRowsAndSaysSoOnceLate) {
  const auto pane = Pane(std::chrono::milliseconds(0));
  ASSERT_EQ(Names(pane->Listing()), (std::vector<std::string>{"A.DAT", "B.DAT"}));
  pane->Listing().Select(1, true);

  folders->Hold(second.path());
  std::optional<RootAnswer> answer;
  // Returns while the folder has not answered: the window's thread goes on.
  pane->SetRoot(second.path(), [&](const RootAnswer& given) { answer = given; });
  EXPECT_FALSE(answer);
  EXPECT_TRUE(pane->Reading());
  EXPECT_EQ(pane->Listing().Root(), first.path());
  EXPECT_EQ(Names(pane->Listing()), (std::vector<std::string>{"A.DAT", "B.DAT"}));
  EXPECT_TRUE(pane->Listing().RowSelected(1));

  // Late: the label names the folder asked for as unavailable.
  window.RunUntil([&] { return view.readingsChanged > 1; });
  EXPECT_EQ(pane->FollowLabel(), second.path() + messages::kFolderUnavailable);

  // Its answer comes to the window's thread: the new folder, with nothing selected.
  folders->Release(second.path());
  window.RunUntil([&] { return answer.has_value(); });
  EXPECT_TRUE(answer->Taken());
  EXPECT_EQ(answer->change, RootChange::NewFolder);
  EXPECT_EQ(pane->Listing().Root(), second.path());
  EXPECT_EQ(Names(pane->Listing()), (std::vector<std::string>{"C.DAT"}));
  EXPECT_FALSE(pane->Listing().RowSelected(0));
  EXPECT_EQ(view.shownFromStart, 2);
  EXPECT_EQ(pane->FollowLabel(), second.path());  // the path again
  EXPECT_EQ(pane->FollowLabel(), std::nullopt);
  // Every reading ran beside the window's thread.
  for (const std::thread::id reader : folders->readers) EXPECT_NE(reader, std::this_thread::get_id());
}

TEST_F(PaneFolderTest, TheAnswerOfARootThatAnotherReplacedIsDropped) {
  const auto pane = Pane(std::chrono::hours(1));
  const std::string third = first / "TRZECI";
  std::filesystem::create_directory(third);

  folders->Hold(second.path());
  bool secondAnswered = false;
  pane->SetRoot(second.path(), [&](const RootAnswer&) { secondAnswered = true; });
  folders->Release(second.path());
  window.WaitForPost();  // the late answer waits on the window's thread
  // Meanwhile the user moved on to another folder, which answers at once.
  pane->SetRoot(third);
  Settle(*pane);
  window.RunPosted();
  EXPECT_FALSE(secondAnswered);
  EXPECT_EQ(pane->Listing().Root(), third);
  EXPECT_EQ(pane->Listing().RowCount(), 0);
}

TEST_F(PaneFolderTest, AReadingThatBreaksOffMidwayChangesNoRowAndSaysSo) {
  const auto pane = Pane(std::chrono::hours(1));
  pane->Listing().Select(0, true);
  folders->BreakOff(first.path());
  folders->BreakOff(second.path());
  const std::string error = fs::WithFullStop(fs::IoErrorText(1117));

  std::string said;
  pane->ReadAgain([&](const std::string& text) { said = text; });
  Settle(*pane);
  EXPECT_EQ(said, messages::ListingBrokeOff(first.path(), error));
  EXPECT_EQ(Names(pane->Listing()), (std::vector<std::string>{"A.DAT", "B.DAT"}));
  EXPECT_TRUE(pane->Listing().RowSelected(0));

  std::optional<RootAnswer> answer;
  pane->SetRoot(second.path(), [&](const RootAnswer& given) { answer = given; });
  Settle(*pane);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->refusal, messages::ListingBrokeOff(second.path(), error));
  EXPECT_FALSE(answer->missing);
  EXPECT_EQ(pane->Listing().Root(), first.path());
  EXPECT_EQ(Names(pane->Listing()), (std::vector<std::string>{"A.DAT", "B.DAT"}));
}

}  // namespace
}  // namespace orvex::app

#include "app/pane_folder.h"

#include <cstddef>
#include <utility>

#include "app/messages.h"
#include "app/window_layout.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"

namespace orvex::app {

void ApplyChanges(PaneListing& listing, const fs::FolderChanges& changes, FolderRead& read) {
  if (changes.lost || changes.ended) {
    listing.TakeListing(read);
  } else {
    listing.TakeEntries(std::move(read.entries));
  }
  if (changes.ended) listing.SetWatched(false);
}

PaneFolder::PaneFolder(PaneView& view, WindowThread& window, PaneListing::TypeNamer typeOf, std::function<void()> wake,
                       FolderReader read, std::chrono::milliseconds unavailableAfter)
    : view_(view),
      listing_(std::move(typeOf)),
      wake_(std::move(wake)),
      reads_(window, std::move(read), unavailableAfter) {}

PaneFolder::~PaneFolder() { StopBeside(std::move(watch_)); }

void PaneFolder::Start(Asked what, FolderAsk ask, const std::string& root, FolderReads::Arrived arrived,
                       std::chrono::milliseconds wait) {
  ask.wake = wake_;
  asked_ = what;
  readingRoot_ = root;
  // A reading late before this one is no longer awaited: this one is late only once its own time is up.
  if (std::exchange(slow_, false)) view_.ReadingChanged();
  reads_.Start(
      std::move(ask), std::move(arrived),
      [this] {
        slow_ = true;
        view_.ReadingChanged();
      },
      wait);
}

void PaneFolder::AfterAnswer(bool changed) {
  if (std::exchange(slow_, false)) changed = true;
  if (changed) view_.ReadingChanged();
  if (std::exchange(changesWaiting_, false)) FollowChanges();
  if (std::exchange(readAgainWanted_, false)) ReadAgain();
}

void PaneFolder::TakeWatch(std::unique_ptr<fs::FolderWatch> watch) {
  // The view lets go of the old watch's descriptor before the watch ends.
  std::unique_ptr<fs::FolderWatch> old = std::exchange(watch_, std::move(watch));
  listing_.SetWatched(watch_ != nullptr);
  view_.WatchChanged();
  StopBeside(std::move(old));
}

void PaneFolder::SetRoot(const std::string& typed, Answered answered) {
  const PaneListing::RootAsk asked = listing_.AskRoot(typed);
  Start(Asked::Root, asked.ask, asked.root, [this, asked, answered = std::move(answered)](FolderRead& read) {
    RootAnswer answer;
    view_.Change([&] {
      try {
        answer.change = listing_.TakeRoot(asked, read);
      } catch (const PaneRootError& error) {
        answer.refusal = error.what();
      }
    });
    answer.missing = !read.there;
    if (answer.Taken()) there_ = read.there;
    if (answer.change == RootChange::NewFolder) {
      TakeWatch(std::move(read.watch));
      view_.ShowFromStart();
      for (int column = 0; column < kPaneColumnCount; ++column)
        view_.SetColumnWidth(column, layout::kPaneColumns[static_cast<std::size_t>(column)].proposedWidth);
    }
    if (answered) answered(answer);
    AfterAnswer(true);
  });
}

void PaneFolder::FollowChanges() {
  if (!watch_) return;
  if (Reading()) {
    changesWaiting_ = true;  // taken once the reading has answered
    return;
  }
  fs::FolderChanges changes = watch_->Take();
  FolderAsk ask{listing_.Folder()};
  if (!changes.lost && !changes.ended) ask.names = changes.names;
  Start(Asked::Changes, std::move(ask), listing_.Root(),
        [this, changes = std::move(changes)](FolderRead& read) mutable {
          const bool wasThere = std::exchange(there_, read.there);
          if (!changes.ended && listing_.Watched() && !read.there) {
            TakeWatch(nullptr);
            changes.ended = true;
          }
          view_.Change([&] { ApplyChanges(listing_, changes, read); });
          AfterAnswer(wasThere != there_);
        });
}

void PaneFolder::ReadAgain(std::function<void(const std::string& text)> brokeOff) {
  // A reading of the whole folder on its way is not started again (a folder
  // that hangs would hold one more thread each time): the folder is read again
  // once it has answered. A check or a bunch of changes gives way to the reading.
  if (Reading() && (asked_ == Asked::Root || asked_ == Asked::Again)) {
    readAgainWanted_ = true;
    return;
  }
  FolderAsk ask{listing_.Folder()};
  // The watch first, then the reading: no change between the two is missed.
  if (!listing_.Watched()) ask.watch = FolderAsk::Watch::Start;
  Start(Asked::Again, std::move(ask), listing_.Root(), [this, brokeOff = std::move(brokeOff)](FolderRead& read) {
    const bool wasThere = std::exchange(there_, read.there);
    // A folder gone from its path: its watch follows nothing there any more.
    if (read.watchTried || (listing_.Watched() && !read.there)) TakeWatch(std::move(read.watch));
    bool whole = true;
    view_.Change([&] { whole = listing_.TakeListing(read); });
    AfterAnswer(wasThere != there_);
    if (!whole && brokeOff)
      brokeOff(messages::ListingBrokeOff(listing_.Root(), fs::WithFullStop(fs::IoErrorText(read.failure.code))));
  });
}

void PaneFolder::CheckFolder() {
  if (Reading() || listing_.Folder().empty()) return;
  FolderAsk ask{listing_.Folder()};
  ask.list = false;
  Start(
      Asked::Check, std::move(ask), listing_.Root(),
      [this](FolderRead& read) {
        const bool wasThere = std::exchange(there_, read.there);
        // A folder moved away may leave its watch reporting names alone: the pane
        // empties once the folder is seen gone.
        if (!read.there) {
          if (listing_.Watched()) TakeWatch(nullptr);
          if (listing_.RowCount() > 0) view_.Change([&] { listing_.TakeListing(read); });
        }
        AfterAnswer(wasThere != there_);
      },
      // Asked as the pane's status is drawn: the window's thread does not wait for it.
      std::chrono::milliseconds(0));
}

std::optional<std::string> PaneFolder::FollowLabel() {
  if (slow_) {
    unavailableShown_ = true;
    return readingRoot_ + messages::kFolderUnavailable;
  }
  std::optional<std::string> label = label_.Follow(listing_.Root(), there_);
  if (std::exchange(unavailableShown_, false) && !label) return listing_.Root();
  return label;
}

bool IsSlowSecondClick(const PaneClick& click) {
  return click.row >= 0 && click.onName && click.plain && click.paneHadFocus && click.selectedBefore == 1 &&
         click.rowWasSelected;
}

}  // namespace orvex::app

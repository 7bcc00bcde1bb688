#include "app/pane_folder.h"

#include <cstddef>
#include <utility>

#include "app/window_layout.h"
#include "fs/file_layer.h"

namespace orvex::app {

void ApplyChanges(PaneListing& listing, const fs::FolderChanges& changes) {
  if (changes.lost || changes.ended) {
    listing.ReadAgain();
  } else {
    for (const std::string& name : changes.names) listing.Apply(name);
  }
  if (changes.ended) listing.SetWatched(false);
}

PaneFolder::PaneFolder(PaneView& view, PaneListing::TypeNamer typeOf, std::function<void()> wake)
    : view_(view), listing_(std::move(typeOf)), watch_(std::move(wake)) {}

RootChange PaneFolder::SetRoot(const std::string& typed) {
  const RootChange change = listing_.SetRoot(typed);
  if (change != RootChange::NewFolder) return change;
  listing_.SetWatched(watch_.Start(listing_.Folder()));
  view_.ShowFromStart();
  for (int column = 0; column < kPaneColumnCount; ++column)
    view_.SetColumnWidth(column, layout::kPaneColumns[static_cast<std::size_t>(column)].proposedWidth);
  return change;
}

void PaneFolder::FollowChanges() {
  fs::FolderChanges changes = watch_.Take();
  if (!changes.ended && listing_.Watched() && !fs::FolderExists(listing_.Folder())) {
    watch_.Stop();
    changes.ended = true;
  }
  ApplyChanges(listing_, changes);
}

bool PaneFolder::ReadAgain() {
  const bool there = !listing_.Folder().empty() && fs::FolderExists(listing_.Folder());
  // A folder gone from its path: its watch follows nothing there any more.
  if (listing_.Watched() && !there) {
    watch_.Stop();
    listing_.SetWatched(false);
  }
  // The watch first, then the reading: no change between the two is missed.
  bool started = false;
  if (!listing_.Watched() && there) {
    started = watch_.Start(listing_.Folder());
    listing_.SetWatched(started);
  }
  listing_.ReadAgain();
  return started;
}

bool IsSlowSecondClick(const PaneClick& click) {
  return click.row >= 0 && click.onName && click.plain && click.paneHadFocus && click.selectedBefore == 1 &&
         click.rowWasSelected;
}

}  // namespace orvex::app

// A file pane's folder as both windows follow it: the listing of its root, the
// folder watch that keeps the listing up to date by name, what a pane shows of a
// folder it has just taken, and the gestures that rename a file in place. A
// window's pane draws the listing and tells these rules what the user did; the
// rules live here once.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/folder_reads.h"
#include "app/pane_listing.h"
#include "app/pane_texts.h"
#include "app/window_thread.h"
#include "fs/folder_watch.h"

namespace orvex::app {

// What a window's file pane does for the rules below.
class PaneView {
 public:
  virtual ~PaneView() = default;
  // Another folder is shown: nothing selected, its first row and its first
  // column in sight, so that no selection made in one folder picks files of the
  // same names in another.
  virtual void ShowFromStart() = 0;
  // A column's width, at 96 dots per inch.
  virtual void SetColumnWidth(int column, int width) = 0;
  // Every change of the listing runs inside this (the Win32 pane takes its
  // selection into the listing before and puts it back after).
  virtual void Change(const std::function<void()>& change) { change(); }
  // Another watch follows the folder now, or none does (the Qt pane waits on its descriptor).
  virtual void WatchChanged() {}
  // A reading's answer was taken, or it is late: the pane's label and count follow (FollowLabel).
  virtual void ReadingChanged() {}
};

// What a watch saw, applied to a listing with the entries a reading found for
// it: the rows of the names told of come, go or take their new sizes; lost
// changes, or a watch that ended (the folder went away), take the whole folder
// as read again. An ended watch leaves the listing unwatched and is not started
// again here: a folder that cannot be watched would end it again at once, again
// and again. F5, or giving the pane its root again (steps 3a and 3b), reads such a folder.
void ApplyChanges(PaneListing& listing, const fs::FolderChanges& changes, FolderRead& read);

// A pane takes its watch's changes in bunches, at most this often: a batch that
// writes 20,000 files into the folder costs the window a few dozen updates a
// second, whatever the files' rate.
inline constexpr int kPaneChangesEveryMs = 40;

// A watch on Windows follows its folder when another program moves it away,
// and tells nothing of the move: the Win32 window asks this often, beside its
// thread, whether each pane's folder still stands at its path (CheckFolder), so
// that a pane whose folder went says so without waiting for a key.
inline constexpr int kPaneFolderLookEveryMs = 2000;

// How a pane's folder answered a new root.
struct RootAnswer {
  RootChange change = RootChange::None;
  bool missing = false;  // no folder stands at the root
  std::string refusal;   // why the folder cannot be listed (PaneRootError's text); empty when it was taken
  bool Taken() const { return !missing && refusal.empty(); }
};

// The folder's readings, its existence checks and its watch's start and restart
// run beside the window's thread (FolderReads); their answers are taken on the
// window's thread, where alone the rows change. A reading that has not answered
// for long shows the pane's root as unavailable; one that breaks off midway
// changes no row and, when the user asked for it, says so.
class PaneFolder {
 public:
  // `view` and `window` must outlive the folder; `typeOf` names a file's type
  // (the Win32 window asks the shell); `wake` is the watch's (fs::FolderWatch).
  PaneFolder(PaneView& view, WindowThread& window, PaneListing::TypeNamer typeOf = PaneListing::DefaultTypeOf,
             std::function<void()> wake = {}, FolderReader read = readFolder,
             std::chrono::milliseconds unavailableAfter = kFolderUnavailableAfter);
  ~PaneFolder();
  PaneFolder(const PaneFolder&) = delete;
  PaneFolder& operator=(const PaneFolder&) = delete;

  // How a window's pane reads its folder: ReadFolder, or a window test's fake
  // put here before the window is made (each pane keeps the one it was made with).
  static inline FolderReader readFolder = ReadFolder;

  PaneListing& Listing() { return listing_; }
  const PaneListing& Listing() const { return listing_; }
  // The watch's descriptor, for an event loop that waits on it (fs::FolderWatch).
  int WatchDescriptor() const { return watch_ ? watch_->Descriptor() : -1; }

  // Lists `typed` by PaneListing::SetRoot's rules. A new folder is watched, and
  // shown from its start at the columns' proposed widths. `answered` runs on
  // the window's thread once the folder has answered (before SetRoot returns
  // when it answers at once); a root refused keeps the old root and rows. It
  // never runs when another root or reading was asked for first.
  using Answered = std::function<void(const RootAnswer&)>;
  void SetRoot(const std::string& typed, Answered answered = {});
  // Takes what the watch saw since it was last asked, and applies it. A folder
  // no longer at its path ends the watch as its removal does (a watch on Windows
  // follows a folder moved away, not its path).
  void FollowChanges();
  // F5: the folder read again; a watch that ended (the folder was gone) starts
  // again once a folder stands at the path. `brokeOff` is given the text that
  // says so when the reading broke off midway.
  void ReadAgain(std::function<void(const std::string& text)> brokeOff = {});
  // Whether the folder still stands at its path, asked beside; once it is gone
  // its rows go. Nothing while a reading is on its way.
  void CheckFolder();

  // A reading is on its way.
  bool Reading() const { return reads_.Pending(); }
  // The pane's folder label as the readings know the folder: its root with
  // " (niedostępny)" while a reading has not answered for long, the gone label
  // once the folder is seen gone (app/pane_texts.h), the root again after
  // either; none when the label stays as it is.
  std::optional<std::string> FollowLabel();

 private:
  // What the reading on its way was asked for.
  enum class Asked { Root, Again, Changes, Check };
  void Start(Asked what, FolderAsk ask, const std::string& root, FolderReads::Arrived arrived,
             std::chrono::milliseconds wait = kFolderAnswerWait);
  // After an answer: the label follows, and what waited for the reading runs.
  void AfterAnswer(bool changed);
  void TakeWatch(std::unique_ptr<fs::FolderWatch> watch);

  PaneView& view_;
  PaneListing listing_;
  std::function<void()> wake_;
  std::unique_ptr<fs::FolderWatch> watch_;
  bool there_ = true;          // the folder stood at its path when last read
  Asked asked_ = Asked::Root;  // the reading on its way
  std::string readingRoot_;    // its root
  bool slow_ = false;          // that reading has not answered for long
  bool unavailableShown_ = false;
  bool changesWaiting_ = false;  // the watch told of changes while a reading was on its way
  bool readAgainWanted_ = false;
  FolderLabel label_;
  FolderReads reads_;  // last: no answer arrives once the rest has gone
};

// The keyboard's way to sort a pane: Ctrl with a column's number (1 the name,
// 2 the size, 3 the type, 4 the time) does what a click on that heading does.
// The column, or -1 for a key that sorts nothing.
inline int SortColumnOfKey(char digit) { return digit >= '1' && digit < '1' + kPaneColumnCount ? digit - '1' : -1; }

// A movement key without Shift or Ctrl (Home, End, PgUp, PgDn, the arrows)
// selects the row it lands on, also when that row had the keyboard already
// (Home in a pane just listed: row 1 has the keyboard, nothing is selected) and
// the list moved nothing: whether the window selects the row `landed` itself.
inline bool MoveSelectsLandingRow(int before, int landed, bool landedSelected) {
  return landed >= 0 && landed == before && !landedSelected;
}

// A click on a file pane, as the slow second click reads it.
struct PaneClick {
  int row = -1;                 // the row under the pointer; -1 for none
  bool onName = false;          // on the row's name (the first column)
  bool plain = false;           // the left button, without Shift or Ctrl
  bool paneHadFocus = false;    // the pane had the keyboard before the click
  int selectedBefore = 0;       // rows selected before the click
  bool rowWasSelected = false;  // the row clicked was one of them
};

// The slow second click: a plain click on the name of the row that alone was
// selected, in a pane that had the keyboard, edits that name, unless a double
// click follows within the system's double-click time. Any click that changes
// or keeps a selection of several rows does not.
bool IsSlowSecondClick(const PaneClick& click);

}  // namespace orvex::app

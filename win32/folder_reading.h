// The subfolders of one folder of the tree, read off the window's thread: a
// network drive whose server is gone can hold a reading for minutes, and the
// window must not wait that long. The window waits a moment, running no
// messages, and goes on when no answer has come; the reading goes on by itself,
// is not started again for that folder while it hangs, and tells the window
// when it is late (the folder shows as unavailable) and when it has ended.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win32/handles.h"

namespace orvex::win32 {

// A subfolder as the tree shows it: its item relative to its folder, its name,
// whether it has subfolders of its own, and its icons.
struct SubFolder {
  UniquePidl relative;
  std::wstring name;
  bool hasChildren = false;
  int icon = 0;
  int openIcon = 0;
};

// Reads the subfolders of the folder at `folder` (absolute), in the order in
// which the tree shows them; none when the folder cannot be read. Runs on a
// thread of its own, COM started there.
using SubFolderReader = std::function<std::vector<SubFolder>(PCIDLIST_ABSOLUTE folder)>;

// How the shell's desktop folder is had: SHGetDesktopFolder, or a test's fake of it.
using DesktopLookup = HRESULT(WINAPI*)(IShellFolder** desktop);

// The shell folder at `pidl` (absolute, from the desktop), bound on the calling
// thread: from the desktop, or, with no `desktop` (the user's Desktop folder
// redirected to a server that is away, or missing), from the computer's own
// folder, which reaches the drives and every folder below them. None when it
// cannot be bound.
ComPtr<IShellFolder> BindShellFolder(PCIDLIST_ABSOLUTE pidl, DesktopLookup desktop);

// A shell item's name in `folder`, as `how` asks for it; empty when it has none.
std::wstring ShellName(IShellFolder& folder, PCUITEMID_CHILD child, SHGDNF how);
// The index of an item's small icon in the system's image list, open or closed.
int ShellIcon(PCIDLIST_ABSOLUTE pidl, UINT open);

// The shell's reader, binding as BindShellFolder does: folders only (an archive
// that the shell opens like a folder is a file here), in the shell's own order
// of the folder.
std::vector<SubFolder> ShellSubFolders(PCIDLIST_ABSOLUTE folder, DesktopLookup desktop);

// One reading of a folder, started on a thread of its own.
class SubFolderReading {
 public:
  // `changed` is called on another thread than the window's once a reading
  // that the window stopped waiting for is late (`lateAfter` from its start)
  // and once it has ended; the window posts itself a message there.
  SubFolderReading(const SubFolderReader& read, PCIDLIST_ABSOLUTE folder, std::function<void()> changed = {},
                   std::chrono::milliseconds lateAfter = std::chrono::seconds(3));
  // Waits at most `wait` for the reading, running no messages: the subfolders,
  // or none when they have not come in time (Take gives them once it has ended).
  std::optional<std::vector<SubFolder>> Wait(std::chrono::milliseconds wait);
  // The subfolders of a reading that has ended, once; none before.
  std::optional<std::vector<SubFolder>> Take();
  // The reading has ended, in time or late.
  bool Ended() const;
  // The reading had not ended `lateAfter` after its start.
  bool Late() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orvex::win32

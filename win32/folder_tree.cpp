/*
 * Fills a tree view level by level from folder readings that run on threads of their own.
 * Expanding a folder starts a reading and waits briefly for it: an answer in time is shown at
 * once, while a later one is announced by a message to the parent window and collected by walking
 * the tree. Each item owns a heap-allocated Node that is freed when the control reports the item's
 * deletion, so the parent has to pass the tree's notifications on. During a reload, remembered
 * paths reopen and reselect folders as their new items are inserted.
 */
#include "win32/folder_tree.h"

#include <optional>
#include <vector>

#include "app/messages.h"
#include "win32/text.h"

namespace orvex::win32 {
namespace {

// Ignores case. The length test comes first because the comparison reads start.size() characters
// from both strings, which a shorter text does not have.
bool StartsWith(const std::wstring& text, const std::wstring& start) {
  return text.size() >= start.size() &&
         ::CompareStringOrdinal(text.c_str(), static_cast<int>(start.size()), start.c_str(),
                                static_cast<int>(start.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// Lives in its item's lParam. Deleting a node while its reading still runs is allowed: the thread
// holds its own share of the reading's state and its own copy of the pidl.
struct FolderTree::Node {
  UniquePidl pidl;  // absolute, from the desktop
  std::wstring name;
  // The last reading of the folder, kept while it may still hang.
  std::optional<SubFolderReading> reading;
};

FolderTree::FolderTree(HWND parent, int id, DesktopLookup desktop)
    : parent_(parent),
      tree_(::CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                  TVS_SHOWSELALWAYS,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr)) {
  // The path serves only to get the system's image list; the icon returned for it is not used. The
  // icon indexes given to Insert count into this list.
  SHFILEINFOW info{};
  const auto icons = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(L"C:\\", 0, &info, sizeof info,
                                                                   SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  if (icons != nullptr) TreeView_SetImageList(tree_, icons, TVSIL_NORMAL);
  // Without the desktop (the user's Desktop folder redirected to a server that
  // is away, or missing), every folder of the tree is reached from the
  // computer's own folder; the desktop is asked once, here.
  ComPtr<IShellFolder> root;
  if (desktop != nullptr && SUCCEEDED(desktop(root.Put())) && root) desktop_ = desktop;
  // Captures the lookup by value and not the tree, because a reading's thread may still be running
  // after the tree is gone.
  read_ = [lookup = desktop_](PCIDLIST_ABSOLUTE folder) { return ShellSubFolders(folder, lookup); };
  PIDLIST_ABSOLUTE computer = nullptr;
  if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer))) {
    // The icons are read while the pidl is still held here; the next call hands its ownership to
    // Insert.
    const int icon = ShellIcon(computer, 0), openIcon = ShellIcon(computer, SHGFI_OPENICON);
    computer_ = Insert(TVI_ROOT, UniquePidl(computer), Wide(app::messages::kComputer), true, icon, openIcon);
    Open(computer_);
  }
}

ComPtr<IShellFolder> FolderTree::Bind(PCIDLIST_ABSOLUTE pidl) const { return BindShellFolder(pidl, desktop_); }

FolderTree::Node* FolderTree::NodeOf(HTREEITEM item) const {
  TVITEMW entry{};
  entry.mask = TVIF_PARAM;
  entry.hItem = item;
  // The pointer stays the item's own and is valid only until that item is deleted.
  if (item == nullptr || !TreeView_GetItem(tree_, &entry)) return nullptr;
  return reinterpret_cast<Node*>(entry.lParam);
}

HTREEITEM FolderTree::Insert(HTREEITEM parent, UniquePidl pidl, const std::wstring& text, bool hasChildren, int icon,
                             int openIcon) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.iImage = icon;
  insert.item.iSelectedImage = openIcon;
  // Gives the item its expand button before it has any child items; the children are read when it
  // is opened.
  insert.item.cChildren = hasChildren ? 1 : 0;
  auto* node = new Node{std::move(pidl), text, std::nullopt};
  insert.item.lParam = reinterpret_cast<LPARAM>(node);
  const HTREEITEM item = TreeView_InsertItem(tree_, &insert);
  // No item was made, so no deletion notice will come to free the node.
  if (item == nullptr) delete node;
  return item;
}

void FolderTree::FillChildren(HTREEITEM item) {
  Node* node = NodeOf(item);
  if (node == nullptr) return;
  // A reading that has not come back yet is not started again: its answer
  // comes through ReadingsChanged.
  if (node->reading && !node->reading->Ended()) return;
  // The callback runs on another thread and may outlive the tree, so it holds only the window
  // handle and posts instead of touching any item.
  node->reading.emplace(
      read_, node->pidl.get(), [parent = parent_] { ::PostMessageW(parent, kReadingChanged, 0, 0); },
      app::kFolderUnavailableAfter);
  std::optional<std::vector<SubFolder>> found = node->reading->Wait(wait_);
  // Not in time: the reading stays in the node for ReadingsChanged, and the children shown so far
  // remain.
  if (!found) return;
  node->reading.reset();
  ShowChildren(item, std::move(*found));
}

void FolderTree::ShowChildren(HTREEITEM item, std::vector<SubFolder> subfolders) {
  Node* node = NodeOf(item);
  ::SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  // Asks for the first child anew each time, since a deleted item's handle can't lead to its
  // sibling. Nodes below go with their items.
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child != nullptr; child = TreeView_GetChild(tree_, item))
    TreeView_DeleteItem(tree_, child);
  MarkUnavailable(item, false);
  for (SubFolder& each : subfolders) {
    UniquePidl absolute(::ILCombine(node->pidl.get(), reinterpret_cast<PCUIDLIST_RELATIVE>(each.relative.get())));
    const HTREEITEM inserted = Insert(item, std::move(absolute), each.name, each.hasChildren, each.icon, each.openIcon);
    // Needs the inserted item, as the path is worked out from its node. Outside a Reload both
    // remembered sets are empty, so nothing is reopened or selected here.
    const std::wstring path = ParsingName(inserted);
    if (expandAgain_.count(path) != 0) Open(inserted);
    if (!selectAgain_.empty() && path == selectAgain_) TreeView_SelectItem(tree_, inserted);
  }
  ::SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
}

void FolderTree::ReadingsChanged() { ReadingsChanged(computer_); }

// The message doesn't say which folder it concerns, so the whole tree is walked. Handling a child
// changes only what is below it, which keeps its handle good for finding the next sibling.
void FolderTree::ReadingsChanged(HTREEITEM item) {
  Node* node = NodeOf(item);
  if (node == nullptr) return;
  if (node->reading && node->reading->Ended()) {
    std::optional<std::vector<SubFolder>> found = node->reading->Take();
    node->reading.reset();
    if (found) ShowChildren(item, std::move(*found));
  } else if (node->reading && node->reading->Late()) {
    // No answer for long: the folder shows as unavailable, without the folders it had.
    for (HTREEITEM child = TreeView_GetChild(tree_, item); child != nullptr; child = TreeView_GetChild(tree_, item))
      TreeView_DeleteItem(tree_, child);
    // The reading is kept, so that an answer after this point still replaces the mark with the
    // folders.
    MarkUnavailable(item, true);
  }
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child != nullptr;
       child = TreeView_GetNextSibling(tree_, child))
    ReadingsChanged(child);
}

void FolderTree::MarkUnavailable(HTREEITEM item, bool unavailable) {
  const Node* node = NodeOf(item);
  // Built from the stored name and not from the text shown, so marking twice doesn't add the mark
  // twice.
  std::wstring text = node->name + (unavailable ? Wide(app::messages::kFolderUnavailable) : std::wstring());
  TVITEMW entry{};
  entry.mask = TVIF_TEXT;
  entry.hItem = item;
  entry.pszText = text.data();
  TreeView_SetItem(tree_, &entry);
}

void FolderTree::SetReader(SubFolderReader read, std::chrono::milliseconds wait) {
  // Readings already running keep the copy of the reader they started with.
  read_ = std::move(read);
  wait_ = wait;
}

void FolderTree::Open(HTREEITEM item) {
  // Children come first, as the control can't expand an item that has none. Any nested Open from
  // ShowChildren ends before the flag is set; the flag then stops the expansion notice from
  // reading the folder a second time.
  FillChildren(item);
  opening_ = true;
  TreeView_Expand(tree_, item, TVE_EXPAND);
  opening_ = false;
}

std::wstring FolderTree::ParsingName(HTREEITEM item) const {
  const Node* node = NodeOf(item);
  if (node == nullptr || item == computer_) return {};
  // The parent folder is one of the tree's own, bound as the tree binds its folders.
  UniquePidl parentPidl(::ILClone(node->pidl.get()));
  // Cutting the last ID leaves the parent: for computer, C:, DANE it is computer, C:, which is
  // then asked for the name of DANE and gives "C:\DANE".
  if (!parentPidl || !::ILRemoveLastID(reinterpret_cast<PUIDLIST_RELATIVE>(parentPidl.get()))) return {};
  const ComPtr<IShellFolder> parent = Bind(parentPidl.get());
  if (!parent) return {};
  return ShellName(*parent.get(), ::ILFindLastID(node->pidl.get()), SHGDN_FORPARSING);
}

std::string FolderTree::SelectedFolder() const {
  const HTREEITEM selected = TreeView_GetSelection(tree_);
  if (selected == nullptr) return {};
  std::wstring path = ParsingName(selected);
  // A folder without a path in the file system (the computer) gives its name.
  if (path.empty() || StartsWith(path, L"::{")) {
    std::wstring text(MAX_PATH, L'\0');
    TVITEMW entry{};
    entry.mask = TVIF_TEXT;
    entry.hItem = selected;
    entry.pszText = text.data();
    entry.cchTextMax = MAX_PATH;
    TreeView_GetItem(tree_, &entry);
    // Drops the unused zeros after the terminator, which would otherwise stay part of the string.
    path = text.c_str();
  }
  return Narrow(path);
}

HTREEITEM FolderTree::Reveal(const std::string& wanted) {
  const std::wstring path = Wide(wanted);
  HTREEITEM node = computer_;
  while (node != nullptr) {
    const std::wstring name = ParsingName(node);
    if (node != computer_ && ::CompareStringOrdinal(name.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL)
      return node;
    Open(node);
    HTREEITEM next = nullptr;
    for (HTREEITEM child = TreeView_GetChild(tree_, node); child != nullptr && next == nullptr;
         child = TreeView_GetNextSibling(tree_, child)) {
      std::wstring start = ParsingName(child);
      // Closing both sides with a backslash compares whole names: "C:\DANE2\" doesn't start with
      // "C:\DANE\", though "C:\DANE2" does start with "C:\DANE". A drive's "C:\" already has its
      // backslash.
      if (start.empty() || start.back() != L'\\') start += L'\\';
      if (StartsWith(path + L'\\', start)) next = child;
    }
    // Goes one level down, or ends the search with none when no child leads towards the path.
    node = next;
  }
  return nullptr;
}

void FolderTree::Remember(HTREEITEM item) {
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child != nullptr;
       child = TreeView_GetNextSibling(tree_, child)) {
    // A collapsed child is skipped with everything below it, even folders expanded inside it.
    if ((TreeView_GetItemState(tree_, child, TVIS_EXPANDED) & TVIS_EXPANDED) == 0) continue;
    expandAgain_.insert(ParsingName(child));
    Remember(child);
  }
}

void FolderTree::Reload(HTREEITEM node) {
  if (node == nullptr) return;
  expandAgain_.clear();
  // Paths are noted before Open, which deletes the items and makes their handles useless.
  Remember(node);
  const HTREEITEM selected = TreeView_GetSelection(tree_);
  selectAgain_ = selected != nullptr ? ParsingName(selected) : std::wstring();
  Open(node);
  expandAgain_.clear();
  selectAgain_.clear();
}

void FolderTree::ReadAgain() {
  // The selected folder's own level (a new folder beside it) and its open
  // folders; the computer's drives when the computer itself, or nothing, is selected.
  const HTREEITEM selected = TreeView_GetSelection(tree_);
  // The computer is a root item without a parent, so selecting it falls through to computer_
  // below.
  const HTREEITEM parent = selected != nullptr ? TreeView_GetParent(tree_, selected) : nullptr;
  Reload(parent != nullptr ? parent : computer_);
}

bool FolderTree::OnNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case TVN_ITEMEXPANDINGW: {
      const auto& change = *reinterpret_cast<const NMTREEVIEWW*>(&header);
      // Each expansion lists the folder as it is now.
      if ((change.action & TVE_EXPAND) != 0 && !opening_) FillChildren(change.itemNew.hItem);
      // FALSE lets the control go on with the expansion.
      result = FALSE;
      return true;
    }
    case TVN_DELETEITEMW:
      // Frees the node made in Insert, whether one item or a whole subtree is being deleted.
      delete reinterpret_cast<Node*>(reinterpret_cast<const NMTREEVIEWW*>(&header)->itemOld.lParam);
      result = 0;
      return true;
    case TVN_KEYDOWN:
      if (reinterpret_cast<const NMTVKEYDOWN*>(&header)->wVKey == VK_F5) {
        ReadAgain();
        result = TRUE;
        return true;
      }
      return false;
    case NM_CUSTOMDRAW: {
      // The chosen folder stays plainly marked while the focus is on the OK button.
      auto& draw = *reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(&header));
      if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Without this answer the control sends no item stage, and the colours below would not be
        // set.
        result = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
          reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec) == TreeView_GetSelection(tree_)) {
        draw.clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        draw.clrTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
      }
      result = CDRF_DODEFAULT;
      return true;
    }
    case NM_RCLICK: {
      // A right click selects the folder under the mouse.
      TVHITTESTINFO hit{};
      ::GetCursorPos(&hit.pt);
      ::ScreenToClient(tree_, &hit.pt);
      // A click on empty space hits no item and leaves the selection as it is.
      if (const HTREEITEM item = TreeView_HitTest(tree_, &hit); item != nullptr) TreeView_SelectItem(tree_, item);
      result = 0;
      return true;
    }
    default: return false;
  }
}

}  // namespace orvex::win32

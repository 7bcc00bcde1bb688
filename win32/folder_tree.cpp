#include "win32/folder_tree.h"

#include <vector>

#include "app/messages.h"
#include "win32/ordering.h"
#include "win32/text.h"

namespace orvex::win32 {
namespace {

std::wstring NameOf(IShellFolder& folder, PCUITEMID_CHILD child, SHGDNF how) {
  STRRET name{};
  if (FAILED(folder.GetDisplayNameOf(child, how, &name))) return {};
  wchar_t* text = nullptr;
  if (FAILED(::StrRetToStrW(&name, child, &text))) return {};
  std::wstring result = text;
  ::CoTaskMemFree(text);
  return result;
}

int ShellIcon(PCIDLIST_ABSOLUTE pidl, UINT open) {
  SHFILEINFOW info{};
  if (::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &info, sizeof info,
                       SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | open) == 0)
    return 0;
  return info.iIcon;
}

// Another reference to the same folder.
ComPtr<IShellFolder> Share(IShellFolder* folder) {
  ComPtr<IShellFolder> shared;
  if (folder != nullptr) folder->QueryInterface(IID_IShellFolder, shared.PutVoid());
  return shared;
}

bool StartsWith(const std::wstring& text, const std::wstring& start) {
  return text.size() >= start.size() &&
         ::CompareStringOrdinal(text.c_str(), static_cast<int>(start.size()), start.c_str(),
                                static_cast<int>(start.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

struct FolderTree::Node {
  UniquePidl pidl;  // absolute, from the desktop
};

FolderTree::FolderTree(HWND parent, int id, DesktopLookup desktop)
    : tree_(::CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                  TVS_SHOWSELALWAYS,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr)) {
  SHFILEINFOW info{};
  const auto icons = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
      L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  if (icons != nullptr) TreeView_SetImageList(tree_, icons, TVSIL_NORMAL);
  // Without the desktop (the user's Desktop folder redirected to a server that
  // is away, or missing), the computer's own folder is made directly and every
  // folder of the tree is reached from it.
  if (FAILED(desktop(desktop_.Put()))) desktop_ = {};
  PIDLIST_ABSOLUTE computer = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer)) || computer == nullptr) return;
  UniquePidl pidl(computer);
  if (desktop_) {
    desktop_->BindToObject(pidl.get(), nullptr, IID_IShellFolder, computerFolder_.PutVoid());
  } else if (SUCCEEDED(::CoCreateInstance(CLSID_MyComputer, nullptr, CLSCTX_INPROC_SERVER, IID_IShellFolder,
                                          computerFolder_.PutVoid()))) {
    ComPtr<IPersistFolder> persist;
    if (SUCCEEDED(computerFolder_->QueryInterface(IID_IPersistFolder, persist.PutVoid()))) persist->Initialize(pidl.get());
  }
  computer_ = Insert(TVI_ROOT, std::move(pidl), Wide(app::messages::kComputer), true);
  Open(computer_);
}

ComPtr<IShellFolder> FolderTree::Bind(PCIDLIST_ABSOLUTE pidl) const {
  ComPtr<IShellFolder> folder;
  const Node* computer = NodeOf(computer_);
  if (computer == nullptr) return folder;
  if (::ILIsEqual(pidl, computer->pidl.get())) return Share(computerFolder_.get());
  if (desktop_) {
    desktop_->BindToObject(pidl, nullptr, IID_IShellFolder, folder.PutVoid());
  } else if (const PCUIDLIST_RELATIVE below = ::ILFindChild(computer->pidl.get(), pidl);
             computerFolder_ && below != nullptr) {
    // A drive bound from the computer's own folder is told its path, which the
    // shell would otherwise take from the desktop's road to it (Wine's lists nothing
    // without it); the folders below the drive are bound from the drive.
    const UniquePidl drive(reinterpret_cast<PIDLIST_ABSOLUTE>(::ILCloneFirst(below)));
    ComPtr<IPersistFolder3> persist;
    if (drive && SUCCEEDED(computerFolder_->BindToObject(drive.get(), nullptr, IID_IShellFolder, folder.PutVoid())) &&
        SUCCEEDED(folder->QueryInterface(IID_IPersistFolder3, persist.PutVoid()))) {
      PERSIST_FOLDER_TARGET_INFO target{};
      const std::wstring path = NameOf(*computerFolder_.get(), drive.get(), SHGDN_FORPARSING);
      ::lstrcpynW(target.szTargetParsingName, path.c_str(), MAX_PATH);
      target.dwAttributes = FILE_ATTRIBUTE_DIRECTORY;
      target.csidl = -1;
      const UniquePidl absolute(::ILCombine(computer->pidl.get(), drive.get()));
      persist->InitializeEx(nullptr, absolute.get(), &target);
    }
    if (folder && !ILIsEmpty(ILNext(below))) {
      ComPtr<IShellFolder> inner;
      folder->BindToObject(ILNext(below), nullptr, IID_IShellFolder, inner.PutVoid());
      folder = std::move(inner);
    }
  }
  return folder;
}

FolderTree::Node* FolderTree::NodeOf(HTREEITEM item) const {
  TVITEMW entry{};
  entry.mask = TVIF_PARAM;
  entry.hItem = item;
  if (item == nullptr || !TreeView_GetItem(tree_, &entry)) return nullptr;
  return reinterpret_cast<Node*>(entry.lParam);
}

HTREEITEM FolderTree::Insert(HTREEITEM parent, UniquePidl pidl, const std::wstring& text, bool hasChildren) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.iImage = ShellIcon(pidl.get(), 0);
  insert.item.iSelectedImage = ShellIcon(pidl.get(), SHGFI_OPENICON);
  insert.item.cChildren = hasChildren ? 1 : 0;
  auto* node = new Node{std::move(pidl)};
  insert.item.lParam = reinterpret_cast<LPARAM>(node);
  const HTREEITEM item = TreeView_InsertItem(tree_, &insert);
  if (item == nullptr) delete node;
  return item;
}

void FolderTree::FillChildren(HTREEITEM item) {
  Node* node = NodeOf(item);
  if (node == nullptr) return;
  ::SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child != nullptr; child = TreeView_GetChild(tree_, item))
    TreeView_DeleteItem(tree_, child);

  ComPtr<IEnumIDList> children;
  ComPtr<IShellFolder> folder = Bind(node->pidl.get());
  if (folder && folder->EnumObjects(tree_, SHCONTF_FOLDERS, children.Put()) == S_OK) {
    struct Child {
      UniquePidl relative;
      std::wstring name;
      bool hasChildren;
    };
    std::vector<Child> found;
    PITEMID_CHILD child = nullptr;
    while (children->Next(1, &child, nullptr) == S_OK) {
      UniquePidl relative(reinterpret_cast<PIDLIST_ABSOLUTE>(child));
      SFGAOF attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_STREAM;
      folder->GetAttributesOf(1, const_cast<PCUITEMID_CHILD_ARRAY>(&child), &attributes);
      // Folders only: an archive that the shell opens like a folder is a file here.
      if ((attributes & SFGAO_FOLDER) == 0 || (attributes & SFGAO_STREAM) != 0) continue;
      found.push_back({std::move(relative), NameOf(*folder.get(), child, SHGDN_INFOLDER),
                       (attributes & SFGAO_HASSUBFOLDER) != 0});
    }
    // In the shell's own order of the folder (its comparison by name), by an
    // order that stays within the list whatever the comparison answers.
    const std::vector<std::size_t> order = OrderBy(found.size(), [&](std::size_t a, std::size_t b) {
      const HRESULT answer = folder->CompareIDs(0, reinterpret_cast<PCUIDLIST_RELATIVE>(found[a].relative.get()),
                                                reinterpret_cast<PCUIDLIST_RELATIVE>(found[b].relative.get()));
      return static_cast<short>(HRESULT_CODE(answer));
    });
    for (const std::size_t at : order) {
      Child& each = found[at];
      UniquePidl absolute(::ILCombine(node->pidl.get(), reinterpret_cast<PCUIDLIST_RELATIVE>(each.relative.get())));
      const HTREEITEM inserted = Insert(item, std::move(absolute), each.name, each.hasChildren);
      const std::wstring path = ParsingName(inserted);
      if (expandAgain_.count(path) != 0) Open(inserted);
      if (!selectAgain_.empty() && path == selectAgain_) TreeView_SelectItem(tree_, inserted);
    }
  }
  ::SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
}

void FolderTree::Open(HTREEITEM item) {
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
  if (!parentPidl || !::ILRemoveLastID(reinterpret_cast<PUIDLIST_RELATIVE>(parentPidl.get()))) return {};
  const ComPtr<IShellFolder> parent = Bind(parentPidl.get());
  if (!parent) return {};
  return NameOf(*parent.get(), ::ILFindLastID(node->pidl.get()), SHGDN_FORPARSING);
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
      if (start.empty() || start.back() != L'\\') start += L'\\';
      if (StartsWith(path + L'\\', start)) next = child;
    }
    node = next;
  }
  return nullptr;
}

void FolderTree::Remember(HTREEITEM item) {
  for (HTREEITEM child = TreeView_GetChild(tree_, item); child != nullptr; child = TreeView_GetNextSibling(tree_, child)) {
    if ((TreeView_GetItemState(tree_, child, TVIS_EXPANDED) & TVIS_EXPANDED) == 0) continue;
    expandAgain_.insert(ParsingName(child));
    Remember(child);
  }
}

void FolderTree::Reload(HTREEITEM node) {
  if (node == nullptr) return;
  expandAgain_.clear();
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
  const HTREEITEM parent = selected != nullptr ? TreeView_GetParent(tree_, selected) : nullptr;
  Reload(parent != nullptr ? parent : computer_);
}

bool FolderTree::OnNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case TVN_ITEMEXPANDINGW: {
      const auto& change = *reinterpret_cast<const NMTREEVIEWW*>(&header);
      // Each expansion lists the folder as it is now.
      if ((change.action & TVE_EXPAND) != 0 && !opening_) FillChildren(change.itemNew.hItem);
      result = FALSE;
      return true;
    }
    case TVN_DELETEITEMW:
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
      if (const HTREEITEM item = TreeView_HitTest(tree_, &hit); item != nullptr) TreeView_SelectItem(tree_, item);
      result = 0;
      return true;
    }
    default: return false;
  }
}

}  // namespace orvex::win32

/*
 * Runs a report list view that lists one folder's files, follows changes in it and renames files
 * in place. Each row's lParam is an index into items_, so a sort moves the control's rows while
 * items_ stays as read. SetRoot starts the watch and fills the list; FolderChanged reads the
 * folder again and either refreshes details in place or refills. Renaming passes from the mouse
 * and key handling in OnListMessage through StartRename and the label notifications in OnNotify to
 * FinishRename, and renameAllowed_ is open for that path alone.
 */
#include "app/win32/file_pane.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "app/pane_root.h"
#include "app/win32/handles.h"
#include "app/win32/text.h"
#include "app/window_layout.h"
#include "app/workbench.h"
#include "convert/fs.h"
#include "convert/io_error.h"

namespace orvex::win32 {
namespace {

using app::layout::kPaneColumns;

constexpr UINT_PTR kRenameTimer = 1;

// Names in the shell's order: letter case ignored, digits by value (FILE2
// before FILE10); names that still tie are told apart exactly.
int CompareNames(const std::wstring& a, const std::wstring& b) {
  const int order = ::StrCmpLogicalW(a.c_str(), b.c_str());
  return order != 0 ? order : a.compare(b);
}

int CompareItems(const PaneItem& a, const PaneItem& b, int column) {
  int order = 0;
  switch (column) {
    // Compared rather than subtracted: the sizes are unsigned, so a difference could not be
    // negative.
    case app::kSizeColumn: order = a.size < b.size ? -1 : (b.size < a.size ? 1 : 0); break;
    case app::kTypeColumn: order = ::lstrcmpiW(a.type.c_str(), b.type.c_str()); break;
    case app::kModifiedColumn: order = ::CompareFileTime(&a.modified, &b.modified); break;
    default: break;
  }
  return order != 0 ? order : CompareNames(a.name, b.name);
}

// The shell's name of a file's type and its small icon, by the file's extension.
struct ShellType {
  std::wstring name;
  int icon = 0;
};

// Answers from a cache by lower-case extension, so a folder full of DAT files asks the shell once.
// The map has no lock, so calls must stay on one thread.
ShellType ShellTypeOf(const std::wstring& fileName) {
  static std::map<std::wstring, ShellType> known;
  const wchar_t* extension = ::PathFindExtensionW(fileName.c_str());
  std::wstring key = *extension != L'\0' ? extension : L".";
  ::CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  const auto found = known.find(key);
  if (found != known.end()) return found->second;
  // SHGFI_USEFILEATTRIBUTES makes the shell judge by the name alone: the file need not exist, so a
  // bare name without its folder will do.
  SHFILEINFOW info{};
  ::SHGetFileInfoW(fileName.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                   SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  return known[key] = {info.szTypeName, info.iIcon};
}

std::wstring ShellSize(std::uint64_t size) {
  std::array<wchar_t, 64> text{};
  ::StrFormatKBSizeW(static_cast<LONGLONG>(size), text.data(), static_cast<UINT>(text.size()));
  return text.data();
}

std::wstring ShellTime(const FILETIME& time) {
  FILETIME local{};
  SYSTEMTIME parts{};
  if (!::FileTimeToLocalFileTime(&time, &local) || !::FileTimeToSystemTime(&local, &parts)) return {};
  std::array<wchar_t, 64> date{}, clock{};
  ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &parts, nullptr, date.data(),
                    static_cast<int>(date.size()), nullptr);
  ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &parts, nullptr, clock.data(),
                    static_cast<int>(clock.size()));
  return std::wstring(date.data()) + L" " + clock.data();
}

// The files of `folder` (no folders), hidden and system ones included, in name order.
std::vector<PaneItem> ListFolder(const std::string& folder) {
  std::vector<PaneItem> items;
  std::wstring pattern = Wide(folder);
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  UniqueFind find(Valid(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH)));
  // A folder that is gone or cannot be read gives an empty list, just as an empty folder does;
  // SetRoot tells them apart beforehand with IsListableFolder.
  if (!find) return items;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const ShellType type = ShellTypeOf(entry.cFileName);
    // The high half is widened before the shift, which a 32-bit value could not take: high 1 and
    // low 5 give 4294967301 bytes.
    items.push_back({entry.cFileName, (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow, type.name,
                     type.icon, entry.ftLastWriteTime});
  } while (::FindNextFileW(find.get(), &entry));
  std::sort(items.begin(), items.end(),
            [](const PaneItem& a, const PaneItem& b) { return CompareItems(a, b, app::kNameColumn) < 0; });
  return items;
}

// Attributes alone are not enough, as a folder can exist and still refuse to be listed; a trial
// search finds that out.
bool IsListableFolder(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesW(Wide(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  std::wstring pattern = Wide(folder);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  UniqueFind find(Valid(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0)));
  // The root of an empty drive has no . and .. entries, so the search finds nothing there, yet the
  // folder can be listed.
  return static_cast<bool>(find) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

// The root as a full path: no trailing backslash, except at a drive's root (C:\).
std::string FolderOf(const std::string& root) {
  std::string folder = fs::FullPath(root);
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

// Keeps a rename inside the folder: a separator in the name would make it a move, and . and ..
// stand for folders.
bool IsOneName(const std::wstring& name) {
  return !name.empty() && name.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos && name != L"." && name != L"..";
}

}  // namespace

// The constructor hands its own address to the window subclass, so the object must stay where it
// is for as long as the list window lives.
FilePane::FilePane(HWND parent, int id, UINT changed, RenameFailed renameFailed)
    : list_(::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS |
                                  LVS_SHAREIMAGELISTS,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr)),
      watch_(parent, changed, static_cast<WPARAM>(id)),
      renameFailed_(std::move(renameFailed)) {
  ListView_SetExtendedListViewStyle(list_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER |
                                               LVS_EX_LABELTIP);
  SHFILEINFOW info{};
  // The system's image list is shared; LVS_SHAREIMAGELISTS above keeps the control from destroying
  // it with itself. The file name is just a sample: the icon indexes from ShellTypeOf refer to
  // this same list.
  const auto icons = reinterpret_cast<HIMAGELIST>(
      ::SHGetFileInfoW(L"x.dat", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  ListView_SetImageList(list_, icons, LVSIL_SMALL);
  for (int column = 0; column < app::kPaneColumnCount; ++column) {
    const app::layout::PaneColumnSpec& spec = kPaneColumns[static_cast<std::size_t>(column)];
    std::wstring text = Wide(spec.heading);
    LVCOLUMNW heading{};
    heading.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    heading.fmt = spec.alignRight ? LVCFMT_RIGHT : LVCFMT_LEFT;
    heading.cx = spec.proposedWidth;
    heading.pszText = text.data();
    heading.iSubItem = column;
    ListView_InsertColumn(list_, column, &heading);
  }
  ::SetWindowSubclass(list_, ListProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

void FilePane::SetFont(HFONT font, int dpi) {
  dpi_ = dpi;
  ::SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void FilePane::SetRoot(const std::string& typed) {
  const std::string root = app::NormalisedRoot(root_, typed);
  if (!root_.empty() && root == root_) {
    // The same root, but another folder stands there now (step 3a moved the one
    // listed away and made it anew): the pane lists and watches the new folder.
    if (fs::IdentityOf(folder_) != watched_) {
      Watch();
      Fill(ListFolder(folder_), false);
    }
    return;
  }
  const std::string folder = FolderOf(root);
  // Tested before a field changes, so a root that cannot be listed throws and leaves the pane with
  // its former folder, rows and watch.
  if (root.empty() || !IsListableFolder(folder)) throw app::PaneRootError("Nie można otworzyć katalogu " + root);
  root_ = root;
  folder_ = folder;
  Watch();  // before the reading, so that no change after it goes unseen
  Fill(ListFolder(folder_), false);
  for (int column = 0; column < app::kPaneColumnCount; ++column)
    SetColumnWidth(column, kPaneColumns[static_cast<std::size_t>(column)].proposedWidth);
}

// The identity tells this folder from another made later under the same name. Where no folder
// stands there is no identity, and the watch is not started.
void FilePane::Watch() {
  watched_ = fs::IdentityOf(folder_);
  if (watched_) watch_.Start(folder_);
}

int FilePane::RowCount() const { return ListView_GetItemCount(list_); }

bool FilePane::RowSelected(int row) const { return ListView_GetItemState(list_, row, LVIS_SELECTED) != 0; }

// Goes through lParam, because after a sort the row number no longer matches the position in
// items_.
const PaneItem& FilePane::ItemOfRow(int row) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  ListView_GetItem(list_, &item);
  return items_.at(static_cast<std::size_t>(item.lParam));
}

std::wstring FilePane::RowName(int row) const { return ItemOfRow(row).name; }

std::string FilePane::RowPath(int row) const {
  return folder_ + (folder_.back() == '\\' ? "" : "\\") + Narrow(ItemOfRow(row).name);
}

int FilePane::SelectedCount() const { return static_cast<int>(ListView_GetSelectedCount(list_)); }

// Widths are given and taken in units of 96 dpi, so they mean the same on another screen: at 144
// dpi 150 pixels are reported as 100, and SetColumnWidth turns 100 back into 150.
int FilePane::ColumnWidth(int column) const { return ::MulDiv(ListView_GetColumnWidth(list_, column), 96, dpi_); }

void FilePane::SetColumnWidth(int column, int width) {
  ListView_SetColumnWidth(list_, column, ::MulDiv(width, dpi_, 96));
}

void FilePane::Sort(int column) {
  // The control hands the comparison two lParams and one extra value, so the items and the column
  // travel together in this struct. It may live on the stack because the sort ends before the call
  // returns.
  struct Order {
    const std::vector<PaneItem>* items;
    int column;
  } order{&items_, column};
  const PFNLVCOMPARE compare = [](LPARAM a, LPARAM b, LPARAM by) -> int {
    const auto& [items, sortColumn] = *reinterpret_cast<const Order*>(by);
    return CompareItems(items->at(static_cast<std::size_t>(a)), items->at(static_cast<std::size_t>(b)), sortColumn);
  };
  ListView_SortItems(list_, compare, reinterpret_cast<LPARAM>(&order));
  ::InvalidateRect(list_, nullptr, TRUE);
}

void FilePane::FolderChanged() {
  watch_.Taken();
  if (watch_.Ended() || fs::IdentityOf(folder_) != watched_) {
    // The folder was removed or renamed while watched: the root's name is
    // watched again once a folder stands there.
    Watch();
  }
  Read(true);
}

void FilePane::Read(bool keepSelection) {
  std::vector<PaneItem> items = ListFolder(folder_);
  std::set<std::wstring> shown;
  for (const PaneItem& item : items_) shown.insert(item.name);
  const bool sameNames = items.size() == items_.size() &&
                         std::all_of(items.begin(), items.end(), [&](const PaneItem& i) { return shown.count(i.name); });
  if (!keepSelection || !sameNames) {
    Fill(std::move(items), keepSelection);
    return;
  }
  // Only sizes or times changed: the rows keep their order (and a sort by column).
  std::map<std::wstring, PaneItem*> byName;
  for (PaneItem& item : items) byName[item.name] = &item;
  for (int row = 0; row < RowCount(); ++row) {
    LVITEMW entry{};
    entry.mask = LVIF_PARAM;
    entry.iItem = row;
    ListView_GetItem(list_, &entry);
    PaneItem& shownItem = items_.at(static_cast<std::size_t>(entry.lParam));
    // The item is replaced in its own slot, so the row's lParam stays right; at() finds the name
    // because the two sets were just found equal.
    shownItem = *byName.at(shownItem.name);
    ShowDetails(row, shownItem);
  }
}

void FilePane::ShowDetails(int row, const PaneItem& item) {
  std::wstring size = ShellSize(item.size), time = ShellTime(item.modified);
  ListView_SetItemText(list_, row, app::kSizeColumn, size.data());
  ListView_SetItemText(list_, row, app::kTypeColumn, const_cast<wchar_t*>(item.type.c_str()));
  ListView_SetItemText(list_, row, app::kModifiedColumn, time.data());
}

void FilePane::Fill(std::vector<PaneItem> items, bool keepSelection) {
  // The same files stay selected when the folder is read again; a new root starts with none.
  std::set<std::wstring> selected;
  std::wstring focused;
  int top = 0;
  if (keepSelection) {
    for (int row = 0; row < RowCount(); ++row) {
      if (RowSelected(row)) selected.insert(RowName(row));
      if (ListView_GetItemState(list_, row, LVIS_FOCUSED) != 0) focused = RowName(row);
    }
    top = ListView_GetTopIndex(list_);
  }
  // An open name editor belongs to a row that is about to go, so it is closed first, without
  // renaming.
  if (ListView_GetEditControl(list_) != nullptr) ListView_CancelEditLabel(list_);
  ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  // The rows go before items_ is replaced, so that no row is left with an index into the former
  // list.
  ListView_DeleteAllItems(list_);
  items_ = std::move(items);
  // Rows go in by the order of `items`, which ListFolder sorts by name, so a refill drops a sort
  // by another column.
  for (std::size_t index = 0; index < items_.size(); ++index) {
    const PaneItem& item = items_[index];
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
    row.iItem = static_cast<int>(index);
    row.pszText = const_cast<wchar_t*>(item.name.c_str());
    row.iImage = item.icon;
    row.lParam = static_cast<LPARAM>(index);
    row.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    row.state = (selected.count(item.name) != 0 ? LVIS_SELECTED : 0u) | (item.name == focused ? LVIS_FOCUSED : 0u);
    const int at = ListView_InsertItem(list_, &row);
    ShowDetails(at, item);
  }
  if (keepSelection && top > 0 && RowCount() > 0) {
    RECT rowRect{};
    ListView_GetItemRect(list_, 0, &rowRect, LVIR_BOUNDS);
    // A report view scrolls by pixels: a former top row 40 at a row height of 17 means 680 down
    // from the start of the refilled list.
    ListView_Scroll(list_, 0, top * (rowRect.bottom - rowRect.top));
  } else if (!keepSelection) {
    // A new folder is seen from its first row and its name column.
    ListView_Scroll(list_, -::GetScrollPos(list_, SB_HORZ), 0);
  }
  ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list_, nullptr, TRUE);
}

// True means that the notification has been dealt with and `result` is the answer for the control;
// on false `result` is left untouched.
bool FilePane::OnNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case NM_CUSTOMDRAW: {
      auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&header));
      if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        result = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        // The selection in the highlight colours, focused or not: the system's own
        // colour for a pane without the focus is barely visible.
        if (ListView_GetItemState(list_, static_cast<int>(draw.nmcd.dwItemSpec), LVIS_SELECTED) != 0) {
          // With the selected flag still set, the control would paint its own selection colours
          // instead of the two given below.
          draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
          draw.clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
          draw.clrTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
        }
        result = CDRF_NEWFONT;
        return true;
      }
      return false;
    }
    case LVN_BEGINLABELEDITW:
      // Only F2 or a slow second click on the one selected row renames.
      result = renameAllowed_ ? FALSE : TRUE;
      return true;
    case LVN_ENDLABELEDITW: {
      const auto& edit = *reinterpret_cast<const NMLVDISPINFOW*>(&header);
      // The text is null when the edit was cancelled. TRUE lets the control keep the typed label,
      // FALSE leaves the old one.
      result = edit.item.pszText != nullptr && FinishRename(edit.item.iItem, edit.item.pszText) ? TRUE : FALSE;
      return true;
    }
    default: return false;
  }
}

void FilePane::StartRename(int row) {
  // `row` is -1 when F2 is pressed with nothing selected. The selection is tested again here
  // because it can change while the rename timer runs.
  if (row < 0 || SelectedCount() != 1 || !RowSelected(row)) return;
  // ListView_EditLabel sends LVN_BEGINLABELEDIT before it returns, so the permission has to hold
  // for this call alone; an edit that the control starts by itself is refused.
  renameAllowed_ = true;
  ListView_EditLabel(list_, row);
  renameAllowed_ = false;
}

bool FilePane::FinishRename(int row, const wchar_t* newName) {
  const std::wstring name = newName;
  const std::wstring old = RowName(row);
  if (name == old) return false;
  // A new name is one name in this folder, and it never replaces another file.
  const int code = !IsOneName(name) ? convert::kErrorPathNotFound
                                    : fs::Rename(RowPath(row), folder_ + (folder_.back() == '\\' ? "" : "\\") +
                                                                   Narrow(name));
  if (code != 0) {
    renameFailed_(convert::IoErrorText(code));
    return false;
  }
  LVITEMW entry{};
  entry.mask = LVIF_PARAM;
  entry.iItem = row;
  ListView_GetItem(list_, &entry);
  // Entered at once, so that when the watch reports this rename, Read finds the same names and
  // refreshes in place, which leaves the row where it is.
  items_.at(static_cast<std::size_t>(entry.lParam)).name = name;
  return true;
}

LRESULT CALLBACK FilePane::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR self) {
  // The last message a window gets: the subclass is taken off here without using `self`, the
  // pane's address.
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(list, ListProc, 0);
    return ::DefSubclassProc(list, message, wParam, lParam);
  }
  return reinterpret_cast<FilePane*>(self)->OnListMessage(message, wParam, lParam);
}

LRESULT FilePane::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      // A click on the name of the row that alone was selected, with the focus
      // here already, renames it unless a double click follows: the slow second
      // click. Any click that changes or keeps a multi-selection does not.
      LVHITTESTINFO hit{};
      hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int row = ListView_SubItemHitTest(list_, &hit);
      const bool slowSecondClick = row >= 0 && hit.iSubItem == 0 && (hit.flags & LVHT_ONITEMLABEL) != 0 &&
                                   (wParam & (MK_SHIFT | MK_CONTROL)) == 0 && ::GetFocus() == list_ &&
                                   SelectedCount() == 1 && RowSelected(row);
      ::KillTimer(list_, kRenameTimer);
      // The default handling selects the clicked row and takes the focus, so the conditions above
      // have to be read before it.
      const LRESULT result = ::DefSubclassProc(list_, message, wParam, lParam);
      if (slowSecondClick) {
        renameRow_ = row;
        ::SetTimer(list_, kRenameTimer, ::GetDoubleClickTime(), nullptr);
      }
      return result;
    }
    case WM_LBUTTONDBLCLK:
      ::KillTimer(list_, kRenameTimer);
      break;
    case WM_TIMER:
      // The control can run timers of its own on this window; those go on to its default handling.
      if (wParam != kRenameTimer) break;
      ::KillTimer(list_, kRenameTimer);
      StartRename(renameRow_);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F2) {
        StartRename(ListView_GetNextItem(list_, -1, LVNI_SELECTED));
        return 0;
      }
      if (wParam == 'A' && ::GetKeyState(VK_CONTROL) < 0) {
        // Ctrl+A selects every file of the pane, as in the file managers.
        ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == 1) return 0;  // Ctrl+A's character is no name to look for
      break;
    default: break;
  }
  return ::DefSubclassProc(list_, message, wParam, lParam);
}

}  // namespace orvex::win32

#include "win32/file_pane.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "win32/handles.h"
#include "win32/text.h"
#include "app/window_layout.h"
#include "app/workbench.h"
#include "fs/file_layer.h"
#include "fs/io_error.h"

namespace orvex::win32 {
namespace {

using app::layout::kPaneColumns;

constexpr UINT_PTR kRenameTimer = 1;

// The shell's name of a file's type and its small icon, by the file's extension.
struct ShellType {
  std::wstring name;
  int icon = 0;
};

ShellType ShellTypeOf(const std::wstring& fileName) {
  static std::map<std::wstring, ShellType> known;
  const wchar_t* extension = ::PathFindExtensionW(fileName.c_str());
  std::wstring key = *extension != L'\0' ? extension : L".";
  ::CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  const auto found = known.find(key);
  if (found != known.end()) return found->second;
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

// A time of the listing (nanoseconds since 1970) as the system's file time.
FILETIME FileTimeOf(std::int64_t nanoseconds) {
  const auto ticks = static_cast<std::uint64_t>(nanoseconds / 100 + 116'444'736'000'000'000);
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The list view not painted while the state of many rows changes, and painted
// whole once after: a row's change would otherwise repaint that row alone, at
// a call to Wine's server each, 20,000 of them for Ctrl+A in a big folder.
class Unpainted {
 public:
  explicit Unpainted(HWND list) : list_(list) { ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0); }
  ~Unpainted() {
    ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list_, nullptr, FALSE);
  }
  Unpainted(const Unpainted&) = delete;
  Unpainted& operator=(const Unpainted&) = delete;

 private:
  HWND list_;
};

// The message a pane posts to its list view to move a renamed row once the edit has closed.
constexpr UINT kRenamed = WM_APP + 20;

}  // namespace

FilePane::FilePane(HWND parent, int id, UINT changed, RenameFailed renameFailed)
    : list_(::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS |
                                  LVS_SHAREIMAGELISTS | LVS_OWNERDATA,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr)),
      listing_([](const std::string& name) { return Narrow(ShellTypeOf(Wide(name)).name); }),
      watch_(parent, changed, static_cast<WPARAM>(id)),
      renameFailed_(std::move(renameFailed)) {
  listing_.SetObserver(this);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER |
                                               LVS_EX_LABELTIP);
  SHFILEINFOW info{};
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

template <typename Change>
void FilePane::Changing(Change&& change) {
  const int rows = listing_.RowCount();
  // Every row or none selected (Ctrl+A, a new folder) is told without asking
  // the list view row by row, a call each.
  const int selected = SelectedCount();
  listing_.SelectAll(selected == rows && rows > 0);
  if (selected != rows)
    for (int row = selected == 0 ? -1 : ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0 && row < rows;
         row = ListView_GetNextItem(list_, row, LVNI_SELECTED))
      listing_.Select(row, true);
  const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  focusedName_ = focused >= 0 && focused < rows ? listing_.Entry(focused).name : std::string();
  rowsMoved_ = false;
  change();
  ShowRows(false);
}

void FilePane::ShowRows(bool newFolder) {
  if (ListView_GetEditControl(list_) != nullptr && rowsMoved_) ListView_CancelEditLabel(list_);
  ListView_SetItemCountEx(list_, listing_.RowCount(), newFolder ? 0 : LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  if (rowsMoved_) {
    // The list view keeps its selection by row: it goes back onto the rows where its files stand now.
    const Unpainted whole(list_);
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    for (const int row : listing_.SelectedRows()) ListView_SetItemState(list_, row, LVIS_SELECTED, LVIS_SELECTED);
    if (const int row = focusedName_.empty() ? -1 : listing_.RowOf(focusedName_); row >= 0)
      ListView_SetItemState(list_, row, LVIS_FOCUSED, LVIS_FOCUSED);
    rowsMoved_ = false;
  }
  ShowSortArrow();
  ::InvalidateRect(list_, nullptr, FALSE);
}

void FilePane::ShowSortArrow() {
  const HWND header = ListView_GetHeader(list_);
  const app::PaneOrder& order = listing_.Order();
  for (int column = 0; column < app::kPaneColumnCount; ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!Header_GetItem(header, column, &item)) continue;
    const int fmt = (item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN)) |
                    (order.clicked && order.column == column ? (order.descending ? HDF_SORTDOWN : HDF_SORTUP) : 0);
    if (fmt == item.fmt) continue;
    item.fmt = fmt;
    Header_SetItem(header, column, &item);
  }
}

void FilePane::SetRoot(const std::string& typed) {
  app::RootChange change = app::RootChange::None;
  Changing([&] { change = listing_.SetRoot(typed); });
  if (change != app::RootChange::NewFolder) return;
  Watch();
  // A new folder is seen from its first row and its name column, nothing selected.
  ShowRows(true);
  if (listing_.RowCount() > 0) ListView_EnsureVisible(list_, 0, FALSE);
  ListView_Scroll(list_, -::GetScrollPos(list_, SB_HORZ), 0);
  for (int column = 0; column < app::kPaneColumnCount; ++column)
    SetColumnWidth(column, kPaneColumns[static_cast<std::size_t>(column)].proposedWidth);
}

void FilePane::Watch() { listing_.SetWatched(watch_.Start(listing_.Folder())); }

int FilePane::RowCount() const { return listing_.RowCount(); }

bool FilePane::RowSelected(int row) const { return ListView_GetItemState(list_, row, LVIS_SELECTED) != 0; }

std::wstring FilePane::RowName(int row) const { return Wide(listing_.Entry(row).name); }

std::string FilePane::RowPath(int row) const { return listing_.RowPath(row); }

int FilePane::SelectedCount() const { return static_cast<int>(ListView_GetSelectedCount(list_)); }

int FilePane::ColumnWidth(int column) const { return ::MulDiv(ListView_GetColumnWidth(list_, column), 96, dpi_); }

void FilePane::SetColumnWidth(int column, int width) {
  ListView_SetColumnWidth(list_, column, ::MulDiv(width, dpi_, 96));
}

void FilePane::Sort(int column) {
  Changing([&] { listing_.SortByClick(column); });
}

void FilePane::FolderChanged() {
  const FolderWatch::Changes changes = watch_.Take();
  Changing([&] {
    if (changes.lost || changes.ended) {
      listing_.ReadAgain();
    } else {
      for (const std::string& name : changes.names) listing_.Apply(name);
    }
    // A watch that ended is not started again here (a folder that cannot be
    // watched would end it at once, again and again): the pane is unwatched, and
    // F5 or giving it its root again (steps 3a and 3b) reads the folder.
    if (changes.ended) listing_.SetWatched(false);
  });
}

void FilePane::ReadAgain() {
  Changing([&] { listing_.ReadAgain(); });
}

void FilePane::GiveText(NMLVDISPINFOW& info) {
  LVITEMW& item = info.item;
  if (item.iItem < 0 || item.iItem >= listing_.RowCount()) return;
  const app::PaneEntry& entry = listing_.Entry(item.iItem);
  if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
    switch (item.iSubItem) {
      case app::kNameColumn: text_ = Wide(entry.name); break;
      case app::kSizeColumn: text_ = ShellSize(static_cast<std::uint64_t>(entry.size)); break;
      case app::kTypeColumn: text_ = Wide(listing_.TypeOf(item.iItem)); break;
      case app::kModifiedColumn: text_ = ShellTime(FileTimeOf(entry.modified)); break;
      default: text_.clear(); break;
    }
    ::lstrcpynW(item.pszText, text_.c_str(), item.cchTextMax);
  }
  // The shell is asked for a row's icon only when the row is shown, once per kind of file.
  if ((item.mask & LVIF_IMAGE) != 0) item.iImage = ShellTypeOf(Wide(entry.name)).icon;
}

int FilePane::FindRow(const NMLVFINDITEMW& find) const {
  // Typing the start of a name moves to the next file whose name begins so.
  if ((find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) == 0 || find.lvfi.psz == nullptr) return -1;
  const std::wstring typed = find.lvfi.psz;
  const int count = listing_.RowCount();
  for (int step = 0; step < count; ++step) {
    const int row = (std::max(0, find.iStart) + step) % count;
    const std::wstring name = Wide(listing_.Entry(row).name);
    if (name.size() >= typed.size() &&
        ::CompareStringOrdinal(name.c_str(), static_cast<int>(typed.size()), typed.c_str(),
                               static_cast<int>(typed.size()), TRUE) == CSTR_EQUAL)
      return row;
  }
  return -1;
}

bool FilePane::OnNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case LVN_GETDISPINFOW:
      GiveText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      result = 0;
      return true;
    case LVN_ODFINDITEMW:
      result = FindRow(*reinterpret_cast<const NMLVFINDITEMW*>(&header));
      return true;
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
      result = edit.item.pszText != nullptr && FinishRename(edit.item.iItem, edit.item.pszText) ? TRUE : FALSE;
      return true;
    }
    default: return false;
  }
}

void FilePane::StartRename(int row) {
  if (row < 0 || SelectedCount() != 1 || !RowSelected(row)) return;
  renameAllowed_ = true;
  ListView_EditLabel(list_, row);
  renameAllowed_ = false;
}

bool FilePane::FinishRename(int row, const wchar_t* newName) {
  if (row < 0 || row >= listing_.RowCount()) return false;
  const std::string name = Narrow(newName);
  const std::string old = listing_.Entry(row).name;
  if (name == old) return false;
  // A new name is one name in this folder, and it never replaces another file.
  if (const int code = listing_.RenameFile(row, name); code != 0) {
    renameFailed_(convert::IoErrorText(code));
    return false;
  }
  // The row moves to its new name once the edit has closed.
  pendingRenames_.emplace_back(old, name);
  ::PostMessageW(list_, kRenamed, 0, 0);
  return false;
}

LRESULT CALLBACK FilePane::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR self) {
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
    case kRenamed:
      Changing([&] {
        for (const auto& [from, to] : std::exchange(pendingRenames_, {})) listing_.Renamed(from, to);
      });
      return 0;
    case WM_SETFOCUS: {
      // Tabbing into the pane shows where the keyboard is: the focused row,
      // the top one when no row had the focus yet, marked but not selected.
      const LRESULT result = ::DefSubclassProc(list_, message, wParam, lParam);
      if (ListView_GetNextItem(list_, -1, LVNI_FOCUSED) < 0 && RowCount() > 0)
        ListView_SetItemState(list_, ListView_GetTopIndex(list_), LVIS_FOCUSED, LVIS_FOCUSED);
      ::SendMessageW(list_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
      return result;
    }
    case WM_TIMER:
      if (wParam != kRenameTimer) break;
      ::KillTimer(list_, kRenameTimer);
      StartRename(renameRow_);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F2) {
        StartRename(ListView_GetNextItem(list_, -1, LVNI_SELECTED));
        return 0;
      }
      if (wParam == VK_F5) {
        ReadAgain();
        return 0;
      }
      if (wParam == VK_SPACE && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_SHIFT) >= 0) {
        // Space selects the focused row, or takes it out of the selection.
        const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
        if (focused >= 0)
          ListView_SetItemState(list_, focused, RowSelected(focused) ? 0u : LVIS_SELECTED, LVIS_SELECTED);
        return 0;
      }
      if (wParam == 'A' && ::GetKeyState(VK_CONTROL) < 0) {
        // Ctrl+A selects every file of the pane, as in the file managers.
        const Unpainted whole(list_);
        ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == 1 || wParam == L' ') return 0;  // Ctrl+A's character and Space are no name to look for
      break;
    default: break;
  }
  return ::DefSubclassProc(list_, message, wParam, lParam);
}

}  // namespace orvex::win32

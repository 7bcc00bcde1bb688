#include "win32/file_pane.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>

#include "win32/handles.h"
#include "win32/text.h"
#include "app/messages.h"
#include "app/pane_texts.h"
#include "app/rename_row.h"
#include "app/window_layout.h"
#include "fs/file_layer.h"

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
// The message that brings a reading's answer to the window's thread: its lParam is the work to run.
constexpr UINT kReadingAnswered = WM_APP + 21;

}  // namespace

FilePane::FilePane(HWND parent, int id, UINT changed, RenameFailed renameFailed, std::function<void()> readingChanged)
    : list_(::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS |
                                  LVS_SHAREIMAGELISTS | LVS_OWNERDATA,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr)),
      folder_(
          *this, *this, [](const std::string& name) { return Narrow(ShellTypeOf(Wide(name)).name); },
          [parent, changed, id] { ::PostMessageW(parent, changed, static_cast<WPARAM>(id), 0); }),
      renameFailed_(std::move(renameFailed)),
      readingChanged_(std::move(readingChanged)) {
  folder_.Listing().SetObserver(this);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER |
                                               LVS_EX_LABELTIP | LVS_EX_INFOTIP);
  SHFILEINFOW info{};
  const auto icons =
      reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(L"x.dat", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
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

template <typename Work>
void FilePane::Changing(Work&& change) {
  app::PaneListing& listing = folder_.Listing();
  const int rows = listing.RowCount();
  // The selection as the list view's notifications told it (each question to
  // the list view costs a call, 150 us under Wine); read from the list view
  // itself only when its count says the two differ.
  shownSelected_.resize(static_cast<std::size_t>(rows), false);
  const int selected = SelectedCount();
  if (selected != ShownSelectedCount()) {
    std::fill(shownSelected_.begin(), shownSelected_.end(), selected == rows && rows > 0);
    if (selected != rows)
      for (int row = selected == 0 ? -1 : ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0 && row < rows;
           row = ListView_GetNextItem(list_, row, LVNI_SELECTED))
        shownSelected_[static_cast<std::size_t>(row)] = true;
  }
  for (int row = 0; row < rows; ++row) listing.Select(row, shownSelected_[static_cast<std::size_t>(row)]);
  const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  focusedName_ = focused >= 0 && focused < rows ? listing.Entry(focused).name : std::string();
  rowsMoved_ = false;
  change();
  ShowRows(false);
}

void FilePane::ShowRows(bool newFolder) {
  if (ListView_GetEditControl(list_) != nullptr && rowsMoved_) ListView_CancelEditLabel(list_);
  const app::PaneListing& listing = Listing();
  ListView_SetItemCountEx(list_, listing.RowCount(), newFolder ? 0 : LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  if (rowsMoved_) {
    // The list view keeps its selection by row number as its count changes: it
    // goes back onto the rows where its files stand now, told for the rows whose
    // state differs (a call and a notification each), or by one call for all
    // rows and then the rows that differ from that, whichever takes fewer calls.
    const int rows = listing.RowCount();
    shownSelected_.resize(static_cast<std::size_t>(rows), false);
    std::vector<int> differing;
    int wanted = 0;
    for (int row = 0; row < rows; ++row) {
      const bool want = listing.Entry(row).selected;
      wanted += want ? 1 : 0;
      if (want != shownSelected_[static_cast<std::size_t>(row)]) differing.push_back(row);
    }
    const auto fewest = static_cast<std::size_t>(std::min(wanted, rows - wanted)) + 1;
    if (!differing.empty() || SelectedCount() != wanted) {
      const Unpainted whole(list_);
      const bool rowByRow = differing.size() <= fewest && SelectedCount() == ShownSelectedCount();
      if (rowByRow)
        for (const int row : differing)
          ListView_SetItemState(list_, row, listing.Entry(row).selected ? LVIS_SELECTED : 0u, LVIS_SELECTED);
      if (!rowByRow || SelectedCount() != wanted || ShownSelectedCount() != wanted) {
        // All rows first, then those that differ from all.
        const bool most = wanted * 2 > rows;
        ListView_SetItemState(list_, -1, most ? LVIS_SELECTED : 0u, LVIS_SELECTED);
        std::fill(shownSelected_.begin(), shownSelected_.end(), most);
        for (int row = 0; row < rows; ++row)
          if (listing.Entry(row).selected != most)
            ListView_SetItemState(list_, row, most ? 0u : LVIS_SELECTED, LVIS_SELECTED);
      }
    }
    if (const int row = focusedName_.empty() ? -1 : listing.RowOf(focusedName_); row >= 0)
      ListView_SetItemState(list_, row, LVIS_FOCUSED, LVIS_FOCUSED);
    rowsMoved_ = false;
  }
  ShowSortArrow();
  // Rows below the screen that came, went or changed show nothing new: the list
  // view's count redraws its scroll bar. Under Wine each drawing of the rows on
  // screen costs dozens of calls to its server, once per file of a batch.
  if (newFolder || firstChangedRow_ <= LastRowOnScreen()) ::InvalidateRect(list_, nullptr, FALSE);
  firstChangedRow_ = std::numeric_limits<int>::max();
}

int FilePane::LastRowOnScreen() const { return ListView_GetTopIndex(list_) + ListView_GetCountPerPage(list_); }

void FilePane::ShowSortArrow() {
  const HWND header = ListView_GetHeader(list_);
  const app::PaneOrder& order = Listing().Order();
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

void FilePane::SetRoot(const std::string& typed, app::PaneFolder::Answered answered) {
  folder_.SetRoot(typed, std::move(answered));
}

void FilePane::Post(std::function<void()> work) {
  auto* call = new std::function<void()>(std::move(work));
  // A list view that has gone takes no more calls.
  if (::PostMessageW(list_, kReadingAnswered, 0, reinterpret_cast<LPARAM>(call)) == FALSE) delete call;
}

void FilePane::ShowFromStart() {
  ShowRows(true);
  if (Listing().RowCount() > 0) ListView_EnsureVisible(list_, 0, FALSE);
  ListView_Scroll(list_, -::GetScrollPos(list_, SB_HORZ), 0);
}

int FilePane::RowCount() const { return Listing().RowCount(); }

bool FilePane::RowSelected(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < shownSelected_.size() &&
         shownSelected_[static_cast<std::size_t>(row)];
}

int FilePane::ShownSelectedCount() const {
  return static_cast<int>(std::count(shownSelected_.begin(), shownSelected_.end(), true));
}

void FilePane::FollowSelection(const NMHDR& header) {
  const auto mark = [&](int from, int to, bool selected) {
    if (to >= static_cast<int>(shownSelected_.size())) shownSelected_.resize(static_cast<std::size_t>(to) + 1, false);
    for (int row = std::max(0, from); row <= to; ++row) shownSelected_[static_cast<std::size_t>(row)] = selected;
  };
  if (header.code == LVN_ODSTATECHANGED) {
    const auto& range = *reinterpret_cast<const NMLVODSTATECHANGE*>(&header);
    if (((range.uNewState ^ range.uOldState) & LVIS_SELECTED) != 0)
      mark(range.iFrom, range.iTo, (range.uNewState & LVIS_SELECTED) != 0);
    return;
  }
  const auto& item = *reinterpret_cast<const NMLISTVIEW*>(&header);
  if ((item.uChanged & LVIF_STATE) == 0) return;
  if (item.iItem >= 0) {
    if (((item.uNewState ^ item.uOldState) & LVIS_SELECTED) != 0)
      mark(item.iItem, item.iItem, (item.uNewState & LVIS_SELECTED) != 0);
    return;
  }
  // Every row at once: the list view's count tells which way.
  const int selected = SelectedCount();
  if (selected == 0 || selected == RowCount()) mark(0, RowCount() - 1, selected != 0);
}

std::wstring FilePane::RowName(int row) const { return Wide(Listing().Entry(row).name); }

std::string FilePane::RowPath(int row) const { return Listing().RowPath(row); }

void FilePane::ClearSelectionAtOnce() {
  if (SelectedCount() <= 1) return;
  const Unpainted whole(list_);
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
}

int FilePane::SelectedCount() const { return static_cast<int>(ListView_GetSelectedCount(list_)); }

int FilePane::ColumnWidth(int column) const { return ::MulDiv(ListView_GetColumnWidth(list_, column), 96, dpi_); }

void FilePane::SetColumnWidth(int column, int width) {
  ListView_SetColumnWidth(list_, column, ::MulDiv(width, dpi_, 96));
}

void FilePane::Sort(int column) {
  Changing([&] { folder_.Listing().SortByClick(column); });
}

void FilePane::FolderChanged() { folder_.FollowChanges(); }

void FilePane::ReadAgain(std::function<void(const std::string& text)> brokeOff) {
  folder_.ReadAgain(std::move(brokeOff));
}

void FilePane::GiveText(NMLVDISPINFOW& info) {
  LVITEMW& item = info.item;
  const app::PaneListing& listing = Listing();
  if (item.iItem < 0 || item.iItem >= listing.RowCount()) return;
  const app::PaneEntry& entry = listing.Entry(item.iItem);
  if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
    switch (item.iSubItem) {
      case app::kNameColumn: text_ = Wide(app::ShownName(entry.name)); break;
      case app::kSizeColumn: text_ = Wide(app::messages::SizeInKilobytes(entry.size)); break;
      case app::kTypeColumn: text_ = Wide(listing.TypeOf(item.iItem)); break;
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
  const int count = Listing().RowCount();
  for (int step = 0; step < count; ++step) {
    const int row = (std::max(0, find.iStart) + step) % count;
    const std::wstring name = Wide(Listing().Entry(row).name);
    if (name.size() >= typed.size() &&
        ::CompareStringOrdinal(name.c_str(), static_cast<int>(typed.size()), typed.c_str(),
                               static_cast<int>(typed.size()), TRUE) == CSTR_EQUAL)
      return row;
  }
  return -1;
}

bool FilePane::OnNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED: FollowSelection(header); return false;
    case LVN_GETDISPINFOW:
      GiveText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      result = 0;
      return true;
    case LVN_ODFINDITEMW: result = FindRow(*reinterpret_cast<const NMLVFINDITEMW*>(&header)); return true;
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
    case LVN_GETINFOTIPW: {
      // A row's tip: its exact size, after its whole name when the row cuts the name.
      auto& tip = *reinterpret_cast<NMLVGETINFOTIPW*>(const_cast<NMHDR*>(&header));
      if (tip.iItem < 0 || tip.iItem >= RowCount() || tip.pszText == nullptr || tip.cchTextMax <= 0) return false;
      const std::wstring size = Wide(app::messages::SizeInBytes(Listing().Entry(tip.iItem).size));
      const std::wstring text = (tip.dwFlags & LVGIT_UNFOLDED) == 0 && tip.pszText[0] != L'\0'
                                    ? std::wstring(tip.pszText) + L"\r\n" + size
                                    : size;
      ::lstrcpynW(tip.pszText, text.c_str(), tip.cchTextMax);
      result = 0;
      return true;
    }
    case LVN_BEGINLABELEDITW: {
      // Only F2 or a slow second click on the one selected row renames; the
      // edit starts from the name itself, not from the name as its row draws it.
      result = renameAllowed_ ? FALSE : TRUE;
      const int row = reinterpret_cast<const NMLVDISPINFOW*>(&header)->item.iItem;
      if (const HWND edit = ListView_GetEditControl(list_);
          renameAllowed_ && edit != nullptr && row >= 0 && row < RowCount())
        ::SetWindowTextW(edit, Wide(Listing().Entry(row).name).c_str());
      return true;
    }
    case LVN_ENDLABELEDITW: {
      // The list view keeps no names: the row takes its new one from the listing.
      const auto& edit = *reinterpret_cast<const NMLVDISPINFOW*>(&header);
      if (edit.item.pszText != nullptr) FinishRename(edit.item.iItem, edit.item.pszText);
      result = FALSE;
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

void FilePane::FinishRename(int row, const wchar_t* newName) {
  // The row moves, or the refusal shows, once the edit has closed.
  pendingEdits_.push_back(Listing().NameEdited(row, Narrow(newName)));
  ::PostMessageW(list_, kRenamed, 0, 0);
}

LRESULT CALLBACK FilePane::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(list, ListProc, 0);
    return ::DefSubclassProc(list, message, wParam, lParam);
  }
  return reinterpret_cast<FilePane*>(self)->OnListMessage(message, wParam, lParam);
}

LRESULT FilePane::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      LVHITTESTINFO hit{};
      hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int row = ListView_SubItemHitTest(list_, &hit);
      const bool slowSecondClick =
          app::IsSlowSecondClick({row, hit.iSubItem == app::kNameColumn && (hit.flags & LVHT_ONITEMLABEL) != 0,
                                  (wParam & (MK_SHIFT | MK_CONTROL)) == 0, ::GetFocus() == list_, SelectedCount(),
                                  row >= 0 && RowSelected(row)});
      ::KillTimer(list_, kRenameTimer);
      // A plain click on a row leaves that row alone selected: the others go in one pass first.
      if (row >= 0 && (wParam & (MK_SHIFT | MK_CONTROL)) == 0) ClearSelectionAtOnce();
      const LRESULT result = ::DefSubclassProc(list_, message, wParam, lParam);
      if (slowSecondClick) {
        renameRow_ = row;
        ::SetTimer(list_, kRenameTimer, ::GetDoubleClickTime(), nullptr);
      }
      return result;
    }
    case WM_LBUTTONDBLCLK: ::KillTimer(list_, kRenameTimer); break;
    case kReadingAnswered: {
      const std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));
      (*work)();
      return 0;
    }
    case kRenamed:
      for (const app::PaneListing::EditedName& edited : std::exchange(pendingEdits_, {})) {
        std::string refusal;
        Changing([&] {
          refusal = folder_.Listing().EditClosed(edited);
          // The keyboard stays on the renamed file.
          if (edited.renamed && focusedName_ == edited.from) focusedName_ = edited.to;
        });
        if (!refusal.empty()) renameFailed_(refusal);
        // The renamed row stays in sight where its new name puts it.
        if (refusal.empty() && edited.renamed)
          if (const int row = Listing().RowOf(edited.to); row >= 0) ListView_EnsureVisible(list_, row, FALSE);
      }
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
        // The row with the keyboard, also among several selected (app/rename_row.h).
        const int row = app::RowToRename(ListView_GetNextItem(list_, -1, LVNI_FOCUSED),
                                         SelectedCount() == 1 ? ListView_GetNextItem(list_, -1, LVNI_SELECTED) : -1);
        if (row >= 0) {
          renameAllowed_ = true;
          ListView_EditLabel(list_, row);
          renameAllowed_ = false;
        }
        return 0;
      }
      if (wParam == VK_SPACE && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_SHIFT) >= 0) {
        // Space selects the focused row, or takes it out of the selection.
        const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
        if (focused >= 0)
          ListView_SetItemState(list_, focused, RowSelected(focused) ? 0u : LVIS_SELECTED, LVIS_SELECTED);
        return 0;
      }
      if ((wParam == VK_HOME || wParam == VK_END || wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP ||
           wParam == VK_DOWN) &&
          ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_SHIFT) >= 0) {
        // The row moved to is then the one selected: the others go in one pass
        // first (the list view would deselect them one by one, a notification and
        // a redrawing each), and a key that moved nothing selects the row it stays on.
        const int before = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
        ClearSelectionAtOnce();
        const LRESULT result = ::DefSubclassProc(list_, message, wParam, lParam);
        const int landed = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
        if (app::MoveSelectsLandingRow(before, landed, landed >= 0 && RowSelected(landed)))
          ListView_SetItemState(list_, landed, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return result;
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

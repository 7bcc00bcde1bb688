#include "win32/main_window.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "app/kinds.h"
#include "app/messages.h"
#include "app/pane_folder.h"
#include "app/pane_root.h"
#include "app/pane_texts.h"
#include "win32/dpi.h"
#include "win32/resource_ids.h"
#include "win32/text.h"

namespace orvex::win32 {
namespace {

namespace layout = app::layout;
using layout::Look;

constexpr const wchar_t* kClassName = L"OrvexWorkbench";
// The folder watch of a pane posts this, with the pane's control id.
constexpr UINT kFolderChanged = WM_APP + 1;

constexpr COLORREF kLabelColour = RGB(layout::kLabelColour.red, layout::kLabelColour.green, layout::kLabelColour.blue);

// The panes' counts beside their folder buttons: controls of the window's own,
// outside the layout's table, and the timer that draws them (app/pane_texts.h).
constexpr int kCountIn = 901;
constexpr int kCountOut = 902;
// The room, at 96 dpi, that a heading's sort arrow takes beside its text.
constexpr int kSortArrowRoom = 20;
constexpr UINT_PTR kStatusTimer = 903;
constexpr UINT_PTR kFolderLookTimer = 906;
// The timer that takes a pane's folder changes in a bunch (app::kPaneChangesEveryMs).
constexpr UINT_PTR ChangesTimerOf(int pane) { return 904 + static_cast<UINT_PTR>(pane == lv_1 ? 0 : 1); }

// A label or a button of the layout, as the system's control of its look. A
// folder label draws itself (DrawFolderLabel): a path too long for it shortened
// in the middle, keeping the last folder whole, a gone folder's note whole; the
// label takes clicks so that its tooltip shows.
HWND Make(HWND parent, int id) {
  const layout::Control& control = LayoutOf(id);
  DWORD style = WS_CHILD | WS_VISIBLE;
  const wchar_t* className = L"STATIC";
  switch (control.look) {
    case Look::FolderLabel: style |= SS_OWNERDRAW | SS_NOTIFY; break;
    case Look::Label:
    case Look::WrappedLabel:
    case Look::Heading: style |= SS_LEFT | SS_NOPREFIX; break;
    default:
      className = L"BUTTON";
      style |= WS_TABSTOP | BS_PUSHBUTTON;
      break;
  }
  return ::CreateWindowExW(0, className, Wide(layout::MarkedCaption(control)).c_str(), style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

RECT Box(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
RECT Box(const layout::Rect& at) { return Box(at.x, at.y, at.width, at.height); }

}  // namespace

Tfrm_Main::Tfrm_Main(app::Dialogs& dialogs, FolderTree::DesktopLookup desktop)
    : desktop_(desktop), workbench_(*this, dialogs, progress_.Session()) {
  static const ATOM registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_ORVEX));
    return ::RegisterClassExW(&windowClass);
  }();
  (void)registered;
  ::CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, Wide(app::messages::kWindowCaption).c_str(),
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, layout::kClient.width,
                    layout::kClient.height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
}

Tfrm_Main::~Tfrm_Main() {
  closedByOwner_ = true;
  if (window_ != nullptr) ::DestroyWindow(window_);
}

LRESULT CALLBACK Tfrm_Main::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Tfrm_Main*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Tfrm_Main*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self->OnMessage(message, wParam, lParam);
}

LRESULT Tfrm_Main::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) OnCommand(LOWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
      break;
    }
    case WM_SIZE: OnSize(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_CTLCOLORSTATIC: return OnColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
      if (const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam); item.CtlType == ODT_STATIC) {
        DrawFolderLabel(item);
        return TRUE;
      }
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == window_ && LOWORD(lParam) == HTCLIENT && OnSetCursor()) return TRUE;
      break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: OnMouse(message, GET_X_LPARAM(lParam)); return 0;
    case WM_GETMINMAXINFO: {
      RECT frame = Box(0, 0, Scaled(layout::kMinClient.width), Scaled(layout::kMinClient.height));
      AdjustWindowRectForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, static_cast<UINT>(dpi_));
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      limits.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_ACTIVATE:
      // The focus comes back to the control that had it, after a box too.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focus_ = ::GetFocus();
      } else {
        const HWND first = tree_ ? tree_->Handle() : nullptr;
        ::SetFocus(focus_ != nullptr && ::IsChild(window_, focus_) ? focus_ : first);
      }
      return 0;
    case WM_WINDOWPOSCHANGING:
      // While the progress box is shown the window never goes above it: every
      // change of the window's place in the z-order puts it just below the box
      // (Wine lets an owned window fall behind its owner after a click).
      if (const HWND box = progress_.Box(); box != nullptr) {
        auto& place = *reinterpret_cast<WINDOWPOS*>(lParam);
        if ((place.flags & SWP_NOZORDER) == 0) place.hwndInsertAfter = box;
      }
      break;
    case WM_DPICHANGED: OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case kFolderChanged:
      // The changes of the next moment come in the same bunch.
      ::SetTimer(window_, ChangesTimerOf(static_cast<int>(wParam)), app::kPaneChangesEveryMs, nullptr);
      return 0;
    case ProgressBox::kBatchCall: ProgressBox::RunPosted(lParam); return 0;
    case FolderTree::kReadingChanged:
      if (tree_) tree_->ReadingsChanged();
      return 0;
    case WM_TIMER:
      if (wParam == kStatusTimer) {
        ::KillTimer(window_, kStatusTimer);
        statusPending_ = false;
        ShowPaneStatus();
        return 0;
      }
      if (wParam == kFolderLookTimer) {
        ShowPaneStatus();  // asks each pane's folder beside the window's thread
        return 0;
      }
      for (const int pane : {lv_1, lv_2})
        if (wParam == ChangesTimerOf(pane)) {
          ::KillTimer(window_, wParam);
          OnFolderChanged(pane);
          return 0;
        }
      break;
    case WM_CLOSE:
      // A batch that runs ends after its file in hand; the window closes after it.
      if (!progress_.Session().RequestClose()) return 0;
      break;
    case WM_DESTROY:
      // The user closed the window: the program ends.
      if (!closedByOwner_) ::PostQuitMessage(0);
      return 0;
    default: break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

void Tfrm_Main::OnCreate() {
  dpi_ = static_cast<int>(DpiForWindow(window_));
  progress_.SetWindow(window_);
  MakeFonts();
  CreateControls();
  const auto instance = ::GetModuleHandleW(nullptr);
  icon_.Reset(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVEX), IMAGE_ICON,
                                              SystemMetricForDpi(SM_CXICON, static_cast<UINT>(dpi_)),
                                              SystemMetricForDpi(SM_CYICON, static_cast<UINT>(dpi_)), 0)));
  smallIcon_.Reset(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVEX), IMAGE_ICON,
                                                   SystemMetricForDpi(SM_CXSMICON, static_cast<UINT>(dpi_)),
                                                   SystemMetricForDpi(SM_CYSMICON, static_cast<UINT>(dpi_)), 0)));
  ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
  ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

void Tfrm_Main::MakeFonts() {
  // Tahoma at 11 pixels (8 points at 96 dpi): the system's own dialog font, with
  // every Polish letter, of the size the layout was drawn for.
  const auto font = [&](int pixels, int weight, const wchar_t* face) {
    return ::CreateFontW(-Scaled(pixels), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
  };
  font_.Reset(font(layout::kFontPixels, FW_NORMAL, L"Tahoma"));
  bold_.Reset(font(layout::kFontPixels, FW_BOLD, L"Tahoma"));
  arial_.Reset(font(layout::kHeadingPixels, FW_NORMAL, L"Arial"));
  const int side = Scaled(16);
  checkMark_.Reset(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_CHECK_MARK),
                                                   IMAGE_ICON, side, side, 0)));
}

void Tfrm_Main::CreateControls() {
  // In the table's order, which the Tab key follows.
  for (int id = kFirstControlId; IsControlId(id); ++id) {
    switch (LayoutOf(id).look) {
      case Look::FolderTree: tree_ = std::make_unique<FolderTree>(window_, id, desktop_); break;
      case Look::FilePane: {
        const auto renameFailed = [this](const std::string& text) { workbench_.ShowStandardError(text); };
        (id == lv_1 ? source_ : target_) =
            std::make_unique<FilePane>(window_, id, kFolderChanged, renameFailed, [this] { PaneStatusLater(); });
        break;
      }
      default: Make(window_, id); break;
    }
  }
  // The whole path of a folder label shows as its tooltip.
  tips_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, ::GetModuleHandleW(nullptr),
                            nullptr);
  for (const ControlId label : {lbl_Dir, lbl_FilesIn, lbl_FilesOUT}) {
    std::wstring text = WindowText(Control(label));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(label));
    tool.lpszText = text.data();
    ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  for (const int count : {kCountIn, kCountOut})
    ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, window_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(count)), ::GetModuleHandleW(nullptr), nullptr);
  SetFonts(FALSE);
  source_->SetRoot(app::kStartRoot);
  target_->SetRoot(app::kStartRoot);
  ::SetTimer(window_, kFolderLookTimer, app::kPaneFolderLookEveryMs, nullptr);
  // The tree opens at the drive where the panes start.
  if (const HTREEITEM start = tree_->Reveal(app::kStartRoot); start != nullptr)
    TreeView_Expand(tree_->Handle(), start, TVE_EXPAND);
}

void Tfrm_Main::SetFonts(BOOL redraw) {
  for (HWND child = ::GetWindow(window_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    const Look look = IsControlId(id) ? LayoutOf(id).look : Look::Label;
    const HFONT font = look == Look::Heading ? arial_.get() : (look == Look::FolderLabel ? bold_.get() : font_.get());
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    if (look == Look::OkButton)
      ::SendMessageW(child, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(checkMark_.get()));
  }
  source_->SetFont(font_.get(), dpi_);
  target_->SetFont(font_.get(), dpi_);
}

void Tfrm_Main::SetLabel(ControlId label, const std::string& text) {
  std::wstring wide = Wide(text);
  ::SetWindowTextW(Control(label), wide.c_str());
  ::InvalidateRect(Control(label), nullptr, FALSE);  // the label draws itself (DrawFolderLabel)
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Control(label));
  tool.lpszText = wide.data();
  ::SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::wstring Tfrm_Main::TipOf(ControlId label) const {
  std::array<wchar_t, 1024> text{};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(Control(label));
  tool.lpszText = text.data();
  ::SendMessageW(tips_, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
  return text.data();
}

void Tfrm_Main::Show(int how) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  RECT frame{};
  AdjustWindowRectForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT, static_cast<UINT>(dpi_));
  const layout::Margins margins{-frame.left, -frame.top, frame.right, frame.bottom};
  const layout::Rect client =
      layout::FittedClient({work.left, work.top, work.right - work.left, work.bottom - work.top},
                           {Scaled(layout::kClient.width), Scaled(layout::kClient.height)},
                           {Scaled(layout::kMinClient.width), Scaled(layout::kMinClient.height)}, margins);
  ::SetWindowPos(window_, nullptr, client.x - margins.left, client.y - margins.top,
                 client.width + margins.left + margins.right, client.height + margins.top + margins.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(window_, how);
  ::UpdateWindow(window_);
}

Arrangement Tfrm_Main::Measure() const {
  RECT client{};
  ::GetClientRect(window_, &client);
  return Arrange({client.right, client.bottom}, leftWidth_, sourceWidth_, dpi_);
}

void Tfrm_Main::Place() {
  const Arrangement at = Measure();
  HDWP moves = ::BeginDeferWindowPos(static_cast<int>(at.controls.size()));
  for (std::size_t i = 0; i < at.controls.size(); ++i) {
    const layout::Rect& box = at.controls[i];
    moves = ::DeferWindowPos(moves, Control(static_cast<ControlId>(kFirstControlId + static_cast<int>(i))), nullptr,
                             box.x, box.y, box.width, box.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::EndDeferWindowPos(moves);
  // Each count beside its folder button, as wide as the side leaves it.
  for (const auto& [count, button, pane] :
       {std::tuple{kCountIn, "btn_3", "lv_1"}, std::tuple{kCountOut, "btn_4", "lv_2"}}) {
    const layout::Rect& from = at.Of(button);
    const layout::Rect& side = at.Of(pane);
    const int x = from.x + from.width + Scaled(6);
    ::SetWindowPos(::GetDlgItem(window_, count), nullptr, x, from.y + (from.height - Scaled(14)) / 2,
                   std::max(0, side.x + side.width - x - Scaled(4)), Scaled(14), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowPaneStatus();
  ::InvalidateRect(window_, nullptr, TRUE);
  // A folder label draws its text anew for its new width.
  for (const ControlId label : {lbl_Dir, lbl_FilesIn, lbl_FilesOUT}) ::InvalidateRect(Control(label), nullptr, FALSE);
}

void Tfrm_Main::PaneStatusLater() {
  // Once until the timer comes: a change of 20,000 rows' states notifies 20,000
  // times, and each setting of a timer is a call to Wine's server.
  if (window_ != nullptr && !statusPending_)
    statusPending_ = ::SetTimer(window_, kStatusTimer, app::kPaneStatusEveryMs, nullptr) != 0;
}

void Tfrm_Main::ShowPaneStatus() {
  if (!source_ || !target_) return;
  for (const app::Pane which : {app::Pane::Source, app::Pane::Target}) {
    FilePane& pane = PaneOf(which);
    // Whether the folder is still there is asked beside the window's thread
    // (a folder seen gone empties its pane); the label follows what the pane's
    // readings know.
    pane.Folder().CheckFolder();
    const HWND count = ::GetDlgItem(window_, which == app::Pane::Source ? kCountIn : kCountOut);
    const std::wstring text = Wide(app::PaneCountText(pane.RowCount(), ListView_GetSelectedCount(pane.Handle())));
    // The whole count where the side has room for it, or none.
    RECT room{};
    ::GetClientRect(count, &room);
    const HDC dc = ::GetDC(count);
    const HGDIOBJ old = ::SelectObject(dc, font_.get());
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(count, dc);
    const std::wstring shown = Wide(app::CountShown(Narrow(text), extent.cx, room.right));
    if (WindowText(count) != shown) ::SetWindowTextW(count, shown.c_str());
    // A folder that is gone or does not answer says so on its label; back, the label shows the path again.
    if (const auto label = pane.Folder().FollowLabel())
      SetLabel(which == app::Pane::Source ? lbl_FilesIn : lbl_FilesOUT, *label);
  }
}

void Tfrm_Main::OnSize() {
  if (!tree_ || !target_) return;
  Place();
  // pnl_1 changed size with the window: the panes at half its width, the columns as set.
  workbench_.pnl_1Resize();
}

void Tfrm_Main::OnPaint() {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(window_, &paint);
  const Arrangement at = Measure();
  // Steps 3a and 3b and the action area's heading stand on raised panels; the splitters are bevelled.
  for (const layout::Rect* panel : {&at.step3a, &at.step3b, &at.actionHeading}) {
    RECT edge = Box(*panel);
    ::DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
  }
  for (const layout::Rect* splitter : {&at.spl1, &at.spl2}) {
    RECT edge = Box(*splitter);
    ::DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_LEFT | BF_RIGHT);
  }
  ::EndPaint(window_, &paint);
}

std::wstring Tfrm_Main::ShownLabel(HWND label, HDC dc) const {
  RECT room{};
  ::GetClientRect(label, &room);
  return Wide(app::FittedFolderLabel(Narrow(WindowText(label)), room.right, [dc](const std::string& text) {
    const std::wstring wide = Wide(text);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    return static_cast<int>(extent.cx);
  }));
}

std::wstring Tfrm_Main::ShownLabel(ControlId label) const {
  const HWND control = Control(label);
  const HDC dc = ::GetDC(control);
  const HGDIOBJ old = ::SelectObject(dc, bold_.get());
  std::wstring shown = ShownLabel(control, dc);
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return shown;
}

void Tfrm_Main::DrawFolderLabel(const DRAWITEMSTRUCT& item) const {
  ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
  const HGDIOBJ old = ::SelectObject(item.hDC, bold_.get());
  ::SetBkMode(item.hDC, TRANSPARENT);
  ::SetTextColor(item.hDC, kLabelColour);
  const std::wstring shown = ShownLabel(item.hwndItem, item.hDC);
  RECT box = item.rcItem;
  ::DrawTextW(item.hDC, shown.c_str(), static_cast<int>(shown.size()), &box,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(item.hDC, old);
}

LRESULT Tfrm_Main::OnColorStatic(HDC dc, HWND label) {
  ::SetBkMode(dc, TRANSPARENT);
  const int id = ::GetDlgCtrlID(label);
  const bool coloured = IsControlId(id) && layout::InLabelColour(LayoutOf(id).look);
  ::SetTextColor(dc, coloured ? kLabelColour : ::GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
}

Tfrm_Main::Splitter Tfrm_Main::SplitterAt(int x, int y) const {
  const Arrangement at = Measure();
  const POINT point{x, y};
  const RECT spl1 = Box(at.spl1), spl2 = Box(at.spl2);
  if (::PtInRect(&spl1, point)) return Splitter::Spl1;
  if (::PtInRect(&spl2, point)) return Splitter::Spl2;
  return Splitter::None;
}

bool Tfrm_Main::OnSetCursor() {
  if (progress_.Running()) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return true;
  }
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(window_, &point);
  if (dragging_ == Splitter::None && SplitterAt(point.x, point.y) == Splitter::None) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
  return true;
}

void Tfrm_Main::OnMouse(UINT message, int x) {
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(window_, &point);
  switch (message) {
    case WM_LBUTTONDOWN:
      dragging_ = SplitterAt(point.x, point.y);
      if (dragging_ != Splitter::None) ::SetCapture(window_);
      return;
    case WM_MOUSEMOVE: {
      if (dragging_ == Splitter::None) return;
      const int at = ::MulDiv(x - Scaled(layout::kSplitterWidth) / 2, 96, dpi_);
      if (dragging_ == Splitter::Spl1) {
        leftWidth_ = std::max(layout::kMinLeftWidth, at);
        OnSize();  // pnl_1 changes size: the panes and columns follow
      } else {
        const Arrangement now = Measure();
        sourceWidth_ = std::max(layout::kMinSideWidth, at - ::MulDiv(now.spl1.x + now.spl1.width, 96, dpi_));
        Place();
      }
      return;
    }
    case WM_LBUTTONUP:
      if (dragging_ != Splitter::None) ::ReleaseCapture();
      dragging_ = Splitter::None;
      return;
    default: dragging_ = Splitter::None; return;
  }
}

void Tfrm_Main::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  MakeFonts();
  SetFonts(TRUE);
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Tfrm_Main::OnFolderChanged(int id) {
  FilePane* pane = id == lv_1 ? source_.get() : (id == lv_2 ? target_.get() : nullptr);
  if (pane == nullptr || !target_) return;
  // During a batch too: the watch's names reach the listing one row each.
  pane->FolderChanged();
  PaneStatusLater();
}

void Tfrm_Main::OnCommand(int id) {
  if (!IsControlId(id) || !layout::IsButton(LayoutOf(id).look)) return;
  for (const layout::ActionPlace& action : layout::kActionGrid)
    if (id == IdOf(action.button)) return RunBatch(action.kind);
  workbench_.Click(LayoutOf(id).name);
}

void Tfrm_Main::RunBatch(app::TConversionKind kind) { workbench_.ConvertSelected(kind); }

bool Tfrm_Main::OnNotify(const NMHDR& header, LRESULT& result) {
  const auto from = static_cast<int>(header.idFrom);
  // Controls notify while they are made, before the window holds them.
  if (from == tv_1) return tree_ && tree_->OnNotify(header, result);
  const std::unique_ptr<FilePane>& pane = from == lv_1 ? source_ : target_;
  if ((from != lv_1 && from != lv_2) || !pane || !target_) return false;
  if (header.code == LVN_COLUMNCLICK) {
    const int column = reinterpret_cast<const NMLISTVIEW*>(&header)->iSubItem;
    from == lv_1 ? workbench_.lv_1ColumnClick(column) : workbench_.lv_2ColumnClick(column);
    result = 0;
    return true;
  }
  if (header.code == LVN_ITEMCHANGED || header.code == LVN_ODSTATECHANGED) PaneStatusLater();
  return pane->OnNotify(header, result);
}

bool Tfrm_Main::PreTranslate(MSG& message) {
  if (window_ == nullptr) return false;
  // While a batch runs beside the window: the box's keys, the stop and the close, and nothing else of the window's.
  if (progress_.PreTranslate(message)) return true;
  // Clicks and keys that come as a batch ends were meant for the batch: dropped.
  const bool inMainWindow = message.hwnd == window_ || ::IsChild(window_, message.hwnd);
  const bool key = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
  const bool click =
      (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST && message.message != WM_MOUSEMOVE) ||
      (message.message >= WM_NCLBUTTONDOWN && message.message <= WM_NCXBUTTONDBLCLK);
  if (inMainWindow && (key || click) &&
      !progress_.Session().Admit(key ? app::UserInput::Key : app::UserInput::Click, app::InputTo::MainWindow))
    return true;
  const HWND focus = ::GetFocus();
  // A name being edited in a pane takes its keys itself.
  if (focus != nullptr && (::GetParent(focus) == source_->Handle() || ::GetParent(focus) == target_->Handle()))
    return false;
  const bool inWindow = message.hwnd == window_ || ::IsChild(window_, message.hwnd);
  // Ctrl with a column's number in a pane sorts it as a click on that heading.
  if (message.message == WM_KEYDOWN && (message.hwnd == source_->Handle() || message.hwnd == target_->Handle()) &&
      (::GetKeyState(VK_CONTROL) & 0x8000) != 0 && (::GetKeyState(VK_MENU) & 0x8000) == 0 && message.wParam >= '0' &&
      message.wParam <= '9') {
    if (const int column = app::SortColumnOfKey(static_cast<char>(message.wParam)); column >= 0) {
      message.hwnd == source_->Handle() ? workbench_.lv_1ColumnClick(column) : workbench_.lv_2ColumnClick(column);
      return true;
    }
  }
  if (inWindow && message.message == WM_KEYDOWN && message.wParam == VK_F5) {
    // F5 anywhere in the window reads the tree and both panes again, as in the Qt
    // window: a pane whose folder cannot be watched is brought up to date so.
    tree_->ReadAgain();
    const auto brokeOff = [this](const std::string& text) { workbench_.ShowStandardError(text); };
    source_->ReadAgain(brokeOff);
    target_->ReadAgain(brokeOff);
    ShowPaneStatus();
    return true;
  }
  const bool altKey = message.wParam == VK_MENU || message.wParam == VK_LMENU || message.wParam == VK_RMENU;
  // A fresh press of Alt (not the key's repeat) may open the system menu again on its release.
  if (message.message == WM_SYSKEYDOWN && altKey && (message.lParam & (LPARAM{1} << 30)) == 0) accessKeyTaken_ = false;
  if (inWindow && message.message == WM_SYSKEYDOWN && (message.lParam & (LPARAM{1} << 29)) != 0 &&
      message.wParam >= 'A' && message.wParam <= 'Z') {
    // Alt with a button's letter presses it and leaves the keyboard where it was.
    if (const layout::Control* button = layout::ButtonOfAccessKey(static_cast<char>(message.wParam))) {
      accessKeyTaken_ = true;
      OnCommand(IdOf(button->name));
      return true;
    }
  }
  // The system never saw the letter that went with Alt: Alt's release would look
  // like Alt pressed alone and put the window in menu mode, where the next arrow
  // key opens its system menu. After an access key, Alt's release is taken here.
  if ((message.message == WM_SYSKEYUP || message.message == WM_KEYUP) && altKey &&
      std::exchange(accessKeyTaken_, false))
    return true;
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && focus != nullptr &&
      ::GetParent(focus) == window_ && (::SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON)) != 0) {
    // Enter presses the focused button; its auto-repeat does not (BatchSession::AdmitKey).
    const app::KeyPress enter{.enter = true, .repeat = (message.lParam & (LPARAM{1} << 30)) != 0};
    if (progress_.Session().AdmitKey(enter, app::InputTo::MainWindow)) ::SendMessageW(focus, BM_CLICK, 0, 0);
    return true;
  }
  return ::IsDialogMessageW(window_, &message) != FALSE;
}

std::string Tfrm_Main::SelectedFolder() const { return tree_->SelectedFolder(); }

std::string Tfrm_Main::DataFolderLabel() const { return Narrow(WindowText(Control(lbl_Dir))); }

void Tfrm_Main::SetDataFolderLabel(const std::string& text) { SetLabel(lbl_Dir, text); }

void Tfrm_Main::SetPaneLabel(app::Pane pane, const std::string& text) {
  SetLabel(pane == app::Pane::Source ? lbl_FilesIn : lbl_FilesOUT, text);
}

std::string Tfrm_Main::PaneRoot(app::Pane pane) const {
  return (pane == app::Pane::Source ? source_ : target_)->Root();
}

void Tfrm_Main::SetPaneRoot(app::Pane pane, const std::string& root, app::PaneFolder::Answered answered) {
  PaneOf(pane).SetRoot(root, std::move(answered));
  PaneStatusLater();
}

int Tfrm_Main::RightPartWidth() const { return ::MulDiv(Measure().rightWidth, 96, dpi_); }

void Tfrm_Main::SetSourceSideWidth(int width) {
  sourceWidth_ = width;
  Place();
}

int Tfrm_Main::ColumnWidth(app::Pane pane, app::PaneColumn column) const {
  return (pane == app::Pane::Source ? source_ : target_)->ColumnWidth(column);
}

void Tfrm_Main::SetColumnWidth(app::Pane pane, app::PaneColumn column, int width) {
  PaneOf(pane).SetColumnWidth(column, width);
}

int Tfrm_Main::ColumnWidthFor(const std::string& text) const {
  // A list view's cell keeps about 6 pixels at 96 dpi on either side of its text.
  const std::wstring wide = Wide(text);
  const int pixels = ListView_GetStringWidth(source_->Handle(), wide.c_str()) + Scaled(12);
  return ::MulDiv(pixels, 96, dpi_) + 1;
}

int Tfrm_Main::HeadingWidthFor(const std::string& heading) const {
  // The heading's text keeps about 6 pixels on either side; the sort's arrow
  // stands right of it, with about as much again around it.
  const std::wstring wide = Wide(heading);
  const int pixels = ListView_GetStringWidth(source_->Handle(), wide.c_str()) + Scaled(12) + Scaled(kSortArrowRoom);
  return ::MulDiv(pixels, 96, dpi_) + 1;
}

void Tfrm_Main::SortPane(app::Pane pane, int column) { PaneOf(pane).Sort(column); }

void Tfrm_Main::ShowInSight(app::Pane pane, int column) {
  const HWND list = PaneOf(pane).Handle();
  if (const int marked = ListView_GetNextItem(list, -1, LVNI_FOCUSED); marked >= 0)
    ListView_EnsureVisible(list, marked, FALSE);
  // The column's place along the rows, against the part the list shows now.
  int left = 0;
  for (int before = 0; before < column; ++before) left += ListView_GetColumnWidth(list, before);
  const int width = ListView_GetColumnWidth(list, column);
  RECT client{};
  ::GetClientRect(list, &client);
  const int shownFrom = ::GetScrollPos(list, SB_HORZ), shownTo = shownFrom + client.right;
  int by = 0;
  if (left < shownFrom)
    by = left - shownFrom;
  else if (left + width > shownTo)
    by = std::min(left - shownFrom, left + width - shownTo);
  if (by != 0) ListView_Scroll(list, by, 0);
}

std::string Tfrm_Main::ProgramFileName() const {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return Narrow(::PathFindFileNameW(path.c_str()));
}

}  // namespace orvex::win32

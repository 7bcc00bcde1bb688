/*
 * Runs the program's main window: a folder tree on the left, and two file panes with eight action
 * buttons below them on the right. WindowProc ties the window handle to its Tfrm_Main object and
 * passes messages on to OnMessage; button clicks end up in workbench_, which is given this window
 * to work with. Measure is the one source of geometry, computed from the client size, dpi_ and the
 * two splitter widths, and Place, OnPaint and SplitterAt ask it anew. The constructor makes the
 * window hidden, WM_CREATE fills it, and Show must follow to size and display it.
 */
#include "app/win32/main_window.h"

#include <algorithm>
#include <array>
#include <map>

#include "app/access_keys.h"
#include "app/kinds.h"
#include "app/pane_root.h"
#include "app/win32/resource_ids.h"
#include "app/win32/text.h"

namespace orvex::win32 {
namespace {

constexpr const wchar_t* kClassName = L"OrvexWorkbench";
constexpr const wchar_t* kCaption = L"Konwersja danych program ORVEX z wersji ORVEX-B do ORVEX-A";
// The folder watch of a pane posts this, with the pane's control id.
constexpr UINT kFolderChanged = WM_APP + 1;
// How often a pane reads its folder while a batch runs.
constexpr std::uint64_t kReadEveryMs = 1000;

// Sizes at 96 dots per inch.
constexpr int kClientWidth = 806;
constexpr int kClientHeight = 627;
constexpr int kSplitterWidth = 8;
constexpr int kActionButtonWidth = 176;
constexpr int kActionButtonHeight = 25;
// The heading takes 25 and the four button rows 25 each, so 125 of the 171 are used and 46 stay
// free below the buttons.
constexpr int kActionAreaHeight = 171;
// Below these the controls no longer fit: the left part keeps its tree usable,
// the right part its two columns of action buttons.
constexpr int kMinLeftWidth = 140;
// 2 * 176 + 4 = 356. With the left part and the splitter the client area is at least 140 + 8 + 356
// = 504 wide, which WM_GETMINMAXINFO enforces.
constexpr int kMinRightWidth = 2 * kActionButtonWidth + 4;
constexpr int kMinSideWidth = 60;
constexpr int kMinClientHeight = 420;

constexpr COLORREF kMaroon = RGB(0x80, 0x00, 0x00);

// A control made at start-up: labels, buttons. The tree and the panes have their own classes.
struct ControlSpec {
  ControlId id;
  const char* name;
  const wchar_t* className;
  DWORD style;
  const char* text;
};

// SS_NOPREFIX shows an ampersand in a label as it is; without it a folder name such as "A&B" would
// lose the sign and get an underlined letter.
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// In the order of creation, which the Tab key follows (controls.h).
constexpr std::array<ControlSpec, 14> kControls{{
    {lbl_1, "lbl_1", L"STATIC", kLabel, "1) Katalog danych ORVEX"},
    {lbl_2, "lbl_2", L"STATIC", kLabel, "2) zatwierdź wybrany katalog"},
    {btn_1, "btn_1", L"BUTTON", kButton, "OK"},
    {lbl_Dir, "lbl_Dir", L"STATIC", kLabel | SS_ENDELLIPSIS, "<<nie wybrano katalogu>>"},
    {Label1, "Label1", L"STATIC", kLabel,
     "3a) zmień nazwę bieżącego folderu i pozostaw jako kopię zapasową (zalecane) "},
    {btn_2, "btn_2", L"BUTTON", kButton, "OK"},
    {Label2, "Label2", L"STATIC", kLabel,
     "3b) nie ufam automatom. Sam dokonam wyboru folderów źródłowych i docelowych (niezalecane)"},
    {btn_33, "btn_33", L"BUTTON", kButton, "OK"},
    {lbl_FilesIn, "lbl_FilesIn", L"STATIC", kLabel | SS_ENDELLIPSIS, app::kStartLabel},
    {lbl_FilesOUT, "lbl_FilesOUT", L"STATIC", kLabel | SS_ENDELLIPSIS, app::kStartLabel},
    {btn_3, "btn_3", L"BUTTON", kButton, "zmień katalog ŻRÓDŁOWY"},
    {btn_4, "btn_4", L"BUTTON", kButton, "zmień katalog DOCELOWY"},
    // lv_1 and lv_2 come here.
    {lbl_3, "lbl_3", L"STATIC", kLabel, "Wskaż plik w katalogu źródłowym i wybierz odpowiednią akcję"},
    {btn_Copy, nullptr, nullptr, 0, nullptr},  // the action buttons follow, from kActions
}};

// The workflow's buttons and their handlers.
struct Click {
  ControlId id;
  // Called as a member of workbench_ inside Guarded, so a new workflow button needs a row in this
  // table and one in kControls, but no new case in OnCommand.
  void (app::Workbench::*handler)();
};
constexpr std::array<Click, 5> kClicks{{
    {btn_1, &app::Workbench::btn_1Click},
    {btn_2, &app::Workbench::btn_2Click},
    {btn_33, &app::Workbench::btn_33Click},
    {btn_3, &app::Workbench::btn_3Click},
    {btn_4, &app::Workbench::btn_4Click},
}};

// The action buttons: their kind (which gives their name and caption) and their
// place in two columns of four.
struct Action {
  ControlId id;
  app::TConversionKind kind;
  int column;
  int row;
};
// Measure turns column and row into a place: btn_Magazyn at column 1, row 1 stands 1 + 176 = 177
// from the left edge of the right part and 25 * 2 = 50 below the top of the action area, the first
// 25 being the heading. The order of the rows here is also the order of creation, and so of the
// Tab key.
constexpr std::array<Action, 8> kActions{{
    {btn_Copy, app::ckCopy, 0, 0},         {btn_Generator, app::ckGenerator, 1, 0},
    {btn_Adresy, app::ckAdresy, 0, 1},     {btn_Magazyn, app::ckMagazyn, 1, 1},
    {btn_Sprzedaz, app::ckSprzedaz, 0, 2}, {btn_Zakupy, app::ckZakupy, 1, 2},
    {btn_PZ, app::ckPZ, 0, 3},             {btn_Wyroby, app::ckWyroby, 1, 3},
}};

// Decides the text colour in OnColorStatic and the bold font in CreateControls and OnDpiChanged.
// Of these labels lbl_3 alone is not bold, since both font choices test for it first.
bool IsMaroon(int id) { return id == lbl_Dir || id == lbl_FilesIn || id == lbl_FilesOUT || id == lbl_3; }

// Makes a child without size or position; Place gives it its rectangle later, so each control
// needs an entry in Measure to become visible. For a child window the menu argument carries the
// control id, by which Control, WM_COMMAND and WM_NOTIFY know it.
HWND Make(HWND parent, int id, const wchar_t* className, DWORD style, const std::wstring& text) {
  return ::CreateWindowExW(0, className, text.c_str(), style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

// Turns a size into the right and bottom edges of a RECT, which lie just outside the box: Box(6,
// 6, 100, 15) gives {6, 6, 106, 21}.
RECT Box(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

}  // namespace

// Where everything stands for one client size: each control's rectangle, the
// bevelled panels and the two splitters, in pixels of the screen.
struct Tfrm_Main::Layout {
  // Keyed by control id. Place moves every entry, so an id may stand here only if CreateControls
  // has made its control.
  std::map<int, RECT> controls;
  // These areas have no window of their own: OnPaint draws them, and SplitterAt tests the mouse
  // against spl1 and spl2.
  RECT spl1{}, spl2{}, panel1{}, pnl_6{}, header{};
  int rightWidth = 0;  // pnl_1
};

// Calls progress_.Session() while workbench_ is being built, so progress_ must be declared before
// workbench_ in the class. The result of CreateWindowExW is not kept, because WindowProc has
// already set window_ when WM_NCCREATE came. The size passed here is provisional and not scaled;
// Show works out the real one.
Tfrm_Main::Tfrm_Main(app::Dialogs& dialogs) : dialogs_(dialogs), workbench_(*this, dialogs, progress_.Session()) {
  // A static local, so the class is registered once however many windows are made; registering the
  // same name a second time would fail.
  static const ATOM registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour is given to a window class as its index plus one. It is the same colour that
    // OnColorStatic paints behind the labels, so they blend into the window.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_ORVEX));
    return ::RegisterClassExW(&windowClass);
  }();
  (void)registered;
  ::CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, kCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                    CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
}

Tfrm_Main::~Tfrm_Main() {
  // Set before DestroyWindow, because WM_DESTROY arrives during that call and would otherwise post
  // the quit message, ending the message loop although the user closed nothing.
  closedByOwner_ = true;
  if (window_ != nullptr) ::DestroyWindow(window_);
}

// Binds window and object for as long as the window lives. WM_NCCREATE brings the pointer that the
// constructor passed, and WM_NCDESTROY, the last message, removes it again.
LRESULT CALLBACK Tfrm_Main::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Tfrm_Main*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Tfrm_Main*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages, WM_GETMINMAXINFO among them, come before WM_NCCREATE, when there is no object
  // yet to handle them.
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // RunBatch, PreTranslate and the destructor take a null window_ to mean that the window is
    // gone.
    self->window_ = nullptr;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self->OnMessage(message, wParam, lParam);
}

LRESULT Tfrm_Main::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_COMMAND:
      // A menu command has the same zero in the high word as BN_CLICKED, and so have the commands
      // that IsDialogMessageW makes of Enter and Escape when no control has their id. Only a
      // control sends its handle in lParam.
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
    case WM_SETCURSOR:
      // The children pass this message up to their parent with their own handle in wParam. The
      // comparison leaves their cursors alone and takes only the window's own area, where the
      // splitters are.
      if (reinterpret_cast<HWND>(wParam) == window_ && LOWORD(lParam) == HTCLIENT && OnSetCursor()) return TRUE;
      break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    // With WM_CAPTURECHANGED lParam is a window handle and not a position; OnMouse does not read x
    // for that message.
    case WM_CAPTURECHANGED: OnMouse(message, GET_X_LPARAM(lParam)); return 0;
    case WM_GETMINMAXINFO: {
      RECT frame = Box(0, 0, Scaled(kMinLeftWidth + kSplitterWidth + kMinRightWidth), Scaled(kMinClientHeight));
      ::AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, static_cast<UINT>(dpi_));
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      limits.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_ACTIVATE:
      // The focus comes back to the control that had it, after a box too.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focus_ = ::GetFocus();
      } else {
        // The tree takes the focus when nothing was remembered or the remembered control is no
        // longer inside this window, as after a name's edit box has closed. While the controls are
        // still being made there is no tree, and no control gets the focus.
        const HWND first = tree_ ? tree_->Handle() : nullptr;
        ::SetFocus(focus_ != nullptr && ::IsChild(window_, focus_) ? focus_ : first);
      }
      // Does not go on to DefWindowProcW, which would set the focus to the window itself and undo
      // the choice above.
      return 0;
    case WM_DPICHANGED: OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case kFolderChanged: OnFolderChanged(static_cast<int>(wParam)); return 0;
    case WM_TIMER:
      // A pane's reading that waited during a batch.
      if (wParam == lv_1 || wParam == lv_2) {
        ::KillTimer(window_, wParam);
        // The timer's id is the pane's control id, so it can be passed on as it is. The timer was
        // stopped first, since a Windows timer repeats until it is killed.
        OnFolderChanged(static_cast<int>(wParam));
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
  // Comes first: the fonts, the icons and the panes made below are all sized by dpi_.
  dpi_ = static_cast<int>(::GetDpiForWindow(window_));
  progress_.SetWindow(window_);
  MakeFonts();
  CreateControls();
  const auto instance = ::GetModuleHandleW(nullptr);
  icon_.Reset(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVEX), IMAGE_ICON,
                                              ::GetSystemMetricsForDpi(SM_CXICON, static_cast<UINT>(dpi_)),
                                              ::GetSystemMetricsForDpi(SM_CYICON, static_cast<UINT>(dpi_)), 0)));
  smallIcon_.Reset(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVEX), IMAGE_ICON,
                                                   ::GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi_)),
                                                   ::GetSystemMetricsForDpi(SM_CYSMICON, static_cast<UINT>(dpi_)), 0)));
  ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
  ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

// Replaces the fonts and the check mark with ones for the current dpi_. The controls still refer
// to the former handles, so the caller must send the new ones to them straight away, as
// CreateControls and OnDpiChanged do.
void Tfrm_Main::MakeFonts() {
  // Tahoma at 11 pixels (8 points at 96 dpi): the system's own dialog font, with
  // every Polish letter, of the size the layout was drawn for.
  const auto font = [&](int pixels, int weight, const wchar_t* face) {
    // A negative height asks for the height of the characters; a positive one would mean the whole
    // cell with its leading and give smaller letters.
    return ::CreateFontW(-Scaled(pixels), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
  };
  font_.Reset(font(11, FW_NORMAL, L"Tahoma"));
  bold_.Reset(font(11, FW_BOLD, L"Tahoma"));
  arial_.Reset(font(13, FW_NORMAL, L"Arial"));
  const int side = Scaled(16);
  checkMark_.Reset(static_cast<HICON>(
      ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_CHECK_MARK), IMAGE_ICON, side, side, 0)));
}

// Walks through kControls, where three entries do more than make one control: lbl_1 is followed by
// the tree, lbl_3 is preceded by the two panes, and btn_Copy stands for all the action buttons.
// Fonts and roots are set once everything exists.
void Tfrm_Main::CreateControls() {
  for (const ControlSpec& spec : kControls) {
    if (spec.id == lbl_1) {
      Make(window_, spec.id, spec.className, spec.style, Wide(spec.text));
      tree_ = std::make_unique<FolderTree>(window_, tv_1);
      continue;
    }
    if (spec.id == lbl_3) {
      const auto renameFailed = [this](const std::string& text) { workbench_.ShowStandardError(text); };
      source_ = std::make_unique<FilePane>(window_, lv_1, kFolderChanged, renameFailed);
      target_ = std::make_unique<FilePane>(window_, lv_2, kFolderChanged, renameFailed);
    }
    // This entry only marks the place. Its name, class and text are null and must not reach the
    // Make at the end of the loop.
    if (spec.id == btn_Copy) {
      for (const Action& action : kActions) {
        // The result is used without a test, so every kind in kActions must be known to
        // app::FindKind.
        const app::KindInfo& kind = *app::FindKind(action.kind);
        Make(window_, action.id, L"BUTTON", kButton, Wide(app::WithAccessKey(kind.button, kind.caption)));
      }
      continue;
    }
    // A button's caption with the letter that Alt presses marked; labels show their texts as they are.
    Make(window_, spec.id, spec.className, spec.style, Wide(app::WithAccessKey(spec.name, spec.text)));
  }
  for (const ControlId ok : {btn_1, btn_2, btn_33})
    ::SendMessageW(Control(ok), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(checkMark_.get()));
  for (HWND child = ::GetWindow(window_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    // lbl_3 has to be tested first, because IsMaroon is true for it as well and would give it the
    // bold font.
    const HFONT font = id == lbl_3 ? arial_.get() : (IsMaroon(id) ? bold_.get() : font_.get());
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // SetFont before SetRoot, so that each pane knows its DPI when its rows and column widths are
  // set.
  source_->SetFont(font_.get(), dpi_);
  target_->SetFont(font_.get(), dpi_);
  source_->SetRoot(app::kStartRoot);
  target_->SetRoot(app::kStartRoot);
  // The tree opens at the drive where the panes start.
  if (const HTREEITEM start = tree_->Reveal(app::kStartRoot); start != nullptr)
    TreeView_Expand(tree_->Handle(), start, TVE_EXPAND);
}

// Works out the outer size from the client size of the layout, cuts it to the work area and then
// raises it to the minimum, so on a very small screen the minimum wins and the window is larger
// than the work area.
void Tfrm_Main::Show(int how) {
  // The client area of the layout, within the screen's work area and centred in it.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  RECT frame = Box(0, 0, Scaled(kClientWidth), Scaled(kClientHeight));
  ::AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT, static_cast<UINT>(dpi_));
  // Asks the window's own WM_GETMINMAXINFO handler, so the smallest size is worked out in one
  // place. The handler fills in only ptMinTrackSize, the one field read here.
  MINMAXINFO limits{};
  ::SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  const int width = std::max<int>(std::min<int>(frame.right - frame.left, work.right - work.left), limits.ptMinTrackSize.x);
  const int height =
      std::max<int>(std::min<int>(frame.bottom - frame.top, work.bottom - work.top), limits.ptMinTrackSize.y);
  ::SetWindowPos(window_, nullptr, work.left + std::max<int>(0, (work.right - work.left - width) / 2),
                 work.top + std::max<int>(0, (work.bottom - work.top - height) / 2), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(window_, how);
  ::UpdateWindow(window_);
}

// Computes everything from the current client size and changes nothing. At 96 dpi with a client
// height of 627, the tree reaches from 25 to 627 - 83 = 544, the action area starts at 627 - 171 =
// 456, and the panes fill 156 to 456.
Tfrm_Main::Layout Tfrm_Main::Measure() const {
  RECT client{};
  ::GetClientRect(window_, &client);
  const int w = client.right, h = client.bottom;
  const auto S = [this](int pixels) { return Scaled(pixels); };
  Layout at;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. At 96 dpi a client width of 806 allows 806 - 364 = 442 at most; a width of 480 would
  // give 116, so the bound becomes 140 and the left part keeps its minimum.
  const int left = std::clamp(S(leftWidth_), S(kMinLeftWidth), std::max(S(kMinLeftWidth), w - S(kSplitterWidth + kMinRightWidth)));
  at.spl1 = Box(left, 0, S(kSplitterWidth), h);

  // pnl_2: the step 1 label, the tree, and step 2 at the bottom.
  const int bottom = h - S(83);
  at.controls[lbl_1] = Box(S(6), S(6), left - S(12), S(15));
  at.controls[tv_1] = Box(0, S(25), left, bottom - S(25));
  at.controls[lbl_2] = Box(S(6), bottom + S(5), left - S(12), S(15));
  at.controls[btn_1] = Box(S(6), bottom + S(23), S(129), S(25));
  at.controls[lbl_Dir] = Box(S(6), bottom + S(54), left - S(12), S(16));

  // pnl_1: steps 3a and 3b, the two sides with their panes, and the action area.
  const int x = left + S(kSplitterWidth), rw = w - x;
  at.rightWidth = rw;
  at.panel1 = Box(x, 0, rw, S(55));
  at.controls[Label1] = Box(x + S(5), S(3), rw - S(10), S(26));
  at.controls[btn_2] = Box(x + S(176), S(27), S(75), S(25));
  at.pnl_6 = Box(x, S(55), rw, S(56));
  at.controls[Label2] = Box(x + S(5), S(58), rw - S(10), S(26));
  at.controls[btn_33] = Box(x + S(176), S(83), S(75), S(25));

  const int top = S(111), actions = h - S(kActionAreaHeight);
  // The same pattern for the two sides: a right part 600 wide leaves the source side between 60
  // and 600 - 68 = 532, so the target side also keeps at least 60.
  const int sourceWidth = std::clamp(S(sourceWidth_), S(kMinSideWidth), std::max(S(kMinSideWidth), rw - S(kSplitterWidth + kMinSideWidth)));
  // A window too low for the panes gives them height 0 instead of a negative one.
  const int paneTop = top + S(45), paneHeight = std::max(0, actions - paneTop);
  at.controls[lbl_FilesIn] = Box(x + S(4), top + S(4), sourceWidth - S(8), S(16));
  at.controls[btn_3] = Box(x, top + S(21), S(185), S(23));
  at.controls[lv_1] = Box(x, paneTop, sourceWidth, paneHeight);
  at.spl2 = Box(x + sourceWidth, top, S(kSplitterWidth), actions - top);
  const int tx = x + sourceWidth + S(kSplitterWidth), tw = w - tx;
  at.controls[lbl_FilesOUT] = Box(tx + S(4), top + S(4), tw - S(8), S(16));
  at.controls[btn_4] = Box(tx, top + S(21), S(185), S(23));
  at.controls[lv_2] = Box(tx, paneTop, tw, paneHeight);

  at.header = Box(x, actions, rw, S(25));
  at.controls[lbl_3] = Box(x + S(6), actions + S(5), rw - S(12), S(16));
  for (const Action& action : kActions)
    at.controls[action.id] = Box(x + S(1 + action.column * kActionButtonWidth),
                                 actions + S(kActionButtonHeight * (action.row + 1)), S(kActionButtonWidth),
                                 S(kActionButtonHeight));
  return at;
}

// Moves all controls in one step, so they are not seen travelling one after another. The whole
// window is then repainted, because the panels and splitters it draws itself have moved too. Only
// children are moved and the window gets no WM_SIZE from it, so a handler called from OnSize may
// come back here without a loop.
void Tfrm_Main::Place() {
  const Layout at = Measure();
  HDWP moves = ::BeginDeferWindowPos(static_cast<int>(at.controls.size()));
  for (const auto& [id, box] : at.controls)
    moves = ::DeferWindowPos(moves, Control(static_cast<ControlId>(id)), nullptr, box.left, box.top,
                             box.right - box.left, box.bottom - box.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ::EndDeferWindowPos(moves);
  ::InvalidateRect(window_, nullptr, TRUE);
}

void Tfrm_Main::OnSize() {
  // Until both the tree and the target pane exist, there is nothing complete to place.
  if (!tree_ || !target_) return;
  Place();
  // pnl_1 changed size with the window: the panes at half its width, the columns as set.
  workbench_.Guarded([this] { workbench_.pnl_1Resize(); });
}

void Tfrm_Main::OnPaint() {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(window_, &paint);
  // Measured again and not remembered, so the edges are drawn where Place put the controls for the
  // same size.
  Layout at = Measure();
  // Steps 3a and 3b and the action area's heading stand on raised panels; the splitters are bevelled.
  for (RECT* panel : {&at.panel1, &at.pnl_6, &at.header}) ::DrawEdge(dc, panel, BDR_RAISEDINNER, BF_RECT);
  for (RECT* splitter : {&at.spl1, &at.spl2}) ::DrawEdge(dc, splitter, BDR_RAISEDINNER, BF_LEFT | BF_RIGHT);
  ::EndPaint(window_, &paint);
}

LRESULT Tfrm_Main::OnColorStatic(HDC dc, HWND label) {
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, IsMaroon(::GetDlgCtrlID(label)) ? kMaroon : ::GetSysColor(COLOR_WINDOWTEXT));
  // The brush belongs to the system and must not be deleted. Windows fills the label's background
  // with it, while the transparent mode keeps the letters from painting a box of their own.
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
}

Tfrm_Main::Splitter Tfrm_Main::SplitterAt(int x, int y) const {
  const Layout at = Measure();
  const POINT point{x, y};
  if (::PtInRect(&at.spl1, point)) return Splitter::Spl1;
  if (::PtInRect(&at.spl2, point)) return Splitter::Spl2;
  return Splitter::None;
}

// Gives true when it has set a cursor; on false the default handling shows the arrow of the window
// class. A running batch comes before the splitters, and during a drag the sizing cursor stays
// even when the pointer leaves the splitter.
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

// Carries a splitter drag from press to release. The capture taken on the press keeps the moves
// coming when the pointer is over a child or outside the window. If the capture is lost in some
// other way, the default case ends the drag.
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
      // Half the splitter's width is taken off so that its middle follows the pointer, and the
      // result is brought back to 96 dpi: at 192 dpi a left edge at pixel 400 is kept as 200.
      const int at = ::MulDiv(x - Scaled(kSplitterWidth) / 2, 96, dpi_);
      if (dragging_ == Splitter::Spl1) {
        // Only the lower bound is applied to the kept width. The upper one depends on the client
        // size and is left to Measure, so a width that was cut for a narrow window can show in
        // full in a wider one.
        leftWidth_ = std::max(kMinLeftWidth, at);
        OnSize();  // pnl_1 changes size: the panes and columns follow
      } else {
        const Layout layout = Measure();
        sourceWidth_ = std::max(kMinSideWidth, at - ::MulDiv(layout.spl1.right, 96, dpi_));
        // Place alone is enough: the right part keeps its width, so pnl_1Resize has no reason to
        // run.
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
  // The order matters: MakeFonts scales by dpi_, and the SetWindowPos at the end can send WM_SIZE,
  // whose layout must already use the new value.
  dpi_ = dpi;
  MakeFonts();
  for (HWND child = ::GetWindow(window_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    const HFONT font = id == lbl_3 ? arial_.get() : (IsMaroon(id) ? bold_.get() : font_.get());
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  for (const ControlId ok : {btn_1, btn_2, btn_33})
    ::SendMessageW(Control(ok), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(checkMark_.get()));
  source_->SetFont(font_.get(), dpi_);
  target_->SetFont(font_.get(), dpi_);
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Tfrm_Main::OnFolderChanged(int id) {
  FilePane* pane = id == lv_1 ? source_.get() : (id == lv_2 ? target_.get() : nullptr);
  if (pane == nullptr || !target_) return;
  // While a batch writes file after file, a pane reads its folder at most once
  // a second (the batch would otherwise spend its time listing the folder anew
  // after every file); the reading that waits comes with a timer.
  ReadTime& last = lastRead_[id == lv_1 ? 0 : 1];
  const std::uint64_t now = ::GetTickCount64();
  // With a last reading at 5000 ms and a change at 5300, the timer is set for the remaining 700
  // ms. Setting it again under the same id replaces it, so several changes leave one reading
  // waiting. Without a batch the folder is read at once.
  if (progress_.Running() && now - last < kReadEveryMs) {
    ::SetTimer(window_, static_cast<UINT_PTR>(id), static_cast<UINT>(kReadEveryMs - (now - last)), nullptr);
    return;
  }
  last = now;
  pane->FolderChanged();
}

void Tfrm_Main::OnCommand(int id) {
  for (const Click& click : kClicks)
    if (click.id == id) workbench_.Guarded([&] { (workbench_.*click.handler)(); });
  for (const Action& action : kActions)
    if (action.id == id) RunBatch(action.kind);
}

// Runs one batch to its end and then catches up on the panes. KillTimer succeeds only where a
// timer was pending, so a pane without a waiting reading is not read again, and as no batch runs
// by then, OnFolderChanged reads without delay.
void Tfrm_Main::RunBatch(app::TConversionKind kind) {
  workbench_.ConvertSelected(kind);
  // A window closed during the batch is gone now; a batch refused inside
  // another leaves the readings to the one that runs.
  if (window_ == nullptr || progress_.Running()) return;
  // Readings that waited for the batch come now.
  for (const ControlId pane : {lv_1, lv_2})
    if (::KillTimer(window_, static_cast<UINT_PTR>(pane))) OnFolderChanged(pane);
}

bool Tfrm_Main::OnNotify(const NMHDR& header, LRESULT& result) {
  const auto from = static_cast<int>(header.idFrom);
  // Controls notify while they are made, before the window holds them.
  if (from == tv_1) return tree_ && tree_->OnNotify(header, result);
  const std::unique_ptr<FilePane>& pane = from == lv_1 ? source_ : target_;
  // The choice above falls to target_ for any id but lv_1, so other controls are turned away here.
  // Both panes must exist before either one's notifications are handled.
  if ((from != lv_1 && from != lv_2) || !pane || !target_) return false;
  if (header.code == LVN_COLUMNCLICK) {
    const int column = reinterpret_cast<const NMLISTVIEW*>(&header)->iSubItem;
    // Goes through workbench_ and not straight to the pane, inside Guarded like the workflow's
    // buttons.
    workbench_.Guarded([&] { from == lv_1 ? workbench_.lv_1ColumnClick(column) : workbench_.lv_2ColumnClick(column); });
    result = 0;
    return true;
  }
  return pane->OnNotify(header, result);
}

// Sees each message before it is dispatched; true means it has been dealt with and must not be
// translated or dispatched again. IsDialogMessageW gives the window the Tab key, the arrow keys
// and the Alt letters of a dialog. While window_ is set, both panes must exist, since their
// handles are read without a test.
bool Tfrm_Main::PreTranslate(MSG& message) {
  if (window_ == nullptr) return false;
  const HWND focus = ::GetFocus();
  // A name being edited in a pane takes Enter and Escape itself.
  if (focus != nullptr && (::GetParent(focus) == source_->Handle() || ::GetParent(focus) == target_->Handle()))
    return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && focus != nullptr &&
      ::GetParent(focus) == window_ && (::SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON)) != 0) {
    // Enter presses the focused button.
    ::SendMessageW(focus, BM_CLICK, 0, 0);
    return true;
  }
  return ::IsDialogMessageW(window_, &message) != FALSE;
}

std::string Tfrm_Main::SelectedFolder() const { return tree_->SelectedFolder(); }

// The label itself holds the value, and no copy is kept here. Before a folder is chosen this gives
// the starting text "<<nie wybrano katalogu>>". The ellipsis of a long path is only drawn, so the
// full text comes back.
std::string Tfrm_Main::DataFolderLabel() const { return Narrow(WindowText(Control(lbl_Dir))); }

void Tfrm_Main::SetDataFolderLabel(const std::string& text) { ::SetWindowTextW(Control(lbl_Dir), Wide(text).c_str()); }

HWND Tfrm_Main::LabelOf(app::Pane pane) const { return Control(pane == app::Pane::Source ? lbl_FilesIn : lbl_FilesOUT); }

void Tfrm_Main::SetPaneLabel(app::Pane pane, const std::string& text) {
  ::SetWindowTextW(LabelOf(pane), Wide(text).c_str());
}

std::string Tfrm_Main::PaneRoot(app::Pane pane) const {
  return (pane == app::Pane::Source ? source_ : target_)->Root();
}

// When the folder cannot be listed, the pane's app::PaneRootError passes through to the caller.
void Tfrm_Main::SetPaneRoot(app::Pane pane, const std::string& root) { PaneOf(pane).SetRoot(root); }

// Given at 96 dpi, the unit that SetSourceSideWidth takes, so a caller can divide this width and
// pass a part of it back without knowing the screen's DPI.
int Tfrm_Main::RightPartWidth() const { return ::MulDiv(Measure().rightWidth, 96, dpi_); }

void Tfrm_Main::SetSourceSideWidth(int width) {
  // Kept as given, even when it does not fit; Measure brings it within bounds each time it is
  // used.
  sourceWidth_ = width;
  Place();
}

int Tfrm_Main::ColumnWidth(app::Pane pane, app::PaneColumn column) const {
  return (pane == app::Pane::Source ? source_ : target_)->ColumnWidth(column);
}

void Tfrm_Main::SetColumnWidth(app::Pane pane, app::PaneColumn column, int width) {
  PaneOf(pane).SetColumnWidth(column, width);
}

void Tfrm_Main::SortPane(app::Pane pane, int column) { PaneOf(pane).Sort(column); }

std::string Tfrm_Main::ProgramFileName() const {
  std::wstring path(MAX_PATH, L'\0');
  // The call returns the number of characters written, which cuts the buffer to the path itself.
  // On failure that is 0 and the path becomes empty.
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return Narrow(::PathFindFileNameW(path.c_str()));
}

}  // namespace orvex::win32

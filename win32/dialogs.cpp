#include "win32/dialogs.h"

#include <commdlg.h>
#include <knownfolders.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "app/batch_texts.h"
#include "app/box_placement.h"
#include "app/cut_list.h"
#include "app/stop_key.h"
#include "app/messages.h"
#include "win32/handles.h"
#include "win32/progress_box.h"
#include "win32/question_box.h"
#include "win32/resource_ids.h"
#include "win32/text.h"

namespace orvex::win32 {
namespace {

UINT BoxStyle(app::Icon icon, app::Buttons buttons) {
  UINT style = buttons == app::Buttons::YesNo ? MB_YESNO : MB_OK;
  switch (icon) {
    case app::Icon::Information: style |= MB_ICONINFORMATION; break;
    case app::Icon::Warning: style |= MB_ICONWARNING; break;
    case app::Icon::Question: style |= MB_ICONQUESTION; break;
    case app::Icon::Error: style |= MB_ICONERROR; break;
  }
  return style;
}

// Tak and Nie, with their access keys Alt+T and Alt+N.
const std::wstring kYes = Wide(app::messages::kYes);
const std::wstring kNo = Wide(app::messages::kNo);

app::ScreenRect Rect(const RECT& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

// The box of the window that is open now, so that a stop can close it.
struct OpenBox {
  HWND box = nullptr;
  bool taskDialog = false;
};
thread_local OpenBox openBox;
// The box of the window opened without waiting, while it is open: the program's loop gives it its keys.
thread_local HWND keysTo = nullptr;

// A box opens centred over its owner (the main window) inside the work area,
// never at the screen's corner; the progress box of a running batch moves
// aside when it stands where the box needs the room. Both measured with their frames.
void Place(HWND box) {
  const HWND owner = ::GetWindow(box, GW_OWNER);
  if (owner == nullptr) return;
  RECT question{}, window{};
  ::GetWindowRect(box, &question);
  ::GetWindowRect(owner, &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
  const HWND progress = ProgressBox::ShownBox();
  RECT stop{};
  const bool shown = progress != nullptr && ::IsWindowVisible(progress) && ::GetWindowRect(progress, &stop);
  const app::QuestionPlaces places =
      app::PlaceQuestion(Rect(question), shown ? Rect(stop) : app::ScreenRect{}, Rect(window), Rect(monitor.rcWork));
  ::SetWindowPos(box, nullptr, places.question.left, places.question.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (shown)
    ::SetWindowPos(progress, nullptr, places.progress.left, places.progress.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// After a box: the progress box above the main window again.
void RaiseProgress() {
  if (const HWND progress = ProgressBox::ShownBox(); progress != nullptr)
    ::SetWindowPos(progress, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// What a box's text needs beyond its measured width: the last letter of a line
// may reach past its advance (the accent of "ć" does in Tahoma), and the label
// that holds it exactly as wide as measured cuts that letter off.
int Overhang(HDC dc) {
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  return std::max<int>(2, metrics.tmAveCharWidth);
}

// A label of a box made as wide as its text measures and the overhang more,
// and as high as the text then wraps; the box grows by as much, and whatever
// stands below the label (the buttons) moves down with it, keeping its centre.
// Returns the growth.
SIZE WholeText(HWND box, HWND label) {
  RECT now{};
  ::GetWindowRect(label, &now);
  ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&now), 2);
  const std::wstring text = WindowText(label);
  const HDC dc = ::GetDC(label);
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
  const int width = static_cast<int>(now.right - now.left) + Overhang(dc);
  RECT needed{0, 0, width, 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(label, dc);
  const SIZE grow{width - (now.right - now.left), std::max<LONG>(0, needed.bottom - (now.bottom - now.top))};
  ::SetWindowPos(label, nullptr, 0, 0, width, static_cast<int>(now.bottom - now.top + grow.cy),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
    if (child != label && place.top >= now.bottom)
      ::SetWindowPos(child, nullptr, place.left + grow.cx / 2, place.top + grow.cy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT outline{};
  ::GetWindowRect(box, &outline);
  ::SetWindowPos(box, nullptr, 0, 0, outline.right - outline.left + grow.cx, outline.bottom - outline.top + grow.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return grow;
}

// The message box's text label (its number in every message box).
constexpr int kMessageBoxText = 0xFFFF;

// A task dialog's text labels (the statics with text) given their overhang,
// where the box has the room (its width was asked for with it, TaskDialogWidth).
void WholeTaskDialogTexts(HWND box) {
  RECT client{};
  ::GetClientRect(box, &client);
  for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    ::GetClassNameW(child, className, 16);
    if (::lstrcmpiW(className, L"Static") != 0 || ::GetWindowTextLengthW(child) == 0) continue;
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
    const HDC dc = ::GetDC(child);
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(child, WM_GETFONT, 0, 0)));
    const int width = std::min<int>(static_cast<int>(place.right - place.left) + Overhang(dc),
                                    static_cast<int>(client.right - place.left));
    ::SelectObject(dc, old);
    ::ReleaseDC(child, dc);
    ::SetWindowPos(child, nullptr, 0, 0, width, place.bottom - place.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// A task dialog's width in dialog units: room for its text's longest line
// whole, beside the icon, so that no line breaks before a word of its own; a
// line wider than the screen's work area wraps there.
UINT TaskDialogWidth(const std::wstring& text, HWND owner) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  const UniqueFont font(::CreateFontIndirectW(&metrics.lfMessageFont));
  const HDC dc = ::GetDC(nullptr);
  const HGDIOBJ old = ::SelectObject(dc, font.get());
  LONG longest = 0;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t end = text.find(L'\n', from);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(from, end - from);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
    longest = std::max(longest, extent.cx);
    from = end + 1;
  }
  // The dialog unit: a quarter of the font's average letter.
  static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE letters{};
  ::GetTextExtentPoint32W(dc, kLetters, 52, &letters);
  const int overhang = Overhang(dc);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  const int letter = std::max<int>(1, (letters.cx / 26 + 1) / 2);
  // The icon, the spacing around it and the text, and the frame.
  const int spacing = ::MulDiv(5, letter, 4);
  int pixels = static_cast<int>(longest) + overhang + ::GetSystemMetrics(SM_CXICON) + 4 * spacing +
               2 * ::GetSystemMetrics(SM_CXDLGFRAME);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor))
    pixels = std::min<int>(pixels, static_cast<int>(monitor.rcWork.right - monitor.rcWork.left) * 9 / 10);
  return static_cast<UINT>(::MulDiv(pixels, 4, letter));
}

// Escape answers a task dialog as its close button does, with the box's last
// button (Nie, OK): Wine's task dialog drops an Escape where it has no Cancel
// button to press, though it allows the box's cancellation.
LRESULT CALLBACK EscapeAnswers(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR button) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && ::GetDlgItem(dialog, IDCANCEL) == nullptr) {
    ::PostMessageW(dialog, TDM_CLICK_BUTTON, static_cast<WPARAM>(button), 0);
    return 0;
  }
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(dialog, EscapeAnswers, 0);
  return ::DefSubclassProc(dialog, message, wParam, lParam);
}

HRESULT CALLBACK TaskDialogEvent(HWND dialog, UINT event, WPARAM, LPARAM, LONG_PTR lastButton) {
  if (event == TDN_CREATED) {
    ::SetWindowSubclass(dialog, EscapeAnswers, 0, static_cast<DWORD_PTR>(lastButton));
    openBox = {dialog, true};
    WholeTaskDialogTexts(dialog);
    Place(dialog);
  } else if (event == TDN_DESTROYED) {
    openBox = {};
  }
  return S_OK;
}

// The system draws a message box's buttons in its own language; the hook gives
// them their Polish captions the moment the box becomes active, before it shows.
thread_local HHOOK boxHook = nullptr;

LRESULT CALLBACK PolishButtons(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    ::GetClassNameW(box, className, 16);
    if (::lstrcmpW(className, L"#32770") == 0) {
      ::SetDlgItemTextW(box, IDYES, Wide(app::messages::kYes).c_str());
      ::SetDlgItemTextW(box, IDNO, Wide(app::messages::kNo).c_str());
      ::SetDlgItemTextW(box, IDOK, Wide(app::messages::kOk).c_str());
      openBox = {box, false};
      if (const HWND text = ::GetDlgItem(box, kMessageBoxText); text != nullptr) WholeText(box, text);
      Place(box);
    }
  }
  return ::CallNextHookEx(boxHook, code, wParam, lParam);
}

struct InputBox {
  std::wstring caption;
  std::wstring prompt;
  std::wstring text;
  // Opened without waiting: the answer, once the box has gone (none: Cancel), and the window it disabled.
  std::function<void(std::optional<std::wstring>)> closed;
  HWND owner = nullptr;
};

// The input box widened so that the text proposed (a backup's whole path)
// shows whole in its line, within nine tenths of the screen's work area: the
// line and the prompt wider, the buttons moved right with the box's edge.
void WidenForText(HWND box, HWND edit, const std::wstring& text) {
  RECT line{};
  ::GetClientRect(edit, &line);
  const HDC dc = ::GetDC(edit);
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(edit, WM_GETFONT, 0, 0)));
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  const int room = extent.cx + 2 * Overhang(dc);
  ::SelectObject(dc, old);
  ::ReleaseDC(edit, dc);
  RECT outline{};
  ::GetWindowRect(box, &outline);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
  const LONG most = (monitor.rcWork.right - monitor.rcWork.left) * 9 / 10 - (outline.right - outline.left);
  const LONG grow = std::min<LONG>(room - line.right, most);
  if (grow <= 0) return;
  for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
    const int id = ::GetDlgCtrlID(child);
    if (id == IDOK || id == IDCANCEL)
      ::SetWindowPos(child, nullptr, place.left + grow, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      ::SetWindowPos(child, nullptr, 0, 0, place.right - place.left + grow, place.bottom - place.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SetWindowPos(box, nullptr, outline.left - grow / 2, outline.top, outline.right - outline.left + grow,
                 outline.bottom - outline.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The input box ends with `ok` (OK) or not (Cancel, Esc, its close button).
void EndInputBox(HWND box, InputBox& input, bool ok) {
  if (ok) input.text = WindowText(::GetDlgItem(box, IDC_INPUT_TEXT));
  if (!input.closed) {
    ::EndDialog(box, ok ? IDOK : IDCANCEL);
    return;
  }
  // The main window takes input again before the box goes, so that it gets the keyboard back.
  const std::unique_ptr<InputBox> owned(&input);
  ::SetWindowLongPtrW(box, DWLP_USER, 0);
  ::EnableWindow(input.owner, TRUE);
  ::DestroyWindow(box);
  keysTo = nullptr;
  RaiseProgress();
  input.closed(ok ? std::optional(input.text) : std::nullopt);
}

INT_PTR CALLBACK InputBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* input = reinterpret_cast<InputBox*>(::GetWindowLongPtrW(box, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      input = reinterpret_cast<InputBox*>(lParam);
      ::SetWindowLongPtrW(box, DWLP_USER, lParam);
      ::SetWindowTextW(box, input->caption.c_str());
      ::SetDlgItemTextW(box, IDC_INPUT_PROMPT, input->prompt.c_str());
      ::SetDlgItemTextW(box, IDC_INPUT_TEXT, input->text.c_str());
      ::SetDlgItemTextW(box, IDOK, Wide(app::messages::kOk).c_str());
      ::SetDlgItemTextW(box, IDCANCEL, (L"&" + Wide(app::messages::kCancel)).c_str());  // Alt+A
      const HWND edit = ::GetDlgItem(box, IDC_INPUT_TEXT);
      WidenForText(box, edit, input->text);
      ::SendMessageW(edit, EM_SETSEL, 0, -1);
      ::SetFocus(edit);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (input != nullptr && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndInputBox(box, *input, LOWORD(wParam) == IDOK);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      // Opened without waiting and gone with its owner, unanswered: as Cancel.
      if (input != nullptr && input->closed) {
        const std::unique_ptr<InputBox> owned(input);
        ::SetWindowLongPtrW(box, DWLP_USER, 0);
        ::EnableWindow(input->owner, TRUE);
        keysTo = nullptr;
        input->closed(std::nullopt);
      }
      break;
    default: break;
  }
  return FALSE;
}

}  // namespace

app::Answer Win32Dialogs::Message(const std::string& text, const std::string& title, app::Icon icon,
                                  app::Buttons buttons) {
  const std::wstring boxText = BoxText(text), boxTitle = Wide(title);
  UniqueHook hook(::SetWindowsHookExW(WH_CBT, PolishButtons, nullptr, ::GetCurrentThreadId()));
  const HHOOK outer = std::exchange(boxHook, hook.get());
  const int answer = ::MessageBoxW(owner_, boxText.c_str(), boxTitle.c_str(), BoxStyle(icon, buttons) | MB_APPLMODAL);
  boxHook = outer;
  openBox = {};
  RaiseProgress();
  if (buttons == app::Buttons::Ok) return app::Answer::Ok;
  // Closing the box counts as No, as every answer but Yes does.
  return answer == IDYES ? app::Answer::Yes : app::Answer::No;
}

app::ForAllAnswer Win32Dialogs::AskForAll(const std::string& text, const std::string& title, app::Icon icon) {
  return AskWithCheckBox(text, title, icon, kYes, kNo);
}

app::ForAllAnswer Win32Dialogs::AskGoOnOrStop(const std::string& text, const std::string& title) {
  // Alt+D goes on; Przerwij has the stop key's letter, as in the progress box.
  return AskWithCheckBox(text, title, app::Icon::Warning, Wide(app::messages::kGoOn), Wide(app::StopCaption()));
}

app::ForAllAnswer Win32Dialogs::AskWithCheckBox(const std::string& text, const std::string& title, app::Icon icon,
                                                const std::wstring& yes, const std::wstring& no) {
  const TASKDIALOG_BUTTON buttons[] = {{IDYES, yes.c_str()}, {IDNO, no.c_str()}};
  int pressed = 0;
  BOOL ticked = FALSE;
  if (FAILED(ShowTaskDialog(text, title, icon, buttons, &pressed, &ticked)))
    return {Message(text, title, icon, app::Buttons::YesNo), false};
  return {pressed == IDYES ? app::Answer::Yes : app::Answer::No, ticked != FALSE};
}

HRESULT Win32Dialogs::ShowTaskDialog(const std::string& text, const std::string& title, app::Icon icon,
                                     std::span<const TASKDIALOG_BUTTON> buttons, int* pressed, BOOL* ticked) {
  // A task dialog comes with Common Controls 6, which the program's manifest
  // asks for; without it the caller shows a plain box.
  using TaskDialogCall = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
  const HMODULE controls = ::GetModuleHandleW(L"comctl32.dll");
  const auto taskDialog =
      controls != nullptr
          ? reinterpret_cast<TaskDialogCall>(reinterpret_cast<void*>(::GetProcAddress(controls, "TaskDialogIndirect")))
          : nullptr;
  if (taskDialog == nullptr) return E_NOTIMPL;

  const std::wstring boxText = BoxText(text), boxTitle = Wide(title), forAll = Wide(app::messages::kForAll);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner_;
  // Escape and the close button count as No (Cancel), as in a message box.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.cxWidth = TaskDialogWidth(boxText, owner_);
  config.pszWindowTitle = boxTitle.c_str();
  switch (icon) {
    case app::Icon::Information: config.pszMainIcon = TD_INFORMATION_ICON; break;
    case app::Icon::Warning: config.pszMainIcon = TD_WARNING_ICON; break;
    case app::Icon::Error: config.pszMainIcon = TD_ERROR_ICON; break;
    case app::Icon::Question:
      config.dwFlags |= TDF_USE_HICON_MAIN;
      config.hMainIcon = ::LoadIconW(nullptr, IDI_QUESTION);
      break;
  }
  config.pszContent = boxText.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  config.nDefaultButton = buttons.front().nButtonID;
  if (ticked != nullptr) config.pszVerificationText = forAll.c_str();
  config.pfCallback = TaskDialogEvent;
  config.lpCallbackData = buttons.back().nButtonID;
  const HRESULT shown = taskDialog(&config, pressed, nullptr, ticked);
  openBox = {};
  RaiseProgress();
  return shown;
}

app::Answer Win32Dialogs::OfferToSave(const std::string& text, const std::string& title) {
  const std::wstring save = Wide(app::kSaveListButton), ok = Wide(app::messages::kOk);
  const TASKDIALOG_BUTTON buttons[] = {{IDYES, save.c_str()}, {IDOK, ok.c_str()}};
  int pressed = 0;
  if (FAILED(ShowTaskDialog(text, title, app::Icon::Information, buttons, &pressed, nullptr))) {
    Message(text, title, app::Icon::Information, app::Buttons::Ok);
    return app::Answer::Ok;
  }
  return pressed == IDYES ? app::Answer::Yes : app::Answer::Ok;
}

namespace {

// The save dialog opens where the other boxes do, over the main window.
UINT_PTR CALLBACK SaveDialogEvent(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) Place(::GetParent(child));
  return 0;
}

// The user's Documents folder; empty where the system names none.
std::wstring DocumentsFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::optional<std::string> Win32Dialogs::SavePath(const std::string& title, const std::string& suggestedName,
                                                  const std::string& filterName, const std::string& extension) {
  const std::wstring caption = Wide(title), suffix = Wide(extension), documents = DocumentsFolder();
  // The filter: its description and its pattern, each ended by a NUL, and one NUL more.
  std::wstring filter = Wide(filterName) + L" (*." + suffix + L")";
  filter.push_back(L'\0');
  filter += L"*." + suffix;
  filter.push_back(L'\0');
  std::vector<wchar_t> file(32768, L'\0');  // long paths too
  const std::wstring suggested = Wide(suggestedName);
  std::copy(suggested.begin(), suggested.end(), file.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = documents.empty() ? nullptr : documents.c_str();
  dialog.lpstrTitle = caption.c_str();
  dialog.lpstrDefExt = suffix.c_str();
  dialog.lpfnHook = SaveDialogEvent;
  // The system asks before an existing file is replaced; the program's current folder stays.
  dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST |
                 OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  const BOOL chosen = ::GetSaveFileNameW(&dialog);
  RaiseProgress();
  if (!chosen) return std::nullopt;
  return Narrow(file.data());
}

void Win32Dialogs::CloseOpenBox() {
  const OpenBox open = openBox;
  if (open.box == nullptr || !::IsWindow(open.box)) return;
  // Its answer is then no Yes: the batch takes it as Nie, or as Przerwij after a failed copy.
  if (open.taskDialog)
    ::PostMessageW(open.box, TDM_CLICK_BUTTON, IDNO, 0);
  else
    ::PostMessageW(open.box, WM_COMMAND, ::GetDlgItem(open.box, IDNO) != nullptr ? IDNO : IDOK, 0);
}

std::optional<std::string> Win32Dialogs::InputOrCancel(const std::string& caption, const std::string& prompt,
                                                       const std::string& defaultText) {
  InputBox input{Wide(caption), Wide(prompt), Wide(defaultText), {}, nullptr};
  const INT_PTR answer = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INPUT), owner_,
                                           InputBoxProc, reinterpret_cast<LPARAM>(&input));
  // Cancel, Esc and closing the box end it alike.
  if (answer != IDOK) return std::nullopt;
  return Narrow(input.text);
}

namespace {

// The buttons of a question, the first its default.
std::vector<QuestionBoxButton> YesNo() { return {{IDYES, kYes}, {IDNO, kNo}}; }

}  // namespace

void Win32Dialogs::OpenOwnBox(QuestionBoxText text, std::function<void(int pressed, bool ticked)> closed) {
  auto shared = std::make_shared<std::function<void(int, bool)>>(std::move(closed));
  const int unanswered = text.cancel != 0 ? text.cancel : (text.buttons.empty() ? IDOK : text.buttons.front().id);
  const HWND box = MakeQuestionBox(owner_, std::move(text), [shared](int pressed, bool ticked) {
    openBox = {};
    keysTo = nullptr;
    RaiseProgress();
    (*shared)(pressed, ticked);
  });
  if (box == nullptr) return (*shared)(unanswered, false);
  // A stop closes it as it closes a task dialog (CloseOpenBox).
  openBox = {box, true};
  keysTo = box;
  Place(box);
  ::ShowWindow(box, SW_SHOW);
  ::SetForegroundWindow(box);
}

void Win32Dialogs::OpenMessage(const std::string& text, const std::string& title, app::Icon icon, app::Buttons buttons,
                               std::function<void(app::Answer)> answered) {
  QuestionBoxText box{Wide(title), BoxText(text), icon, {}, {}, 0};
  if (buttons == app::Buttons::Ok) {
    // As a message box: Enter, Escape and the close button give OK.
    box.buttons = {{IDOK, Wide(app::messages::kOk)}};
    box.cancel = IDOK;
    ::MessageBeep(BoxStyle(icon, buttons) & MB_ICONMASK);
  } else {
    // As a Yes/No message box: neither Escape nor the close button answers.
    box.buttons = YesNo();
  }
  OpenOwnBox(std::move(box), [buttons, answered = std::move(answered)](int pressed, bool) {
    answered(buttons == app::Buttons::Ok ? app::Answer::Ok : pressed == IDYES ? app::Answer::Yes : app::Answer::No);
  });
}

void Win32Dialogs::OpenForAll(const std::string& text, const std::string& title, app::Icon icon,
                              std::function<void(app::ForAllAnswer)> answered) {
  // As the task dialog: Escape and the close button count as No.
  OpenOwnBox({Wide(title), BoxText(text), icon, YesNo(), Wide(app::messages::kForAll), IDCANCEL},
             [answered = std::move(answered)](int pressed, bool ticked) {
               answered({pressed == IDYES ? app::Answer::Yes : app::Answer::No, ticked});
             });
}

void Win32Dialogs::OpenGoOnOrStop(const std::string& text, const std::string& title,
                                  std::function<void(app::ForAllAnswer)> answered) {
  // Alt+D goes on; Przerwij has the stop key's letter, as in the progress box.
  OpenOwnBox({Wide(title),
              BoxText(text),
              app::Icon::Warning,
              {{IDYES, Wide(app::messages::kGoOn)}, {IDNO, Wide(app::StopCaption())}},
              Wide(app::messages::kForAll),
              IDCANCEL},
             [answered = std::move(answered)](int pressed, bool ticked) {
               answered({pressed == IDYES ? app::Answer::Yes : app::Answer::No, ticked});
             });
}

void Win32Dialogs::OpenInput(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                             std::function<void(std::optional<std::string>)> answered) {
  auto input = std::make_unique<InputBox>(InputBox{Wide(caption), Wide(prompt), Wide(defaultText), {}, owner_});
  input->closed = [answered = std::move(answered)](std::optional<std::wstring> typed) {
    answered(typed ? std::optional(Narrow(*typed)) : std::nullopt);
  };
  const HWND box = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INPUT), owner_, InputBoxProc,
                                        reinterpret_cast<LPARAM>(input.get()));
  if (box == nullptr) return input->closed(std::nullopt);
  input.release();  // the box's own now, deleted as it ends
  if (owner_ != nullptr) ::EnableWindow(owner_, FALSE);
  keysTo = box;
  Place(box);
  ::ShowWindow(box, SW_SHOW);
  ::SetForegroundWindow(box);
}

bool Win32Dialogs::PreTranslate(MSG& message) {
  const HWND box = keysTo;
  if (box == nullptr || !::IsWindow(box) || (message.hwnd != box && !::IsChild(box, message.hwnd))) return false;
  return ::IsDialogMessageW(box, &message) != FALSE;
}

}  // namespace orvex::win32

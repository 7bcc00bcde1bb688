#include "win32/question_box.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "win32/dpi.h"

namespace orvex::win32 {
namespace {

constexpr int kCheckBoxId = 1000;
constexpr int kTextId = 0xFFFF;  // as a message box's text

struct Open {
  QuestionBoxText text;
  std::function<void(int, bool)> closed;
  HWND owner = nullptr;
  HFONT font = nullptr;
  bool done = false;
};

LPCWSTR IconOf(app::Icon icon) {
  switch (icon) {
    case app::Icon::Information: return IDI_INFORMATION;
    case app::Icon::Warning: return IDI_WARNING;
    case app::Icon::Question: return IDI_QUESTION;
    case app::Icon::Error: return IDI_ERROR;
  }
  return IDI_INFORMATION;
}

bool HasButton(const Open& open, int id) {
  return std::any_of(open.text.buttons.begin(), open.text.buttons.end(),
                     [id](const QuestionBoxButton& button) { return button.id == id; });
}

// The box closes with `pressed`: the main window takes input again before the
// box goes, so that the system gives it the keyboard back; then the answer.
void Finish(HWND box, Open& open, int pressed) {
  if (std::exchange(open.done, true)) return;
  const bool ticked = ::IsDlgButtonChecked(box, kCheckBoxId) == BST_CHECKED;
  ::EnableWindow(open.owner, TRUE);
  const std::function<void(int, bool)> closed = std::move(open.closed);
  ::DestroyWindow(box);
  if (closed) closed(pressed, ticked);
}

HWND Child(HWND box, const wchar_t* kind, const std::wstring& text, DWORD style, int id, HFONT font) {
  const HWND child = ::CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, box,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

SIZE Measure(HDC dc, const std::wstring& text, UINT flags, int width = 0) {
  RECT rect{0, 0, width, 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_NOPREFIX | flags);
  return {rect.right, rect.bottom};
}

// Makes the controls and sizes the box: the icon and the text, the check box
// under the text, the buttons in a row at the bottom right.
void Build(HWND box, Open& open) {
  const UINT dpi = DpiForWindow(open.owner);
  const auto px = [dpi](int at96) { return ::MulDiv(at96, static_cast<int>(dpi), 96); };
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The system gives the message font at the screen's DPI; the box is drawn at its monitor's.
  const HDC screen = ::GetDC(nullptr);
  const int screenDpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  if (screenDpi > 0)
    metrics.lfMessageFont.lfHeight = ::MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), screenDpi);
  open.font = ::CreateFontIndirectW(&metrics.lfMessageFont);
  ::SetWindowTextW(box, open.text.title.c_str());

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(open.owner, MONITOR_DEFAULTTONEAREST), &monitor);
  const int workWidth = monitor.rcWork.right - monitor.rcWork.left;
  const int margin = px(11), gap = px(7), buttonHeight = px(23), icon = SystemMetricForDpi(SM_CXICON, dpi);

  const HDC dc = ::GetDC(box);
  const HGDIOBJ before = ::SelectObject(dc, open.font);
  const UINT wrapping = DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS;
  // As wide as the text's longest line where the screen has the room, so that no
  // line breaks before a last word of its own; only a wider line wraps. The
  // last letter of a line may ink past its advance (the accent of "ć" does in
  // Tahoma): the text is given an average letter more.
  TEXTMETRICW letters{};
  ::GetTextMetricsW(dc, &letters);
  const int overhang = std::max<int>(2, letters.tmAveCharWidth);
  const int room = workWidth * 9 / 10 - (margin + icon + margin) - margin;
  const int longest = static_cast<int>(Measure(dc, open.text.text, DT_EXPANDTABS).cx) + overhang;
  SIZE text = Measure(dc, open.text.text, wrapping, std::max(px(200), std::min(longest, room)));
  text.cx += overhang;
  const SIZE check = open.text.checkBox.empty() ? SIZE{} : Measure(dc, open.text.checkBox, DT_SINGLELINE);
  std::vector<int> widths;
  int buttons = 0;
  for (const QuestionBoxButton& button : open.text.buttons) {
    std::wstring shown = button.caption;
    std::erase(shown, L'&');
    widths.push_back(std::max(px(75), static_cast<int>(Measure(dc, shown, DT_SINGLELINE).cx) + px(20)));
    buttons += widths.back() + (buttons > 0 ? px(6) : 0);
  }
  ::SelectObject(dc, before);
  ::ReleaseDC(box, dc);

  const int left = margin + icon + margin;
  const int checkWidth = check.cx + px(24), checkHeight = std::max<int>(check.cy, px(13)) + px(4);
  const int width =
      std::max({left + static_cast<int>(text.cx) + margin, 2 * margin + buttons, left + checkWidth + margin});
  int y = margin + std::max<int>(icon, text.cy) + gap;

  const HWND glyph = Child(box, WC_STATICW, L"", SS_ICON, -1, open.font);
  ::SendMessageW(glyph, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IconOf(open.text.icon))), 0);
  ::SetWindowPos(glyph, nullptr, margin, margin, icon, icon, SWP_NOZORDER | SWP_NOACTIVATE);
  const HWND shown = Child(box, WC_STATICW, open.text.text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kTextId, open.font);
  ::SetWindowPos(shown, nullptr, left, margin + std::max(0, (icon - static_cast<int>(text.cy)) / 2), text.cx, text.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (!open.text.checkBox.empty()) {
    const HWND checkBox =
        Child(box, WC_BUTTONW, open.text.checkBox, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, kCheckBoxId, open.font);
    ::SetWindowPos(checkBox, nullptr, left, y, checkWidth, checkHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    y += checkHeight + gap;
  }
  int x = width - margin - buttons;
  for (std::size_t i = 0; i < open.text.buttons.size(); ++i) {
    const DWORD style = (i == 0 ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON) | WS_TABSTOP;
    const HWND button = Child(box, WC_BUTTONW, open.text.buttons[i].caption, style, open.text.buttons[i].id, open.font);
    ::SetWindowPos(button, nullptr, x, y, widths[i], buttonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    x += widths[i] + px(6);
  }
  const int height = y + buttonHeight + margin;

  RECT frame{0, 0, width, height};
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(box, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(box, GWL_EXSTYLE));
  AdjustWindowRectForDpi(&frame, style, FALSE, exStyle, dpi);
  ::SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Neither Escape nor the close button answers a box without a Cancel, as in a Yes/No message box.
  if (open.text.cancel == 0) ::EnableMenuItem(::GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  if (!open.text.buttons.empty()) {
    ::SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(open.text.buttons.front().id), 0);
    ::SetFocus(::GetDlgItem(box, open.text.buttons.front().id));
  }
}

INT_PTR CALLBACK QuestionBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(box, DWLP_USER, lParam);
    Build(box, *reinterpret_cast<Open*>(lParam));
    return FALSE;  // the focus is on the default button
  }
  auto* open = reinterpret_cast<Open*>(::GetWindowLongPtrW(box, DWLP_USER));
  if (open == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDCANCEL) {
        if (open->text.cancel != 0) Finish(box, *open, open->text.cancel);
        return TRUE;
      }
      if (HasButton(*open, id)) Finish(box, *open, id);
      return TRUE;
    }
    case WM_CLOSE:
      if (open->text.cancel != 0) Finish(box, *open, open->text.cancel);
      return TRUE;
    case TDM_CLICK_BUTTON: {
      const int id = static_cast<int>(wParam);
      // A button the box does not have (a stop's Nie in a box with OK alone): its Cancel, or its default.
      const int pressed = HasButton(*open, id)     ? id
                          : open->text.cancel != 0 ? open->text.cancel
                                                   : open->text.buttons.front().id;
      Finish(box, *open, pressed);
      return TRUE;
    }
    case TDM_CLICK_VERIFICATION:
      ::CheckDlgButton(box, kCheckBoxId, wParam != 0 ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    case WM_DESTROY:
      // Gone with its owner, unanswered: the answer a close gives.
      if (!open->done) {
        open->done = true;
        ::EnableWindow(open->owner, TRUE);
        const int pressed = open->text.cancel != 0 ? open->text.cancel : open->text.buttons.front().id;
        if (open->closed) std::exchange(open->closed, nullptr)(pressed, false);
      }
      return FALSE;
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(box, DWLP_USER, 0);
      ::DeleteObject(open->font);
      delete open;
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

HWND MakeQuestionBox(HWND owner, QuestionBoxText text, std::function<void(int pressed, bool ticked)> closed) {
  if (text.buttons.empty()) text.buttons.push_back({IDOK, L"OK"});
  // An empty template: a popup with a caption and a close button; the controls are made at WM_INITDIALOG.
  alignas(DWORD) std::array<WORD, 12> empty{};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  empty[0] = LOWORD(style);
  empty[1] = HIWORD(style);
  empty[2] = LOWORD(exStyle);
  empty[3] = HIWORD(exStyle);
  auto open = std::make_unique<Open>();
  open->text = std::move(text);
  open->closed = std::move(closed);
  open->owner = owner;
  const HWND box =
      ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(empty.data()),
                                   owner, QuestionBoxProc, reinterpret_cast<LPARAM>(open.get()));
  if (box == nullptr) return nullptr;
  open.release();  // the box's own now, deleted as it goes
  if (owner != nullptr) ::EnableWindow(owner, FALSE);
  return box;
}

}  // namespace orvex::win32

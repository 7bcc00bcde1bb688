/*
 * The DPI calls are looked up in user32.dll at run time, so the program still starts on a Windows
 * without them; each wrapper then falls back to an older call that knows no DPI per window.
 */
#include "win32/dpi.h"

namespace orvex::win32 {
namespace {

// The function `name` of user32.dll as a pointer of the type of its declaration,
// or null on a Windows without it.
template <typename Function>
Function* User32Call(const char* name) {
  const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  const FARPROC address = user32 != nullptr ? ::GetProcAddress(user32, name) : nullptr;
  // Passing through void (*)() avoids the compiler's warning about casting between unlike function
  // types.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

UINT DpiForWindow(HWND window) {
  // Looked up on the first call only; a null result is kept too.
  static const auto call = User32Call<decltype(::GetDpiForWindow)>("GetDpiForWindow");
  if (call != nullptr) return call(window);
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  // A failed query gives 0, which would scale sizes to nothing, so 96 stands in.
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

BOOL AdjustWindowRectForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) {
  static const auto call = User32Call<decltype(::AdjustWindowRectExForDpi)>("AdjustWindowRectExForDpi");
  // The older call ignores `dpi`.
  return call != nullptr ? call(rect, style, menu, exStyle, dpi) : ::AdjustWindowRectEx(rect, style, menu, exStyle);
}

int SystemMetricForDpi(int index, UINT dpi) {
  static const auto call = User32Call<decltype(::GetSystemMetricsForDpi)>("GetSystemMetricsForDpi");
  return call != nullptr ? call(index, dpi) : ::GetSystemMetrics(index);
}

}  // namespace orvex::win32

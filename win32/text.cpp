/*
 * Passes both conversions to the file layer; BoxText widens first, then adds line feeds.
 */
#include "win32/text.h"

#include "fs/windows_text.h"

namespace orvex::win32 {

std::wstring Wide(const std::string& text) { return fs::WideText(text); }

std::string Narrow(const std::wstring& text) { return fs::NarrowText(text); }

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  // The returned count excludes the terminating null, so this cuts the extra place; 0 gives an
  // empty text.
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring BoxText(const std::string& text) {
  std::wstring box;
  for (const wchar_t c : Wide(text)) {
    box += c;
    // For example, "a\rb" becomes "a\r\nb".
    if (c == L'\r') box += L'\n';
  }
  return box;
}

}  // namespace orvex::win32

// Texts between the core and the controls. The core's strings are in the
// process's code page, which the manifest makes UTF-8, the code page the file
// layer's *A calls use; the controls take UTF-16.
#pragma once

#include <string>

#include "win32/win32_api.h"

namespace orvex::win32 {

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);

// The text of a window or control.
std::wstring WindowText(HWND window);

// A box's text with every lone "\r" as a line break that every control draws.
std::wstring BoxText(const std::string& text);

}  // namespace orvex::win32

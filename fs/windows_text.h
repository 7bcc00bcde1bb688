// Texts between the program and the system's UTF-16 calls on Windows. The
// program's strings are UTF-8: its own texts, and names in the process's code
// page, which the manifest makes UTF-8 (the programs refuse to run where it is
// not, fs/windows_start.h). The one conversion each way, for the file layer,
// the folder watch, the window's controls and the console.
#pragma once

#ifdef _WIN32
#include <string>
#include <string_view>

namespace orvex::fs {

std::wstring WideText(std::string_view text);
std::string NarrowText(std::wstring_view text);

}  // namespace orvex::fs
#endif

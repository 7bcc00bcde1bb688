/*
 * Each conversion calls the system twice, first without a buffer to learn the length, then to fill
 * a string of that size.
 */
#include "fs/windows_text.h"

#include "fs/windows_api.h"

namespace orvex::fs {

std::wstring WideText(std::string_view text) {
  // The system's call rejects a length of zero as an error.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string NarrowText(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With flags 0 a lone surrogate becomes U+FFFD instead of failing the call: one unit in, three
  // bytes out.
  std::string narrow(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr,
                                                                    nullptr)),
                     '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()), nullptr,
                        nullptr);
  return narrow;
}

}  // namespace orvex::fs

#include "app/pane_root.h"

#ifdef _WIN32
#include "convert/windows_api.h"
#endif

namespace orvex::app {
namespace {

#ifdef _WIN32
std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}
#endif

}  // namespace

bool SameRootText(const std::string& a, const std::string& b) {
#ifdef _WIN32
  const std::wstring wideA = Wide(a), wideB = Wide(b);
  return ::CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
#else
  return a == b;
#endif
}

std::string NormalisedRoot(const std::string& current, const std::string& typed) {
  if (SameRootText(current, typed)) return current;
#ifdef _WIN32
  if (!typed.empty() && typed.back() == ':') return typed + '\\';
#endif
  return typed;
}

}  // namespace orvex::app

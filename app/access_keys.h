// The letters that press the window's buttons with Alt. Each is a letter that
// the button's caption already holds, marked the way both window toolkits mark
// it, with an '&' before it: the caption reads the same, the letter is
// underlined. Every letter is used once; the third OK button (3b) finds none left.
#pragma once

#include <string>
#include <string_view>

namespace orvex::app {

struct AccessKey {
  const char* button;  // the control's name
  const char* before;  // the part of the caption whose first letter is the key
};

inline constexpr AccessKey kAccessKeys[] = {
    {"btn_1", "OK"},                  // O
    {"btn_2", "K"},                   // K
    {"btn_3", "RÓDŁOWY"},             // R
    {"btn_4", "DOCELOWY"},            // D
    {"btn_Copy", "bez konwersji"},    // B
    {"btn_Generator", "Generator"},   // G
    {"btn_Adresy", "ADRESY"},         // A
    {"btn_Magazyn", "MAGAZYN"},       // M
    {"btn_Sprzedaz", "FAKTURY"},      // F
    {"btn_Zakupy", "ZAKUPY"},         // Z
    {"btn_PZ", "PZ"},                 // P
    {"btn_Wyroby", "Wyroby"},         // W
};

// The caption of `button` with its access key marked; a button without one keeps its caption.
inline std::string WithAccessKey(std::string_view button, const std::string& caption) {
  for (const AccessKey& key : kAccessKeys) {
    if (button != key.button) continue;
    const std::size_t at = caption.find(key.before);
    if (at == std::string::npos) return caption;
    return caption.substr(0, at) + '&' + caption.substr(at);
  }
  return caption;
}

}  // namespace orvex::app

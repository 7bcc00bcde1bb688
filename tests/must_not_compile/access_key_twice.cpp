// Must not compile: two buttons of the window pressed by one letter (A). The
// build stops at the window layout's check with its message.
#include "app/window_layout.h"

namespace orvex::app::layout {

inline constexpr std::array kButtons{
    Control{"btn_Adresy", Look::Button, "ADRESY", {176, 25}, "ADRESY"},
    Control{"btn_Archiwum", Look::Button, "Archiwum", {176, 25}, "Archiwum"},
};
static_assert(CheckLayout(kButtons, std::array<ActionPlace, 0>{}));

}  // namespace orvex::app::layout

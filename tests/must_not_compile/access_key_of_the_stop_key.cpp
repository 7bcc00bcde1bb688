// Must not compile: a button pressed by the stop key's letter (Alt+E), which
// would start work with the key meant to stop it.
#include "app/window_layout.h"

namespace orvex::app::layout {

inline constexpr std::array kButtons{
    Control{"btn_Eksport", Look::Button, "Eksport", {176, 25}, "Eksport"},
};
static_assert(CheckLayout(kButtons, std::array<ActionPlace, 0>{}));

}  // namespace orvex::app::layout

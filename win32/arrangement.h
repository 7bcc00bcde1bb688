// Where the Win32 window's controls stand for a client size, from the layout's
// table (app/window_layout.h): the window places its system controls by these
// rectangles and paints its raised panels and splitters there. Plain logic, no
// system call: built and tested on every platform.
#pragma once

#include <array>
#include <string_view>

#include "app/window_layout.h"

namespace orvex::win32 {

// Where the controls stand in a client area of `client` pixels at `dpi` dots per
// inch, with the left part `leftWidth` and the source side `sourceWidth` wide as
// the user left them (at 96 dpi; each kept within what the other parts need).
// In pixels of the screen.
struct Arrangement {
  std::array<app::layout::Rect, app::layout::kControls.size()> controls{};  // by index in the layout's table
  app::layout::Rect spl1, spl2, step3a, step3b, actionHeading;              // the splitters and the raised panels
  int rightWidth = 0;                                                       // pnl_1
  const app::layout::Rect& Of(std::string_view name) const { return controls[app::layout::IndexOf(name)]; }
};
Arrangement Arrange(app::layout::Size client, int leftWidth, int sourceWidth, int dpi);

}  // namespace orvex::win32

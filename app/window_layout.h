// The main window's layout, once for both windows: every control's name, what
// it is, its caption or start text, its size at 96 dots per inch, the letter
// that Alt presses, the order of the Tab key, where each action button stands,
// and the file panes' columns. The Qt and the Win32 windows make their controls
// from these tables, and each window's layout test checks what it drew against
// them. The tables are checked while the program is compiled: a name used twice,
// an access letter used twice or missing from its caption, an action button out
// of its place fails the build with a message that says which.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/kinds.h"
#include "app/messages.h"
#include "app/pane_root.h"
#include "app/panes.h"
#include "app/stop_key.h"

namespace orvex::app::layout {

struct Size {
  int width = 0;
  int height = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The window and its parts, at 96 dots per inch.
inline constexpr const char* kWindowName = "frm_Main";
inline constexpr Size kClient{806, 627};
inline constexpr int kSplitterWidth = 8;         // spl1 and spl2, bevelled
inline constexpr int kLeftPartWidth = 353;       // pnl_2 at start; pnl_1 takes the rest
inline constexpr int kTreeHeadingHeight = 25;    // the strip of lbl_1 above tv_1
inline constexpr int kConfirmHeight = 83;        // the strip of lbl_2, btn_1 and lbl_Dir below tv_1
inline constexpr int kStep3aHeight = 55;         // Panel1: Label1 and btn_2
inline constexpr int kStep3bHeight = 56;         // pnl_6: Label2 and btn_33
inline constexpr int kStepButtonLeft = 176;      // btn_2 and btn_33 from their panel's left edge
inline constexpr int kActionAreaHeight = 171;    // pnl_8, across the bottom of pnl_7
inline constexpr int kActionHeadingHeight = 25;  // pnl_8's raised strip with lbl_3
inline constexpr Size kActionButton{176, 25};
inline constexpr int kHeadingPixels = 13;  // lbl_3's Arial
inline constexpr int kFontPixels = 11;     // every other text: 8 points at 96 dpi
// Below these the controls no longer fit: the left part keeps its tree usable,
// each side of the right part its folder button (btn_3, btn_4) whole, the
// right part its two columns of action buttons, each pane a few rows.
inline constexpr int kMinLeftWidth = 140;
inline constexpr int kMinSideWidth = 185;
inline constexpr int kMinRightWidth = 2 * kMinSideWidth + kSplitterWidth;
static_assert(kMinRightWidth >= 2 + 2 * kActionButton.width, "the two columns of action buttons fit");
inline constexpr int kMinClientHeight = 420;
inline constexpr Size kMinClient{kMinLeftWidth + kSplitterWidth + kMinRightWidth, kMinClientHeight};
// The source side's width (pnl_9) until the first change of pnl_1's size halves it.
inline constexpr int kSourceSideWidth = 222;

// The frame that the window system draws around a window's client area, in pixels.
struct Margins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Where the window's client area opens in the screen's work area (without task
// bars and docks), in pixels of the screen: `wanted`, made smaller to fit the
// work area with room for `frame`, but never below `minimum`; centred, and a
// window larger than the work area starts at its top left. An empty work area
// (no screen known) gives `wanted` at 0, 0.
Rect FittedClient(const Rect& workArea, Size wanted, Size minimum, const Margins& frame);

// What a control is; each window draws each kind in its toolkit's way.
enum class Look {
  Label,         // plain text
  WrappedLabel,  // text that wraps within its panel (steps 3a and 3b)
  FolderLabel,   // bold and maroon: the chosen data folder, the panes' folders
  Heading,       // the action area's heading: Arial, maroon
  OkButton,      // "OK" with the green check mark
  Button,
  ActionButton,  // the buttons of the kinds, placed by kActionGrid
  FolderTree,
  FilePane,
};

// The maroon of the folder labels and the action area's heading.
struct Colour {
  int red = 0;
  int green = 0;
  int blue = 0;
};
inline constexpr Colour kLabelColour{0x80, 0x00, 0x00};
constexpr bool InLabelColour(Look look) { return look == Look::FolderLabel || look == Look::Heading; }

constexpr bool TakesFocus(Look look) { return look >= Look::OkButton; }
constexpr bool IsButton(Look look) { return look >= Look::OkButton && look <= Look::ActionButton; }

struct Control {
  const char* name;
  Look look;
  const char* text;       // the caption or the start text; none for the tree and the panes
  Size size;              // fixed at 96 dpi; 0 where the control takes the room its place gives
  const char* accessKey;  // the part of the caption whose first letter Alt presses; none: no key
};

// In the order of the Tab key among the controls that take the focus: the tree
// and its OK, steps 3a and 3b, the folder buttons, the panes, then the action
// buttons row by row. Every letter is used once; the third OK button (3b) finds
// none left.
inline constexpr std::array kControls{
    Control{"lbl_1", Look::Label, messages::kStep1, {}, nullptr},
    Control{"tv_1", Look::FolderTree, nullptr, {}, nullptr},
    Control{"lbl_2", Look::Label, messages::kStep2, {}, nullptr},
    Control{"btn_1", Look::OkButton, messages::kOk, {129, 25}, "OK"},
    Control{"lbl_Dir", Look::FolderLabel, messages::kNoDataFolder, {}, nullptr},
    Control{"Label1", Look::WrappedLabel, messages::kStep3a, {}, nullptr},
    Control{"btn_2", Look::OkButton, messages::kOk, {75, 25}, "K"},
    Control{"Label2", Look::WrappedLabel, messages::kStep3b, {}, nullptr},
    Control{"btn_33", Look::OkButton, messages::kOk, {75, 25}, nullptr},
    Control{"lbl_FilesIn", Look::FolderLabel, kStartLabel, {}, nullptr},
    Control{"lbl_FilesOUT", Look::FolderLabel, kStartLabel, {}, nullptr},
    Control{"btn_3", Look::Button, messages::kChangeSource, {185, 23}, "RÓDŁOWY"},
    Control{"btn_4", Look::Button, messages::kChangeTarget, {185, 23}, "DOCELOWY"},
    Control{"lv_1", Look::FilePane, nullptr, {}, nullptr},
    Control{"lv_2", Look::FilePane, nullptr, {}, nullptr},
    Control{"lbl_3", Look::Heading, messages::kChooseAction, {}, nullptr},
    Control{"btn_Copy", Look::ActionButton, messages::kCopyButton, kActionButton, "bez konwersji"},
    Control{"btn_Generator", Look::ActionButton, messages::kGeneratorButton, kActionButton, "Generator"},
    Control{"btn_Adresy", Look::ActionButton, messages::kAdresyButton, kActionButton, "ADRESY"},
    Control{"btn_Magazyn", Look::ActionButton, messages::kMagazynButton, kActionButton, "MAGAZYN"},
    Control{"btn_Sprzedaz", Look::ActionButton, messages::kSprzedazButton, kActionButton, "FAKTURY"},
    Control{"btn_Zakupy", Look::ActionButton, messages::kZakupyButton, kActionButton, "ZAKUPY"},
    Control{"btn_PZ", Look::ActionButton, messages::kPZButton, kActionButton, "PZ"},
    Control{"btn_Wyroby", Look::ActionButton, messages::kWyrobyButton, kActionButton, "Wyroby"},
};

// Where each action button stands in the action area: two columns of four.
struct ActionPlace {
  TConversionKind kind;
  const char* button;
  int column;
  int row;
};
inline constexpr std::array kActionGrid{
    ActionPlace{ckCopy, "btn_Copy", 0, 0},
    ActionPlace{ckGenerator, "btn_Generator", 1, 0},
    ActionPlace{ckAdresy, "btn_Adresy", 0, 1},
    ActionPlace{ckMagazyn, "btn_Magazyn", 1, 1},
    ActionPlace{ckSprzedaz, "btn_Sprzedaz", 0, 2},
    ActionPlace{ckZakupy, "btn_Zakupy", 1, 2},
    ActionPlace{ckPZ, "btn_PZ", 0, 3},
    ActionPlace{ckWyroby, "btn_Wyroby", 1, 3},
};

// An action button's place in pnl_8: the columns at 1 and 177 pixels from its
// left edge, the rows under the heading strip, one button high each.
constexpr Rect ActionButtonRect(const ActionPlace& place) {
  return {1 + place.column * kActionButton.width, kActionHeadingHeight + place.row * kActionButton.height,
          kActionButton.width, kActionButton.height};
}

// The file panes' columns: headings and the widths a pane proposes for a folder
// it has just taken, wide enough for what the column shows whole: the size in
// kilobytes with its thousands apart (up to a terabyte) needs 90, the shell's
// type names 120, a date with its time 130.
struct PaneColumnSpec {
  const char* heading;
  int proposedWidth;
  bool alignRight;
};
inline constexpr std::array<PaneColumnSpec, kPaneColumnCount> kPaneColumns{{
    {messages::kNameHeading, 180, false},
    {messages::kSizeHeading, 90, true},
    {messages::kTypeHeading, 120, false},
    {messages::kModifiedHeading, 130, false},
}};
// The widths that every change of pnl_1's size sets: the name, the size, the type hidden.
inline constexpr int kLaidOutNameWidth = 130;
inline constexpr int kLaidOutSizeWidth = 70;
// The widest size the size column is laid out to show whole: a file just under
// a terabyte, "999 999 999 KB" (a font's digits are all as wide).
inline constexpr std::int64_t kWidestLikelySize = 999'999'999LL * 1024;
inline constexpr int kMinLaidOutNameWidth = 90;

// The laid-out widths of the name and the size, at 96 dpi, from `sizeWidth`:
// the width a pane's column needs for the widest likely size in the pane's font
// (its cell margins too). The size column takes at least that; the name column
// gives up what the size takes beyond kLaidOutSizeWidth, down to
// kMinLaidOutNameWidth, so that the two stay in sight together in a side of
// the start width.
struct LaidOutWidths {
  int name = kLaidOutNameWidth;
  int size = kLaidOutSizeWidth;
  friend bool operator==(const LaidOutWidths&, const LaidOutWidths&) = default;
};
constexpr LaidOutWidths LaidOutColumns(int sizeWidth) {
  const int size = sizeWidth > kLaidOutSizeWidth ? sizeWidth : kLaidOutSizeWidth;
  const int name = kLaidOutNameWidth + kLaidOutSizeWidth - size;
  return {name > kMinLaidOutNameWidth ? name : kMinLaidOutNameWidth, size};
}

// ---- Lookups and the checks of the tables, while compiling ----

// Called only when a check fails, so the compiler names it in its message.
void layout_error(const char* what);

constexpr bool Same(const char* a, const char* b) { return std::string_view(a) == std::string_view(b); }

// The index of the control called `name` in kControls; fails the build for an unknown name.
constexpr std::size_t IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < kControls.size(); ++i)
    if (name == kControls[i].name) return i;
  layout_error("no control of that name in the layout");
  return kControls.size();
}

constexpr const Control& ControlNamed(std::string_view name) { return kControls[IndexOf(name)]; }

// The upper-case letter of a control's access key; 0 for none.
constexpr char AccessLetter(const Control& control) {
  if (control.accessKey == nullptr) return 0;
  const char letter = control.accessKey[0];
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// The controls that take the focus, in the order of the Tab key.
inline constexpr auto kTabOrder = [] {
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (const Control& control : kControls) n += TakesFocus(control.look) ? 1u : 0u;
    return n;
  }();
  std::array<const char*, count> order{};
  std::size_t at = 0;
  for (const Control& control : kControls)
    if (TakesFocus(control.look)) order[at++] = control.name;
  return order;
}();

template <std::size_t kCount, std::size_t kPlaces>
consteval bool CheckLayout(const std::array<Control, kCount>& controls, const std::array<ActionPlace, kPlaces>& grid) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Control& control = controls[i];
    for (std::size_t j = 0; j < i; ++j)
      if (Same(control.name, controls[j].name)) layout_error("two controls of one name");
    if ((control.text == nullptr) != (control.look == Look::FolderTree || control.look == Look::FilePane))
      layout_error("a control without its text, or a tree or pane with one");
    if (control.accessKey != nullptr) {
      if (!IsButton(control.look)) layout_error("an access key on a control that is no button");
      const char letter = AccessLetter(control);
      if (letter < 'A' || letter > 'Z') layout_error("an access key that is no letter A to Z");
      if (std::string_view(control.text).find(control.accessKey) == std::string_view::npos)
        layout_error("an access key that its caption does not hold");
      for (std::size_t j = 0; j < i; ++j)
        if (AccessLetter(controls[j]) == letter) layout_error("two buttons pressed by one letter");
      // Alt with the stop key's letter stops a batch; it must press no button.
      if (letter == kStopLetter) layout_error("a button pressed by the stop key's letter");
    }
    if (control.size.width > kMinSideWidth)
      layout_error("a control wider than a side of the right part at its narrowest");
    if (control.look == Look::ActionButton &&
        (control.size.width != kActionButton.width || control.size.height != kActionButton.height))
      layout_error("an action button of another size");
  }
  // The action buttons stand in the table row by row, as the grid places them,
  // so the Tab key reads them the same way; each kind once.
  std::size_t next = 0;
  for (const Control& control : controls) {
    if (control.look != Look::ActionButton) continue;
    if (next >= grid.size() || !Same(control.name, grid[next].button))
      layout_error("the action buttons out of the grid's reading order");
    ++next;
  }
  if (next != grid.size()) layout_error("an action button of the grid missing from the controls");
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const ActionPlace& place = grid[i];
    if (place.column < 0 || place.column > 1 || place.row < 0 || place.row > 3)
      layout_error("an action button outside the two columns of four");
    if (place.row * 2 + place.column != static_cast<int>(i))
      layout_error("the action grid out of reading order, or with a gap");
    if (place.kind > ckGenerator) layout_error("an action button of no kind");
    for (std::size_t j = 0; j < i; ++j)
      if (grid[j].kind == place.kind) layout_error("one kind on two buttons");
  }
  return true;
}
static_assert(CheckLayout(kControls, kActionGrid));

// The caption of `control` with the letter that Alt presses marked, the way both
// toolkits mark it: an '&' before it. A control without a key keeps its caption.
std::string MarkedCaption(const Control& control);

// The button that Alt with `letter` presses (either case); none when no button has it.
const Control* ButtonOfAccessKey(char letter);

// `path` shortened for a label `width` wide: the last folder whole, as much of
// the start as fits, and "…" between them, the way the shell shortens a path.
// `measure` gives a text's width. A path that fits is given back whole; a last
// folder too wide for the label comes whole after "…" (the label cuts it).
std::string ShortenedPath(const std::string& path, int width, const std::function<int(const std::string&)>& measure);

}  // namespace orvex::app::layout

// The controls of the main window by their ORVEX names, as control identifiers:
// each is its place in the layout's table (app/window_layout.h) past a first
// number, so an identifier and its control's name, caption and size cannot part.
// The window creates the controls in the table's order, which is also the order
// of the Tab key.
#pragma once

#include <string_view>

#include "app/window_layout.h"

namespace orvex::win32 {

inline constexpr int kFirstControlId = 1001;

constexpr int IdOf(std::string_view name) { return kFirstControlId + static_cast<int>(app::layout::IndexOf(name)); }

enum ControlId : int {
  lbl_1 = IdOf("lbl_1"),
  tv_1 = IdOf("tv_1"),
  lbl_2 = IdOf("lbl_2"),
  btn_1 = IdOf("btn_1"),
  lbl_Dir = IdOf("lbl_Dir"),
  Label1 = IdOf("Label1"),
  btn_2 = IdOf("btn_2"),
  Label2 = IdOf("Label2"),
  btn_33 = IdOf("btn_33"),
  lbl_FilesIn = IdOf("lbl_FilesIn"),
  lbl_FilesOUT = IdOf("lbl_FilesOUT"),
  btn_3 = IdOf("btn_3"),
  btn_4 = IdOf("btn_4"),
  lv_1 = IdOf("lv_1"),
  lv_2 = IdOf("lv_2"),
  lbl_3 = IdOf("lbl_3"),
  btn_Copy = IdOf("btn_Copy"),
  btn_Generator = IdOf("btn_Generator"),
  btn_Adresy = IdOf("btn_Adresy"),
  btn_Magazyn = IdOf("btn_Magazyn"),
  btn_Sprzedaz = IdOf("btn_Sprzedaz"),
  btn_Zakupy = IdOf("btn_Zakupy"),
  btn_PZ = IdOf("btn_PZ"),
  btn_Wyroby = IdOf("btn_Wyroby"),
};

// The control of an identifier in the layout's table.
inline const app::layout::Control& LayoutOf(int id) {
  return app::layout::kControls[static_cast<std::size_t>(id - kFirstControlId)];
}

inline bool IsControlId(int id) {
  return id >= kFirstControlId && id < kFirstControlId + static_cast<int>(app::layout::kControls.size());
}

}  // namespace orvex::win32

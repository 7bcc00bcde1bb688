// The controls of the main window by their ORVEX names, as control identifiers.
// They are created in this order, which is also the order of the Tab key: the
// folder tree, the OK buttons of steps 2, 3a and 3b, the two folder buttons,
// the two panes and the action buttons row by row.
#pragma once

namespace orvex::win32 {

enum ControlId : int {
  lbl_1 = 1001,
  tv_1,
  lbl_2,
  btn_1,
  lbl_Dir,
  Label1,
  btn_2,
  Label2,
  btn_33,
  lbl_FilesIn,
  lbl_FilesOUT,
  btn_3,
  btn_4,
  lv_1,
  lv_2,
  lbl_3,
  btn_Copy,
  btn_Generator,
  btn_Adresy,
  btn_Magazyn,
  btn_Sprzedaz,
  btn_Zakupy,
  btn_PZ,
  btn_Wyroby,
};

}  // namespace orvex::win32

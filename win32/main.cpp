// orvex-workbench.exe: the main window of the ORVEX converter on Windows.
#include "win32/dialogs.h"
#include "win32/main_window.h"
#include "fs/windows_start.h"
#include "fs/windows_text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  // Without UTF-8 as its code page (Windows before 10 1903) the window would be garbled.
  if (!orvex::fs::CodePageIsUtf8()) {
    ::MessageBoxW(nullptr, orvex::fs::WideText(orvex::fs::kOldWindowsText).c_str(),
                  orvex::fs::WideText(orvex::fs::kOldWindowsTitle).c_str(), MB_OK | MB_ICONERROR);
    return orvex::fs::kOldWindowsStatus;
  }
  const orvex::fs::RunningMark running;
  // The shell's folders and icons need COM on this thread.
  ::OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{
      sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  int status = 0;
  {
    orvex::win32::Win32Dialogs dialogs;
    orvex::win32::Tfrm_Main window(dialogs);
    dialogs.SetOwner(window.Handle());
    window.Show(show);
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (window.PreTranslate(message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    status = static_cast<int>(message.wParam);
  }
  ::OleUninitialize();
  return status;
}

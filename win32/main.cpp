// orvex-workbench.exe: the main window of the ORVEX converter on Windows.
#include <string>
#include <string_view>

#include "win32/dialogs.h"
#include "win32/main_window.h"
#include "fs/windows_start.h"

namespace {

// The program's own UTF-8 text in UTF-16, whatever the process's code page.
std::wstring FromUtf8(std::string_view text) {
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  // Without UTF-8 as its code page (Windows before 10 1903) the window would be garbled.
  if (!orvex::app::CodePageIsUtf8()) {
    ::MessageBoxW(nullptr, FromUtf8(orvex::app::kOldWindowsText).c_str(),
                  FromUtf8(orvex::app::kOldWindowsTitle).c_str(), MB_OK | MB_ICONERROR);
    return orvex::app::kOldWindowsStatus;
  }
  const orvex::app::RunningMark running;
  // The shell's folders and icons need COM on this thread.
  ::OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES |
                                                     ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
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

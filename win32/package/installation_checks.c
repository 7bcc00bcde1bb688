// The MSI's checks of the machine, in running_check.dll beside RefuseWhileRunning:
// Windows 10 version 1903 or later, as the setup program requires, and the setup
// program's own installation of the product, which the MSI replaces (or, when it
// is newer, refuses to replace), so that a machine has one installation of it.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <stdio.h>
#include <wchar.h>

#include "orvex_version.h"

#define SETUP_UNINSTALL_KEY L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVEX-konwersja"

// Ends the MSI's run with status 1603: the reason in its log and, with its windows, in a box.
static UINT Refuse(MSIHANDLE install, const wchar_t* text) {
  MSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringW(record, 0, text);
  MsiProcessMessage(install, (INSTALLMESSAGE)(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONSTOP), record);
  MsiCloseHandle(record);
  return ERROR_INSTALL_FAILURE;
}

// Windows Installer reports Windows 10 and 11 as 6.3 (VersionNT 603, WindowsBuild
// 9600) to packages, so the build number comes from the kernel itself.
__declspec(dllexport) UINT __stdcall RefuseOldWindows(MSIHANDLE install) {
  typedef LONG(WINAPI * GetVersionCall)(OSVERSIONINFOW*);
  GetVersionCall get_version = (GetVersionCall)(void*)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
  OSVERSIONINFOW version;
  ZeroMemory(&version, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  if (get_version != NULL && get_version(&version) == 0 &&
      (version.dwMajorVersion > 10 || (version.dwMajorVersion == 10 && version.dwBuildNumber >= 18362)))
    return ERROR_SUCCESS;
  return Refuse(install, L"Program " ORVEX_PRODUCT L" wymaga systemu Windows 10 w wersji 1903 (aktualizacja "
                         L"z maja 2019 r.) lub nowszego albo systemu Windows 11. Instalacja została "
                         L"przerwana; nic nie zostało zmienione.");
}

// A text value of the setup program's uninstall entry, empty when there is none.
static void ReadSetupEntry(const wchar_t* name, wchar_t* value, DWORD size) {
  value[0] = L'\0';
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SETUP_UNINSTALL_KEY, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) !=
      ERROR_SUCCESS)
    return;
  DWORD type = 0, bytes = (size - 1) * sizeof(wchar_t);
  if (RegQueryValueExW(key, name, NULL, &type, (BYTE*)value, &bytes) != ERROR_SUCCESS || type != REG_SZ) bytes = 0;
  value[bytes / sizeof(wchar_t)] = L'\0';
  RegCloseKey(key);
}

// "x.y.z" as one number that orders versions; -1 when it is not one.
static long long VersionNumber(const wchar_t* text) {
  unsigned parts[3] = {0, 0, 0};
  int n = swscanf(text, L"%u.%u.%u", &parts[0], &parts[1], &parts[2]);
  if (n < 1) return -1;
  return ((long long)parts[0] << 40) | ((long long)parts[1] << 20) | parts[2];
}

// Before anything is changed: a newer version from the setup program is refused,
// an older or the same one is to be removed by RemoveSetupInstallation (its folder
// is that action's data).
__declspec(dllexport) UINT __stdcall FindSetupInstallation(MSIHANDLE install) {
  wchar_t folder[MAX_PATH + 1], version[64], own[64];
  ReadSetupEntry(L"InstallLocation", folder, MAX_PATH + 1);
  if (folder[0] == L'\0') return ERROR_SUCCESS;
  ReadSetupEntry(L"DisplayVersion", version, 64);
  DWORD size = 64;
  if (MsiGetPropertyW(install, L"ProductVersion", own, &size) != ERROR_SUCCESS) own[0] = L'\0';
  if (VersionNumber(version) > VersionNumber(own)) {
    wchar_t text[2 * MAX_PATH];
    _snwprintf(
        text, sizeof text / sizeof text[0] - 1,
        L"W folderze %ls jest zainstalowana programem instalacyjnym nowsza wersja %ls "
        L"programu " ORVEX_PRODUCT L"; ten pakiet (wersja %ls) zastąpiłby ją starszą. Nic nie zostało zmienione.",
        folder, version, own);
    text[sizeof text / sizeof text[0] - 1] = L'\0';
    return Refuse(install, text);
  }
  MsiSetPropertyW(install, L"RemoveSetupInstallation", folder);
  return ERROR_SUCCESS;
}

// Inside the installation's transaction, before the files are written: the setup
// program's uninstaller removes its installation and waits until it is gone. Its
// failure (status 2: a program runs or a file is held) ends the MSI's run, which
// rolls back; the uninstaller itself changed nothing then.
__declspec(dllexport) UINT __stdcall RemoveSetupInstallation(MSIHANDLE install) {
  wchar_t folder[MAX_PATH + 1], command[3 * MAX_PATH + 32];
  DWORD size = MAX_PATH + 1;
  if (MsiGetPropertyW(install, L"CustomActionData", folder, &size) != ERROR_SUCCESS || folder[0] == L'\0')
    return ERROR_SUCCESS;
  size_t length = wcslen(folder);
  if (folder[length - 1] == L'\\') folder[length - 1] = L'\0';
  wchar_t uninstaller[MAX_PATH + 16];
  _snwprintf(uninstaller, sizeof uninstaller / sizeof uninstaller[0] - 1, L"%ls\\uninstall.exe", folder);
  uninstaller[sizeof uninstaller / sizeof uninstaller[0] - 1] = L'\0';
  // An entry whose installation is gone (its folder deleted by hand) only goes.
  if (GetFileAttributesW(uninstaller) == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      RegDeleteKeyExW(HKEY_LOCAL_MACHINE, SETUP_UNINSTALL_KEY, KEY_WOW64_64KEY, 0);
      return ERROR_SUCCESS;
    }
  }
  _snwprintf(command, sizeof command / sizeof command[0] - 1, L"\"%ls\" /S \"_?=%ls\"", uninstaller, folder);
  command[sizeof command / sizeof command[0] - 1] = L'\0';
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  DWORD status = 1;
  if (CreateProcessW(NULL, command, NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, NULL, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  if (status == 0) return ERROR_SUCCESS;
  wchar_t text[2 * MAX_PATH];
  _snwprintf(text, sizeof text / sizeof text[0] - 1,
             L"Nie można usunąć instalacji programu " ORVEX_PRODUCT L" z folderu %ls (deinstalator: status %lu). "
             L"Nic nie zostało zmienione.",
             folder, status);
  text[sizeof text / sizeof text[0] - 1] = L'\0';
  return Refuse(install, text);
}

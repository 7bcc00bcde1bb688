// running_check.dll, the MSI's check before it changes anything: while
// orvex-workbench.exe or orvex-convert.exe runs (for any user of the machine; they
// hold a named mutex), an installation, upgrade or removal ends with nothing
// changed (msiexec's status 1603), its reason in the MSI's log and, with the MSI's
// windows, in a box. Built by scripts/package-windows with mingw-w64, together
// with the MSI's other checks (installation_checks.c).
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include "orvex_version.h"

static BOOL ProgramRunning(void) {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Global\\" ORVEX_RUNNING_MUTEX);
  if (mutex != NULL) {
    CloseHandle(mutex);
    return TRUE;
  }
  // One that exists but may not be opened is held by a program too.
  return GetLastError() == ERROR_ACCESS_DENIED;
}

// The box has only OK: its text asks for a new start, not for a retry.
__declspec(dllexport) UINT __stdcall RefuseWhileRunning(MSIHANDLE install) {
  if (!ProgramRunning()) return ERROR_SUCCESS;
  MSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringW(record, 0,
                      L"Program " ORVEX_PRODUCT L" jest uruchomiony: jego okno albo orvex-convert.exe "
                      L"w wierszu poleceń, także u innego użytkownika tego komputera. Nic nie zostało "
                      L"zmienione. Zamknij program i uruchom instalator jeszcze raz.");
  MsiProcessMessage(install, (INSTALLMESSAGE)(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONSTOP), record);
  MsiCloseHandle(record);
  return ERROR_INSTALL_FAILURE;
}

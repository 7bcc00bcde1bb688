// queued_operations.dll, used by the setup program before it writes into its
// folder: it forgets the deletions and renames that an earlier uninstaller queued
// there for the next restart (Session Manager's PendingFileRenameOperations), so
// that a reinstallation before that restart is not deleted by it. Operations on
// other paths are kept as they were. Built by scripts/package-windows with mingw-w64.
#include <windows.h>
#include <stdlib.h>
#include <wchar.h>

#define SESSION_MANAGER L"SYSTEM\\CurrentControlSet\\Control\\Session Manager"

// TRUE when PATH ("\??\C:\...", a target maybe with "!" before it) is FOLDER or in it.
static BOOL InFolder(const wchar_t* path, const wchar_t* folder, size_t folder_length) {
  if (path[0] == L'!') ++path;
  if (wcsncmp(path, L"\\??\\", 4) == 0) path += 4;
  if (folder_length == 0 || _wcsnicmp(path, folder, folder_length) != 0) return FALSE;
  return path[folder_length] == L'\0' || path[folder_length] == L'\\';
}

// Drops the pairs (source, target) in VALUE that touch FOLDER; returns how many,
// or -1 when the value could not be rewritten.
static int ForgetIn(HKEY key, const wchar_t* value, const wchar_t* folders[2]) {
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, value, NULL, &type, NULL, &bytes) != ERROR_SUCCESS || type != REG_MULTI_SZ) return 0;
  wchar_t* list = calloc(bytes / sizeof(wchar_t) + 2, sizeof(wchar_t));
  wchar_t* kept = calloc(bytes / sizeof(wchar_t) + 2, sizeof(wchar_t));
  int forgotten = 0;
  if (list == NULL || kept == NULL || RegQueryValueExW(key, value, NULL, &type, (BYTE*)list, &bytes) != ERROR_SUCCESS) {
    forgotten = -1;
  } else {
    // An empty target (a deletion) is an empty string inside the list: the pairs
    // are counted by the value's length, not ended by the first empty string.
    const wchar_t* end = list + bytes / sizeof(wchar_t);
    wchar_t* out = kept;
    for (const wchar_t* source = list; source < end && *source != L'\0';) {
      const wchar_t* target = source + wcslen(source) + 1;
      if (target >= end) break;
      const wchar_t* next = target + wcslen(target) + 1;
      BOOL ours = FALSE;
      for (int i = 0; i < 2; ++i) {
        size_t length = folders[i] == NULL ? 0 : wcslen(folders[i]);
        ours = ours || InFolder(source, folders[i], length) || InFolder(target, folders[i], length);
      }
      if (ours) {
        ++forgotten;
      } else {
        memcpy(out, source, (size_t)(next - source) * sizeof(wchar_t));
        out += next - source;
      }
      source = next;
    }
    *out++ = L'\0';
    if (forgotten > 0) {
      LONG status = out - kept <= 1 ? RegDeleteValueW(key, value)
                                    : RegSetValueExW(key, value, 0, REG_MULTI_SZ, (const BYTE*)kept,
                                                     (DWORD)((size_t)(out - kept) * sizeof(wchar_t)));
      if (status != ERROR_SUCCESS) forgotten = -1;
    }
  }
  free(list);
  free(kept);
  return forgotten;
}

// FOLDER is the installation's full path without a backslash at its end. Returns
// how many queued operations were forgotten, or -1 when they could not be.
__declspec(dllexport) int ForgetQueuedOperations(const wchar_t* folder) {
  HKEY key;
  LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, SESSION_MANAGER, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
  if (status != ERROR_SUCCESS) return -1;
  // The folder also by its short (8.3) name, as a path may have been queued.
  wchar_t short_name[MAX_PATH + 1];
  DWORD length = GetShortPathNameW(folder, short_name, MAX_PATH + 1);
  const wchar_t* folders[2] = {folder, length > 0 && length <= MAX_PATH ? short_name : NULL};
  int total = 0;
  const wchar_t* values[2] = {L"PendingFileRenameOperations", L"PendingFileRenameOperations2"};
  for (int i = 0; i < 2 && total >= 0; ++i) {
    int forgotten = ForgetIn(key, values[i], folders);
    total = forgotten < 0 ? -1 : total + forgotten;
  }
  RegCloseKey(key);
  return total;
}

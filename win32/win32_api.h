// The Windows headers as the window includes them: Windows 10's API (per-monitor
// DPI, UTF-8 code page), Unicode calls for the controls, the common controls and
// the shell. The file layer's own preamble comes first, so both agree.
#pragma once

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif

#include "fs/windows_api.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <windowsx.h>

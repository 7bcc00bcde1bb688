// The per-monitor DPI calls of Windows 10 version 1607, looked up when they are
// first used rather than imported: a program that imports them does not load at all
// on Windows 7 and 8.1 ("entry point not found"), where it must start to tell the
// user which Windows it needs. Where a call is missing, the answer is that of the
// screen's one DPI.
#pragma once

#include "win32/win32_api.h"

namespace orvex::win32 {

// GetDpiForWindow; else the screen's DPI (GetDeviceCaps LOGPIXELSX).
UINT DpiForWindow(HWND window);
// AdjustWindowRectExForDpi; else AdjustWindowRectEx.
BOOL AdjustWindowRectForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);
// GetSystemMetricsForDpi; else GetSystemMetrics.
int SystemMetricForDpi(int index, UINT dpi);

}  // namespace orvex::win32

// <windows.h> as this project includes it: the lean set, no min/max macros, and
// no CopyFile macro (windows.h maps it to CopyFileA; ours is fs::CopyFile).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef CopyFile

#pragma once

#include "window/win32/function_lookup.h"

#include <windows.h>

namespace zentavo::win32 {

// The per-monitor DPI calls arrived with Windows 10 1607; on older systems
// these fall back to the system-wide DPI, which is all those systems have.

// Finds a user32 function by name; nullptr where the system lacks it.
using User32Lookup = FunctionLookup;

// The system's own lookup: GetProcAddress on user32.
[[nodiscard]] FARPROC FindUser32Function(const char* name);

// The DPI calls through the per-monitor functions a lookup finds, each of
// them through its fallback where the lookup finds none.
class DpiFunctions {
public:
    explicit DpiFunctions(User32Lookup lookup = FindUser32Function);

    // The dots per inch the window is drawn at.
    [[nodiscard]] UINT DpiOfWindow(HWND window) const;

    // The outer rectangle whose client area is clientRect, at a DPI.
    [[nodiscard]] RECT WindowRectForClient(RECT clientRect, DWORD style, DWORD exStyle, UINT dpi) const;

    // The font message boxes use, sized for a DPI.
    [[nodiscard]] LOGFONTW MessageFontForDpi(UINT dpi) const;

private:
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

    GetDpiForWindowFunction m_getDpiForWindow;
    AdjustWindowRectExForDpiFunction m_adjustWindowRectExForDpi;
    SystemParametersInfoForDpiFunction m_systemParametersInfoForDpi;
};

// The same calls through the system's functions, looked up once.
[[nodiscard]] UINT DpiOfWindow(HWND window);
[[nodiscard]] RECT WindowRectForClient(RECT clientRect, DWORD style, DWORD exStyle, UINT dpi);
[[nodiscard]] LOGFONTW MessageFontForDpi(UINT dpi);

// The font message boxes use at a DPI: the user's choice of size, which
// "make text bigger" and the accessibility settings change.
using MessageFontQuery = LOGFONTW (*)(UINT dpi);

}  // namespace zentavo::win32

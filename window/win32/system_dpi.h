#pragma once

#include <windows.h>

namespace zentavo::win32 {

// The per-monitor DPI calls arrived with Windows 10 1607; on older systems
// these fall back to the system-wide DPI, which is all those systems have.

// The dots per inch the window is drawn at.
[[nodiscard]] UINT DpiOfWindow(HWND window);

// The outer rectangle whose client area is clientRect, at a DPI.
[[nodiscard]] RECT WindowRectForClient(RECT clientRect, DWORD style, DWORD exStyle, UINT dpi);

// The font message boxes use, sized for a DPI.
[[nodiscard]] LOGFONTW MessageFontForDpi(UINT dpi);

}  // namespace zentavo::win32

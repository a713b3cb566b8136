#pragma once

#include "window/layout.h"

#include <windows.h>

namespace zentavo::win32 {

// The system window class and the styles that make a control of the layout
// table, besides WS_CHILD, WS_VISIBLE and WS_CLIPSIBLINGS, which all share.
struct ControlClass {
    const wchar_t* className;
    DWORD style;
};

[[nodiscard]] ControlClass ClassOf(ControlKind kind);

}  // namespace zentavo::win32

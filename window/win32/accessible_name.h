#pragma once

#include <windows.h>

#include <string>

namespace zentavo::win32 {

// Gives a control the name screen readers call it by, in place of the one the
// system would find (none, for a box whose label is a frame, or a picture).
// The control's role, state and value stay the system's own. Two routes, as
// clients read one or the other:
// - the system's annotation of the control (IAccPropServices), which the
//   standard accessible objects serve to Active Accessibility and to UI
//   Automation clients on Windows 7 and later;
// - the control answering WM_GETOBJECT itself, with its standard object under
//   the new name, for clients that take what the window gives them and for
//   systems whose annotation service does not serve names (wine's).
void GiveAccessibleName(HWND control, std::wstring name);

}  // namespace zentavo::win32

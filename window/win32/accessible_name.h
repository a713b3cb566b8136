#pragma once

#include <windows.h>

#include <string>

namespace zentavo::win32 {

// Gives a control the name screen readers call it by, in place of the one the
// system would find (none, for a box whose label is a frame, or a picture).
// The control's role, state and value stay the system's own. The name goes
// to the system's annotation of the control (IAccPropServices), which the
// standard accessible objects serve to Active Accessibility and to UI
// Automation clients on Windows 7 and later. Where the annotation service
// takes no name (wine's answers E_NOTIMPL), the control answers WM_GETOBJECT
// itself with its standard object under the new name; on Windows it leaves
// that to the system, so that UI Automation keeps its own provider for the
// control's class.
void GiveAccessibleName(HWND control, std::wstring name);

}  // namespace zentavo::win32

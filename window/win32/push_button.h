#pragma once

#include <windows.h>

namespace zentavo::win32 {

// Paints an owner-drawn push button: the face in its colour, a raised edge
// that sinks while pressed, the caption in font and its colour, and a focus
// rectangle while it has the focus.
void DrawPushButton(const DRAWITEMSTRUCT& item, HFONT font, COLORREF face, COLORREF caption);

// Makes a focused button click on Enter (either Enter key) as it does on
// Space, and hands Tab to its parent as WM_NEXTDLGCTL, the way the edit
// controls do, so that one handler moves the focus whatever holds it.
void TakeButtonKeys(HWND button);

}  // namespace zentavo::win32

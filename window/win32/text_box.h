#pragma once

#include <windows.h>

namespace zentavo::win32 {

// Gives an edit control the mouse of a text box on Windows:
// - a double click selects the whole word under the pointer, the parts of it
//   that wrapped onto other lines included; the edit control on its own stops
//   a word at the end of each wrapped line, so that a digest too wide for the
//   box could not be taken with one double click;
// - a double click takes the focus, as a single click does;
// - the middle button does nothing, as on Windows, where wine's edit control
//   would paste the clipboard with it.
void TakeTextBoxMouse(HWND box);

}  // namespace zentavo::win32

#pragma once

#include <windows.h>

namespace zentavo::win32 {

// Gives an edit control the mouse and keys of a text box on Windows:
// - a double click selects the whole word under the pointer, the parts of it
//   that wrapped onto other lines included; the edit control on its own stops
//   a word at the end of each wrapped line, so that a digest too wide for the
//   box could not be taken with one double click;
// - a double click takes the focus, as a single click does;
// - the middle button does nothing, as on Windows, where wine's edit control
//   would paste the clipboard with it;
// - Escape does nothing: a multi-line edit control in a window that runs
//   IsDialogMessage would close its parent, and the text with it;
// - a paste that would take the box past its limit (EM_SETLIMITTEXT) is
//   refused whole, the box left as it was, and the parent told as for typing
//   at the limit, by EN_MAXTEXT; the edit control on its own would paste the
//   part that fits;
// - while a paste runs, which takes a long text a while to lay out, the
//   pointer is the wait cursor;
// - a paste that would make a paragraph the edit control takes long to lay
//   out at once goes in piece by piece, the window answering in between
//   (piecewise_paste.h); a paste sent meanwhile is refused.
void TakeTextBoxInput(HWND box);

}  // namespace zentavo::win32

#pragma once

#include <windows.h>

#include <string>

namespace zentavo::win32 {

// Replaces a multi-line edit control's selection with text a piece at a time
// (paste_pieces.h), `before` units of the paragraph it goes into lying before
// the selection. Between pieces the window answers: it draws, and answers
// what other threads and programs send and what the window server asks
// (wine answers the window manager's pings as it reads its events), while
// the user's input waits in the queue until the text is all in, so that no
// WM_SETCURSOR takes a wait cursor away. The edit control joins insertions
// that follow each other into one undo step, as it does for typing. text is
// the caller's copy, which each piece ends with a NUL for the moment it goes
// in; it is as it was on return.
void PasteInPieces(HWND box, std::wstring& text, std::size_t before);

}  // namespace zentavo::win32

#pragma once

#include <windows.h>

namespace zentavo::win32 {

// The colours a text box's edge is drawn in.
struct BoxEdgeColours {
    COLORREF edge;    // the outer line, against the frame around the box
    COLORREF focus;   // the inner line while the box has the focus
    COLORREF inside;  // the inner line otherwise: the box's own background
};

// Draws an edit control's edge in the window's colours rather than the
// system's frame colour, which stands out from a white frame by 2.7:1 only:
// a line of colours.edge, and inside it, over the border the control draws
// itself, a line that takes colours.focus while the box has the focus,
// which otherwise shows only as the caret, as the system's own themed boxes
// mark a focused field. The box takes a pixel of its place on each side for
// the outer line. The colours are read at each drawing and must outlive the
// box.
void TakeBoxEdge(HWND box, const BoxEdgeColours* colours);

}  // namespace zentavo::win32

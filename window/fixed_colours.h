#pragma once

#include "window/layout.h"

namespace zentavo {

// The window's colours by what each paints. A front end in a high-contrast
// mode takes the system's colours for the same parts in place of the fixed
// ones below.
struct WindowColours {
    Colour window;      // the client area, under the label and the banner
    Colour windowText;  // the label's text
    Colour frame;       // a frame's inside
    Colour frameText;   // its caption, and the focus frame round a box on it
    Colour buttonFace;
    Colour buttonText;
    Colour boxEdge;  // a text box's edge on its frame; inside it the box keeps the theme's colours
};

// The window's own: each text in the ink chosen for the fixed colour it
// stands on, whatever the theme's text colour.
inline constexpr WindowColours kFixedColours{
    kWindowColour, kInkOnFixedColours, kFrameColour,   kInkOnFixedColours,
    kButtonColour, kInkOnFixedColours, kBoxEdgeColour,
};

}  // namespace zentavo

#pragma once

#include <windows.h>

namespace zentavo::win32 {

// The colours the window draws its own parts in: the fixed ones of the layout
// table, with text on them in the colour chosen for them; or, while the user
// has asked Windows for high contrast, the system's colours throughout, as
// Windows asks of every program. The boxes always keep the system's.
struct WindowColours {
    COLORREF window;
    COLORREF windowText;  // the credit line, straight on the window
    COLORREF frame;
    COLORREF frameText;
    COLORREF buttonFace;
    COLORREF buttonText;
    COLORREF boxEdge;  // the text boxes' edges, on the frames
};

// Whether the user has asked for high contrast.
using HighContrastQuery = bool (*)();

// The system's answer: SPI_GETHIGHCONTRAST.
[[nodiscard]] bool SystemHighContrast();

// One of the system's colours, by its COLOR_ index.
using SystemColourQuery = COLORREF (*)(int index);

// The system's answer: GetSysColor.
[[nodiscard]] COLORREF SystemColour(int index);

[[nodiscard]] WindowColours ColoursFor(bool highContrast, SystemColourQuery colour = SystemColour);

}  // namespace zentavo::win32

#pragma once

#include "window/fixed_colours.h"

#include <windows.h>

namespace zentavo::win32 {

// Whether the user has asked for high contrast.
using HighContrastQuery = bool (*)();

// The system's answer: SPI_GETHIGHCONTRAST.
[[nodiscard]] bool SystemHighContrast();

// One of the system's colours, by its COLOR_ index.
using SystemColourQuery = COLORREF (*)(int index);

// The system's answer: GetSysColor.
[[nodiscard]] COLORREF SystemColour(int index);

// The colours the window draws its own parts in: its fixed ones, with text on
// them in the colour chosen for them; or, while the user has asked Windows
// for high contrast, the system's colours throughout, as Windows asks of every
// program. The boxes always keep the system's. The fixed colours are written
// as Windows writes a COLORREF, 0x00BBGGRR.
[[nodiscard]] WindowColours ColoursFor(bool highContrast, SystemColourQuery colour = SystemColour);

}  // namespace zentavo::win32

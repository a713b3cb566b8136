#include "window/win32/window_colours.h"

namespace zentavo::win32 {

bool SystemHighContrast()
{
    HIGHCONTRASTW highContrast{};
    highContrast.cbSize = sizeof highContrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof highContrast, &highContrast, 0) &&
           (highContrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

COLORREF SystemColour(int index) { return GetSysColor(index); }

WindowColours ColoursFor(bool highContrast, SystemColourQuery colour)
{
    if (highContrast) {
        return {colour(COLOR_WINDOW),  colour(COLOR_WINDOWTEXT), colour(COLOR_WINDOW),    colour(COLOR_WINDOWTEXT),
                colour(COLOR_BTNFACE), colour(COLOR_BTNTEXT),    colour(COLOR_WINDOWTEXT)};
    }
    return kFixedColours;
}

}  // namespace zentavo::win32

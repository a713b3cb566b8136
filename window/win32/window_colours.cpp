#include "window/win32/window_colours.h"

#include "window/layout.h"

namespace zentavo::win32 {

bool SystemHighContrast()
{
    HIGHCONTRASTW highContrast{};
    highContrast.cbSize = sizeof highContrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof highContrast, &highContrast, 0) &&
           (highContrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

WindowColours ColoursFor(bool highContrast)
{
    if (highContrast) {
        return {GetSysColor(COLOR_WINDOW),     GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW),
                GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE),    GetSysColor(COLOR_BTNTEXT)};
    }
    // The table writes its colours as Windows does, 0x00BBGGRR.
    return {kWindowColour, kInkOnFixedColours, kFrameColour, kInkOnFixedColours, kButtonColour, kInkOnFixedColours};
}

}  // namespace zentavo::win32

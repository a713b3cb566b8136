#pragma once

#include "window/layout.h"

namespace zentavo::win32 {

// Twips to device pixels at a screen density: the one place the Win32 window
// turns layout units into pixels. Every layout value times any real DPI stays
// far below the int range.
[[nodiscard]] constexpr int TwipsToDevicePixels(int twips, int dpi) { return twips * dpi / kTwipsPerInch; }

}  // namespace zentavo::win32

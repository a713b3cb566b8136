#pragma once

namespace zentavo::win32 {

// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kDefaultDpi = 96;

// The density from which the banner is drawn from its twice-as-large twin.
inline constexpr int kHighDensityBannerDpi = 144;

// Twips to device pixels at a screen density: the one place the Win32 window
// turns layout units into pixels. Every layout value times any real DPI stays
// far below the int range.
[[nodiscard]] constexpr int TwipsToDevicePixels(int twips, int dpi) { return twips * dpi / kTwipsPerInch; }

}  // namespace zentavo::win32

#pragma once

#include "window/layout.h"

namespace zentavo {

// From this density up, any above the plain picture's own 96 DPI, the banner
// is drawn from its twin made at twice the size, scaled down: the plain
// picture stretched (1.25 times at 120 DPI) looks soft beside crisp text.
inline constexpr int kBanner2xFromDpi = kDefaultDpi + 1;
inline constexpr int kBanner2xScale = 2;

// The banner picture a density takes, and the density it was made for.
struct BannerChoice {
    bool twin;  // the twin made at twice the size, not the plain picture
    int madeForDpi;
};

// dpi: how many of the screen's pixels the banner's place gives an inch.
[[nodiscard]] constexpr BannerChoice BannerFor(double dpi)
{
    if (dpi >= kBanner2xFromDpi)
        return {true, kBanner2xScale * kDefaultDpi};
    return {false, kDefaultDpi};
}

}  // namespace zentavo

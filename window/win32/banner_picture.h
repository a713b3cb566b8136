#pragma once

#include "window/win32/win32_handles.h"

#include <windows.h>

namespace zentavo::win32 {

// A JPEG from the executable's RCDATA resources, decoded once into a bitmap
// of its natural size.
class BannerPicture {
public:
    // An empty picture when the resource is missing or does not decode.
    BannerPicture(HINSTANCE instance, int resourceId);

    [[nodiscard]] bool Empty() const noexcept { return !m_bitmap; }
    [[nodiscard]] SIZE Size() const noexcept { return m_size; }

    // Draws the picture into target, pixel for pixel where the sizes agree.
    void Draw(HDC dc, const RECT& target) const;

private:
    UniqueBitmap m_bitmap;
    SIZE m_size{};
};

}  // namespace zentavo::win32

#pragma once

#include "window/win32/win32_handles.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace zentavo::testing {

// A control's rectangle in its window's client area.
[[nodiscard]] inline RECT ClientRectOf(HWND parent, HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// What a drawing leaves in a white bitmap of a size, as 0xRRGGBB pixels, row
// by row from the top.
[[nodiscard]] inline std::vector<std::uint32_t> PixelsOf(SIZE size, const std::function<void(HDC, const RECT&)>& draw)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win32::UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return {};
    const win32::MemoryDc dc(nullptr);
    const win32::SelectedObject selected(dc.Get(), bitmap.get());
    const RECT area{0, 0, size.cx, size.cy};
    FillRect(dc.Get(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc.Get(), area);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> result(pixels,
                                      pixels + static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
    for (std::uint32_t& pixel : result)
        pixel &= 0xFFFFFF;
    return result;
}

}  // namespace zentavo::testing

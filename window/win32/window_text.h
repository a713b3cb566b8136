#pragma once

#include <windows.h>

#include <string>

namespace zentavo::win32 {

// The whole text of a window or control, as UTF-16 code units. Char is
// wchar_t or char16_t: on Windows both are the same 16-bit units.
template <typename Char = wchar_t>
[[nodiscard]] std::basic_string<Char> WindowText(HWND window)
{
    static_assert(sizeof(Char) == sizeof(wchar_t));
    const int length = GetWindowTextLengthW(window);
    std::basic_string<Char> text(static_cast<std::size_t>(length), Char{});
    if (length > 0) {
        // The copy may come out shorter than the length reported before it.
        const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), length + 1);
        text.resize(static_cast<std::size_t>(copied));
    }
    return text;
}

}  // namespace zentavo::win32

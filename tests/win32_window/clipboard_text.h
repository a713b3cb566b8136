#pragma once

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace zentavo::testing {

// Puts text on the clipboard as CF_UNICODETEXT, ended by a NUL as a program
// that copies text leaves it; true if the clipboard took it.
inline bool PutOnClipboard(HWND owner, std::wstring_view text)
{
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!memory)
        return false;
    auto* units = static_cast<wchar_t*>(GlobalLock(memory));
    std::ranges::copy(text, units);
    units[text.size()] = L'\0';
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // From here on the clipboard owns the memory.
    const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!taken) {
        // cppcheck-suppress doubleFree ; the GlobalFree above returns early, so only one of the two runs
        GlobalFree(memory);
    }
    return taken;
}

}  // namespace zentavo::testing

#pragma once

// What the benchmarks of Zentavo.exe's window share: timing, the message
// loop, the clipboard and a bare box of the input box's size.

#include "window/win32/control_classes.h"

#include <windows.h>
#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace zentavo::bench {

[[nodiscard]] inline double MillisecondsOf(const std::function<void()>& run)
{
    const auto started = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Lets the window system catch up, as the user's next input would.
inline void DrainMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

inline void PutOnClipboard(HWND owner, const std::wstring& text)
{
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    OpenClipboard(owner);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);  // the clipboard owns the memory now
    CloseClipboard();
}

// The system's message font, which every control of the window uses.
[[nodiscard]] inline HFONT CreateMessageFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// A top-level window holding one box of the input box's size, made as the
// window makes its boxes, with `extraStyle` besides, but of the given class,
// in the system's message font.
struct BoxWindow {
    BoxWindow(const wchar_t* className, bool plainRichText, DWORD extraStyle = 0)
        : frame(CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 457, 305, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr)),
          box(CreateWindowExW(0, className, L"",
                              WS_CHILD | WS_VISIBLE | win32::ClassOf(ControlKind::TextBox).style | extraStyle, 8, 104,
                              201, 145, frame, nullptr, GetModuleHandleW(nullptr), nullptr)),
          font(CreateMessageFont())
    {
        SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (plainRichText) {
            SendMessageW(box, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
            SendMessageW(box, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
        } else {
            SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
        }
        DrainMessages();
    }
    ~BoxWindow()
    {
        DestroyWindow(frame);
        DeleteObject(font);
    }
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    HWND frame;
    HWND box;
    HFONT font;
};

}  // namespace zentavo::bench

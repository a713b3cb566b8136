#pragma once

#include "tests/win32_window/message_pump.h"
#include "window/layout.h"
#include "window/win32/announcer.h"
#include "window/win32/main_window.h"
#include "window/win32/system_dpi.h"
#include "window/win32/window_colours.h"
#include "window/win32/window_text.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace zentavo::testing {

// What the window showed as UTF-8, to compare with the layout table's bytes
// and the expected facts'.
[[nodiscard]] inline std::string Utf8Of(std::wstring_view shown)
{
    const int units = static_cast<int>(shown.size());
    std::string bytes(static_cast<std::size_t>(units) * 3, '\0');
    bytes.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, shown.data(), units, bytes.data(),
                                                              static_cast<int>(bytes.size()), nullptr, nullptr)));
    return bytes;
}

// UTF-8 as the window shows it, in UTF-16.
[[nodiscard]] inline std::wstring WideOf(std::string_view utf8)
{
    const int bytes = static_cast<int>(utf8.size());
    std::wstring units(utf8.size(), L'\0');
    units.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, units.data(), static_cast<int>(units.size()))));
    return units;
}

// How many times the system's size the message font of ScaledMessageFont is.
inline double g_messageFontScale = 1;

// The system's message font at a DPI, g_messageFontScale times its size, as
// the user's choice of a larger text size makes it.
[[nodiscard]] inline LOGFONTW ScaledMessageFont(UINT dpi)
{
    LOGFONTW font = win32::MessageFontForDpi(dpi);
    font.lfHeight = static_cast<LONG>(std::lround(font.lfHeight * g_messageFontScale));
    return font;
}

// Zentavo.exe's window for one test, created and shown as the program does,
// with the system's answers (about high contrast, the colours, the message
// font, UI Automation) or a test's own.
class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(const win32::SystemAnswers& system = {}) : window(GetModuleHandleW(nullptr), system) {}

    void SetUp() override
    {
        ASSERT_TRUE(window.Create(SW_SHOWNORMAL));
        handle = window.Handle();
        std::array<wchar_t, 64> name{};
        className.assign(name.data(), static_cast<std::size_t>(GetClassNameW(handle, name.data(), 64)));
        PumpMessages(handle);
    }

    void TearDown() override
    {
        if (IsWindow(handle))
            DestroyWindow(handle);
        PumpMessages(handle);
        // The next test's window registers the class anew.
        UnregisterClassW(className.c_str(), GetModuleHandleW(nullptr));
    }

    [[nodiscard]] HWND Control(ControlId id) const { return window.Control(id); }
    [[nodiscard]] std::wstring Text1() const { return win32::WindowText(Control(ControlId::Text1)); }
    [[nodiscard]] std::wstring Text2() const { return win32::WindowText(Control(ControlId::Text2)); }

    void SetTexts(const wchar_t* input, const wchar_t* output) const
    {
        SetWindowTextW(Control(ControlId::Text1), input);
        SetWindowTextW(Control(ControlId::Text2), output);
    }

    // What a click on the button sends its parent.
    void Click(ControlId id) const
    {
        const HWND button = Control(id);
        SendMessageW(handle, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }

    // What the system sends when the window comes to a monitor of another
    // density: the new DPI and, as the place to take, where the window is.
    // Returns that place.
    [[nodiscard]] RECT ChangeDpi(int dpi) const
    {
        RECT suggested{};
        GetWindowRect(handle, &suggested);
        SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        PumpMessages(handle);
        return suggested;
    }

    // Leaves the window as it is at dpi: as it starts at the default density,
    // else as a change to dpi makes it.
    void BringToDpi(int dpi) const
    {
        if (dpi != kDefaultDpi)
            static_cast<void>(ChangeDpi(dpi));
    }

    win32::MainWindow window;
    HWND handle = nullptr;
    std::wstring className;
};

// A density as a parameterised test's name shows it: 144Dpi.
[[nodiscard]] inline std::string DpiName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Dpi";
}

}  // namespace zentavo::testing

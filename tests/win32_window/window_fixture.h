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

namespace zentavo::testing {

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
        handle = window.handle();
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

    [[nodiscard]] HWND control(ControlId id) const { return window.control(id); }
    [[nodiscard]] std::wstring text1() const { return win32::WindowText(control(ControlId::Text1)); }
    [[nodiscard]] std::wstring text2() const { return win32::WindowText(control(ControlId::Text2)); }

    void SetTexts(const wchar_t* input, const wchar_t* output) const
    {
        SetWindowTextW(control(ControlId::Text1), input);
        SetWindowTextW(control(ControlId::Text2), output);
    }

    // What a click on the button sends its parent.
    void Click(ControlId id) const
    {
        const HWND button = control(id);
        SendMessageW(handle, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }

    // What the system sends when the window comes to a monitor of another
    // density: the new DPI and, as the place to take, where the window is.
    // Returns that place.
    RECT ChangeDpi(int dpi) const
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
            ChangeDpi(dpi);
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

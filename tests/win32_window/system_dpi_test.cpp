// The fallbacks the window takes on a Windows without the per-monitor DPI
// functions (before Windows 10 1607), run here by a lookup that finds none,
// beside the path through the functions this system has.
#include "window/win32/system_dpi.h"

#include "window/win32/win32_handles.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using zentavo::win32::DpiFunctions;

std::set<std::string> g_askedFor;

// A user32 of Windows 7: none of the per-monitor functions.
FARPROC FindNothing(const char* name)
{
    g_askedFor.insert(name);
    return nullptr;
}

[[nodiscard]] UINT SystemDpi()
{
    const zentavo::win32::WindowDc screen(nullptr);
    return static_cast<UINT>(GetDeviceCaps(screen.Get(), LOGPIXELSY));
}

class SystemDpiFallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_askedFor.clear();
        window = CreateWindowExW(0, L"STATIC", L"dpi", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }

    HWND window = nullptr;
    const DpiFunctions system;
};

TEST_F(SystemDpiFallbackTest, AsksTheLookupForEachPerMonitorFunction)
{
    const DpiFunctions fallback(FindNothing);
    EXPECT_EQ(g_askedFor,
              (std::set<std::string>{"GetDpiForWindow", "AdjustWindowRectExForDpi", "SystemParametersInfoForDpi"}));
}

TEST_F(SystemDpiFallbackTest, DpiOfWindowIsTheSystemDpi)
{
    const DpiFunctions fallback(FindNothing);
    EXPECT_EQ(fallback.DpiOfWindow(window), SystemDpi());
    EXPECT_EQ(fallback.DpiOfWindow(window), system.DpiOfWindow(window));
}

TEST_F(SystemDpiFallbackTest, WindowRectAgreesAtTheSystemDpi)
{
    const DpiFunctions fallback(FindNothing);
    const RECT client{0, 0, 457, 305};
    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    const RECT expected = system.WindowRectForClient(client, kStyle, 0, SystemDpi());
    const RECT outer = fallback.WindowRectForClient(client, kStyle, 0, SystemDpi());
    EXPECT_EQ(outer.left, expected.left);
    EXPECT_EQ(outer.top, expected.top);
    EXPECT_EQ(outer.right, expected.right);
    EXPECT_EQ(outer.bottom, expected.bottom);
    // A frame goes round the client area.
    EXPECT_LT(outer.top, client.top);
    EXPECT_GT(outer.right, client.right);
}

TEST_F(SystemDpiFallbackTest, MessageFontAgreesAndScalesWithTheDpi)
{
    const DpiFunctions fallback(FindNothing);
    const UINT dpi = SystemDpi();
    for (const UINT at : {dpi, dpi * 3 / 2, dpi * 2}) {
        SCOPED_TRACE(at);
        const LOGFONTW expected = system.MessageFontForDpi(at);
        const LOGFONTW font = fallback.MessageFontForDpi(at);
        EXPECT_EQ(font.lfHeight, expected.lfHeight);
        EXPECT_EQ(font.lfWeight, expected.lfWeight);
        EXPECT_EQ(font.lfCharSet, expected.lfCharSet);
        EXPECT_EQ(std::wstring(font.lfFaceName), std::wstring(expected.lfFaceName));
    }
    EXPECT_EQ(fallback.MessageFontForDpi(dpi * 2).lfHeight, 2 * fallback.MessageFontForDpi(dpi).lfHeight);
    EXPECT_NE(fallback.MessageFontForDpi(dpi).lfHeight, 0);
}

}  // namespace

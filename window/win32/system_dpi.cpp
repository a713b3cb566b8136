#include "window/win32/system_dpi.h"

#include "window/win32/win32_handles.h"

namespace zentavo::win32 {
namespace {

[[nodiscard]] UINT SystemDpi()
{
    const WindowDc screen(nullptr);
    return static_cast<UINT>(GetDeviceCaps(screen.Get(), LOGPIXELSY));
}

[[nodiscard]] const DpiFunctions& SystemFunctions()
{
    static const DpiFunctions functions;
    return functions;
}

}  // namespace

FARPROC FindUser32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? GetProcAddress(user32, name) : nullptr;
}

DpiFunctions::DpiFunctions(User32Lookup lookup)
    : m_getDpiForWindow(FindFunction<GetDpiForWindowFunction>(lookup, "GetDpiForWindow")),
      m_adjustWindowRectExForDpi(FindFunction<AdjustWindowRectExForDpiFunction>(lookup, "AdjustWindowRectExForDpi")),
      m_systemParametersInfoForDpi(
          FindFunction<SystemParametersInfoForDpiFunction>(lookup, "SystemParametersInfoForDpi"))
{
}

UINT DpiFunctions::DpiOfWindow(HWND window) const
{
    if (m_getDpiForWindow) {
        if (const UINT dpi = m_getDpiForWindow(window); dpi != 0)
            return dpi;
    }
    return SystemDpi();
}

RECT DpiFunctions::WindowRectForClient(RECT clientRect, DWORD style, DWORD exStyle, UINT dpi) const
{
    if (m_adjustWindowRectExForDpi)
        m_adjustWindowRectExForDpi(&clientRect, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&clientRect, style, FALSE, exStyle);
    return clientRect;
}

LOGFONTW DpiFunctions::MessageFontForDpi(UINT dpi) const
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (m_systemParametersInfoForDpi &&
        m_systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return metrics.lfMessageFont;

    // The system's metrics are for the system DPI; scale them to the window's.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    return font;
}

UINT DpiOfWindow(HWND window) { return SystemFunctions().DpiOfWindow(window); }

RECT WindowRectForClient(RECT clientRect, DWORD style, DWORD exStyle, UINT dpi)
{
    return SystemFunctions().WindowRectForClient(clientRect, style, exStyle, dpi);
}

LOGFONTW MessageFontForDpi(UINT dpi) { return SystemFunctions().MessageFontForDpi(dpi); }

}  // namespace zentavo::win32

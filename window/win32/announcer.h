#pragma once

#include <windows.h>
#include <wtypes.h>

#include <string_view>

struct IRawElementProviderSimple;

namespace zentavo::win32 {

// Finds a function of UI Automation's core by name; nullptr where the system
// lacks it.
using UiaLookup = FARPROC (*)(const char* name);

// The system's own lookup, in UIAutomationCore.dll from the system folder,
// loaded on first use and kept.
[[nodiscard]] FARPROC FindUiaFunction(const char* name);

// Tells screen readers of a control's new text without moving the focus: the
// value-change event every Active Accessibility client hears, and, from
// Windows 10 1709 on, a UI Automation notification that Narrator speaks.
class Announcer {
public:
    explicit Announcer(UiaLookup lookup = FindUiaFunction);

    // The control's text changed to what text tells of it.
    void Announce(HWND control, std::wstring_view text) const;

private:
    using HostProviderFunction = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
    using RaiseNotificationFunction = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);

    HostProviderFunction m_hostProvider;
    RaiseNotificationFunction m_raiseNotification;
};

}  // namespace zentavo::win32

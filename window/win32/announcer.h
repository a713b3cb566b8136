#pragma once

#include "window/win32/function_lookup.h"

#include <windows.h>
#include <wtypes.h>

#include <string_view>

struct IRawElementProviderSimple;

namespace zentavo::win32 {

// Finds a function of UI Automation's core by name; nullptr where the system
// lacks it.
using UiaLookup = FunctionLookup;

// The system's own lookup, in UIAutomationCore.dll from the system folder,
// loaded on first use and kept.
[[nodiscard]] FARPROC FindUiaFunction(const char* name);

// Tells screen readers of a control's new text without moving the focus: the
// value-change event every Active Accessibility client hears, and, from
// Windows 10 1709 on, a UI Automation notification that Narrator speaks.
// UI Automation's functions are looked up at the first announcement, not
// while the window starts: loading its library takes a while.
class Announcer {
public:
    explicit Announcer(UiaLookup lookup = FindUiaFunction) : m_lookup(lookup) {}

    // The control's text changed to what text tells of it.
    void Announce(HWND control, std::wstring_view text);

private:
    using HostProviderFunction = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
    using RaiseNotificationFunction = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);

    UiaLookup m_lookup;  // nullptr once it has been asked
    HostProviderFunction m_hostProvider = nullptr;
    RaiseNotificationFunction m_raiseNotification = nullptr;
};

}  // namespace zentavo::win32

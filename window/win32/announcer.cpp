#include "window/win32/announcer.h"

#include "window/win32/win32_handles.h"

#include <oleauto.h>
#include <uiautomationcore.h>

#include <memory>
#include <string>

namespace zentavo::win32 {
namespace {

// From UIAutomationCore.h of the Windows 10 SDK, which MinGW's headers lack:
// NotificationKind_ActionCompleted and NotificationProcessing_MostRecent, a
// finished action whose latest report replaces any still waiting.
constexpr int kActionCompleted = 2;
constexpr int kMostRecent = 4;

// What a screen reader's queue knows this program's notifications by.
constexpr wchar_t kActivityId[] = L"Zentavo.Convert";

struct BstrDeleter {
    void operator()(BSTR text) const noexcept { SysFreeString(text); }
};
using UniqueBstr = std::unique_ptr<OLECHAR, BstrDeleter>;

[[nodiscard]] UniqueBstr Bstr(std::wstring_view text)
{
    return UniqueBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

}  // namespace

FARPROC FindUiaFunction(const char* name)
{
    // Only from the system folder: a library of that name beside the program
    // is never taken. Without the flag (Windows 7 before KB2533623) nothing
    // loads, and that system has no notifications anyway.
    static const HMODULE core = LoadLibraryExW(L"UIAutomationCore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return core ? GetProcAddress(core, name) : nullptr;
}

void Announcer::Announce(HWND control, std::wstring_view text)
{
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    if (m_lookup) {
        m_hostProvider = FindFunction<HostProviderFunction>(m_lookup, "UiaHostProviderFromHwnd");
        m_raiseNotification = FindFunction<RaiseNotificationFunction>(m_lookup, "UiaRaiseNotificationEvent");
        m_lookup = nullptr;
    }
    if (!m_hostProvider || !m_raiseNotification)
        return;
    IRawElementProviderSimple* found = nullptr;
    if (FAILED(m_hostProvider(control, &found)) || found == nullptr)
        return;
    const ComPointer<IRawElementProviderSimple> provider(found);
    const UniqueBstr spoken = Bstr(text);
    const UniqueBstr activity = Bstr(kActivityId);
    if (spoken && activity)
        m_raiseNotification(provider.get(), kActionCompleted, kMostRecent, spoken.get(), activity.get());
}

}  // namespace zentavo::win32

// What a screen reader and a user of high contrast get from Zentavo.exe's
// window, in-process: each control read through Active Accessibility as a
// screen reader reads it, the events that tell of a new digest, the colours
// the window draws in, and the digest on one line of the output box.
#include "tests/win32_window/message_pump.h"
#include "window/layout.h"
#include "window/win32/announcer.h"
#include "window/win32/main_window.h"
#include "window/win32/win32_handles.h"
#include "window/win32/window_text.h"

#include <windows.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using zentavo::ControlId;
using zentavo::testing::PumpMessages;
using zentavo::win32::ComPointer;
using zentavo::win32::WindowText;

// What the window's UI Automation functions were asked, through a lookup that
// offers the two it looks for.
struct UiaCalls {
    std::vector<HWND> hosts;
    std::vector<std::wstring> spoken;
    std::vector<int> kinds;
};
UiaCalls g_uia;

// A provider that answers nothing, for the fake notification to be raised on.
class SilentProvider final : public IRawElementProviderSimple {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple**) override { return E_NOTIMPL; }
};
SilentProvider g_provider;

HRESULT WINAPI FakeHostProvider(HWND window, IRawElementProviderSimple** provider)
{
    g_uia.hosts.push_back(window);
    *provider = &g_provider;
    return S_OK;
}

HRESULT WINAPI FakeRaiseNotification(IRawElementProviderSimple* provider, int kind, int, BSTR text, BSTR)
{
    if (provider == &g_provider) {
        g_uia.spoken.emplace_back(text, SysStringLen(text));
        g_uia.kinds.push_back(kind);
    }
    return S_OK;
}

FARPROC FakeUiaLookup(const char* name)
{
    const std::string_view wanted(name);
    if (wanted == "UiaHostProviderFromHwnd")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&FakeHostProvider));
    if (wanted == "UiaRaiseNotificationEvent")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&FakeRaiseNotification));
    return nullptr;
}

bool g_highContrast = false;
bool HighContrastAsSet() { return g_highContrast; }

class AccessibleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_uia = {};
        g_highContrast = false;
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
        UnregisterClassW(className.c_str(), GetModuleHandleW(nullptr));
    }

    [[nodiscard]] HWND control(ControlId id) const { return window.control(id); }

    // Space on a focused button, as the keyboard presses it.
    void PressSpace(ControlId id) const
    {
        const HWND button = control(id);
        SetFocus(button);
        // The key's scan code and repeat count, and for its release the
        // previous-state and transition bits.
        SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
        SendMessageW(button, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001U));
        PumpMessages(handle);
    }

    zentavo::win32::MainWindow window{GetModuleHandleW(nullptr), HighContrastAsSet, FakeUiaLookup};
    HWND handle = nullptr;
    std::wstring className;
};

// A control's client object as a screen reader asks for it.
[[nodiscard]] ComPointer<IAccessible> AccessibleOf(HWND control)
{
    void* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, &object)))
        return nullptr;
    return ComPointer<IAccessible>(static_cast<IAccessible*>(object));
}

// The object the system itself makes for the control's class.
[[nodiscard]] ComPointer<IAccessible> StandardAccessibleOf(HWND control)
{
    void* object = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible, &object)))
        return nullptr;
    return ComPointer<IAccessible>(static_cast<IAccessible*>(object));
}

[[nodiscard]] VARIANT Self()
{
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

[[nodiscard]] std::wstring NameOf(IAccessible& accessible)
{
    BSTR name = nullptr;
    if (FAILED(accessible.get_accName(Self(), &name)) || name == nullptr)
        return {};
    std::wstring text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

[[nodiscard]] long IntegerOf(HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, VARIANT*),
                             IAccessible& accessible)
{
    VARIANT value{};
    if (FAILED((accessible.*property)(Self(), &value)) || value.vt != VT_I4)
        return -1;
    return value.lVal;
}

[[nodiscard]] long RoleOf(IAccessible& accessible) { return IntegerOf(&IAccessible::get_accRole, accessible); }
[[nodiscard]] long StateOf(IAccessible& accessible) { return IntegerOf(&IAccessible::get_accState, accessible); }

TEST_F(AccessibleWindowTest, ScreenReadersReadEachControlsNameWithTheSystemsRoleAndState)
{
    struct Expected {
        ControlId id;
        const wchar_t* name;
    };
    const Expected expected[] = {
        {ControlId::Text1, L"输入框"},
        {ControlId::Text2, L"MD5加密后"},
        {ControlId::Image1, L"Zentavo：MD5 摘要工具 · 文本转换为 32 位十六进制摘要"},
        {ControlId::Command1, L"转换"},
        {ControlId::Command2, L"清空"},
        {ControlId::Command3, L"退出"},
        {ControlId::Frame1, L"输入框"},
        {ControlId::Frame2, L"MD5加密后"},
        {ControlId::Label1, L"Zentavo 项目制作\nhttps://zentavo.example.org/"},
    };
    for (const Expected& row : expected) {
        SCOPED_TRACE(std::string(zentavo::LayoutOf(row.id).name));
        const ComPointer<IAccessible> read = AccessibleOf(control(row.id));
        const ComPointer<IAccessible> standard = StandardAccessibleOf(control(row.id));
        ASSERT_TRUE(read && standard);
        EXPECT_EQ(NameOf(*read), row.name);
        EXPECT_EQ(RoleOf(*read), RoleOf(*standard));
        EXPECT_EQ(StateOf(*read), StateOf(*standard));
    }
    // The boxes stay text, the output box read-only.
    const ComPointer<IAccessible> input = AccessibleOf(control(ControlId::Text1));
    const ComPointer<IAccessible> output = AccessibleOf(control(ControlId::Text2));
    EXPECT_EQ(RoleOf(*input), ROLE_SYSTEM_TEXT);
    EXPECT_EQ(RoleOf(*output), ROLE_SYSTEM_TEXT);
    EXPECT_EQ(StateOf(*input) & STATE_SYSTEM_READONLY, 0);
    EXPECT_NE(StateOf(*output) & STATE_SYSTEM_READONLY, 0);
    // The object a screen reader gets still knows its window.
    HWND found = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(input.get(), &found), S_OK);
    EXPECT_EQ(found, control(ControlId::Text1));
}

// The value changes a screen reader hears, in the order they come.
class ValueChanges {
public:
    ValueChanges()
        : m_hook(SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, &Heard,
                                 GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT))
    {
        s_heard.clear();
    }
    ~ValueChanges() { UnhookWinEvent(m_hook); }
    ValueChanges(const ValueChanges&) = delete;
    ValueChanges& operator=(const ValueChanges&) = delete;

    [[nodiscard]] bool hooked() const { return m_hook != nullptr; }

    // Every change heard up to a marker raised now on marker: the events come
    // in order, so what came before it is all that came.
    [[nodiscard]] std::vector<HWND> HeardBefore(HWND dialog, HWND marker) const
    {
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, marker, OBJID_CLIENT, CHILDID_SELF);
        const ULONGLONG ceiling = GetTickCount64() + 30'000;
        while (std::ranges::find(s_heard, marker) == s_heard.end() && GetTickCount64() < ceiling) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            PumpMessages(dialog);
        }
        std::vector<HWND> before;
        const auto at = std::ranges::find(s_heard, marker);
        before.assign(s_heard.begin(), at);
        s_heard.erase(s_heard.begin(), at == s_heard.end() ? at : at + 1);
        return before;
    }

private:
    static void CALLBACK Heard(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
    {
        if (object == OBJID_CLIENT && child == CHILDID_SELF)
            s_heard.push_back(window);
    }

    static inline std::vector<HWND> s_heard;
    HWINEVENTHOOK m_hook;
};

TEST_F(AccessibleWindowTest, ConvertTellsScreenReadersOfTheDigestWhileTheFocusStaysOnTheButton)
{
    const ValueChanges changes;
    ASSERT_TRUE(changes.hooked());
    const HWND output = control(ControlId::Text2);
    const HWND marker = control(ControlId::Label1);
    SetWindowTextW(control(ControlId::Text1), L"abc");
    PressSpace(ControlId::Command1);
    ASSERT_EQ(WindowText(output), L"900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GetFocus(), control(ControlId::Command1));
    EXPECT_EQ(changes.HeardBefore(handle, marker), std::vector<HWND>{output});
    // UI Automation speaks it from the output box, as a finished action.
    const std::vector<std::wstring> spoken{L"MD5加密后 900150983cd24fb0d6963f7d28e17f72"};
    EXPECT_EQ(g_uia.hosts, std::vector<HWND>{output});
    EXPECT_EQ(g_uia.spoken, spoken);
    EXPECT_EQ(g_uia.kinds, std::vector<int>{2}) << "NotificationKind_ActionCompleted";

    // An empty box digests nothing and tells nothing.
    SetWindowTextW(control(ControlId::Text1), L"");
    PressSpace(ControlId::Command1);
    EXPECT_EQ(WindowText(output), L"900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(changes.HeardBefore(handle, marker), std::vector<HWND>{});
    EXPECT_EQ(g_uia.spoken, spoken);
}

TEST(Announcer, FindsUiAutomationInTheSystemFolder)
{
    // Every system from Windows 7 has the host provider; the notification
    // came with Windows 10 1709 (wine 8 has none), and is looked for alone.
    EXPECT_NE(zentavo::win32::FindUiaFunction("UiaHostProviderFromHwnd"), nullptr);
    EXPECT_EQ(zentavo::win32::FindUiaFunction("NoSuchFunction"), nullptr);
}

}  // namespace

#include "tests/win32_window/notice_catcher.h"

#include <array>

namespace zentavo::testing {
namespace {

// A hook procedure carries no context of its own.
NoticeCatcher* g_catcher = nullptr;

[[nodiscard]] std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

[[nodiscard]] std::wstring ClassOf(HWND window)
{
    std::array<wchar_t, 64> name{};
    return {name.data(), static_cast<std::size_t>(GetClassNameW(window, name.data(), static_cast<int>(name.size())))};
}

// The message box's text is the one static control that has any; the icon
// beside it is a static control without.
BOOL CALLBACK CollectStaticText(HWND child, LPARAM text)
{
    if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0) {
        if (std::wstring own = TextOf(child); !own.empty())
            *reinterpret_cast<std::wstring*>(text) += own;
    }
    return TRUE;
}

}  // namespace

// The hook runs only for messages sent after it is set, by when the catcher
// is known to it.
NoticeCatcher::NoticeCatcher()
    : m_hook(SetWindowsHookExW(WH_CALLWNDPROCRET, AfterWindowProc, nullptr, GetCurrentThreadId()))
{
    g_catcher = this;
}

NoticeCatcher::~NoticeCatcher()
{
    UnhookWindowsHookEx(m_hook);
    g_catcher = nullptr;
}

LRESULT CALLBACK NoticeCatcher::AfterWindowProc(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // A message box is a dialog of the system's class, whose texts are in
    // place once it has handled WM_INITDIALOG.
    if (code == HC_ACTION && g_catcher && call->message == WM_INITDIALOG && ClassOf(call->hwnd) == L"#32770") {
        ShownNotice notice{TextOf(call->hwnd), {}};
        EnumChildWindows(call->hwnd, CollectStaticText, reinterpret_cast<LPARAM>(&notice.text));
        g_catcher->m_notices.push_back(std::move(notice));
        PostMessageW(call->hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace zentavo::testing

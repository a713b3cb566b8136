#include "window/win32/text_box.h"

#include "window/win32/box_text.h"
#include "window/win32/wait_cursor.h"

#include <commctrl.h>

#include <cwchar>
#include <string_view>

namespace zentavo::win32 {
namespace {

constexpr UINT_PTR kTextBoxSubclassId = 1;

[[nodiscard]] constexpr bool IsWordBreak(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n'; }

// Widens the selection the edit control made to the word it lies in.
void WidenToWord(HWND box)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Read in place: a copy of a long text might not find the memory.
    const BoxText boxText(box);
    const std::wstring_view text = boxText.Wide();
    if (text.empty() || end > text.size() || start > end)
        return;
    while (start > 0 && !IsWordBreak(text[start - 1]))
        --start;
    while (end < text.size() && !IsWordBreak(text[end]))
        ++end;
    SendMessageW(box, EM_SETSEL, start, static_cast<LPARAM>(end));
}

// How many units the clipboard's text would bring, up to its first NUL as the
// edit control pastes it; 0 when it holds no text.
[[nodiscard]] std::size_t ClipboardTextLength(HWND owner)
{
    if (!OpenClipboard(owner))
        return 0;
    std::size_t length = 0;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            length = wcsnlen(text, GlobalSize(data) / sizeof(wchar_t));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return length;
}

[[nodiscard]] bool IsReadOnly(HWND box) { return (GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) != 0; }

// Whether pasting the clipboard would take the box past its limit, once the
// selection it replaces is gone.
[[nodiscard]] bool PasteOverflows(HWND box)
{
    const std::size_t limit = static_cast<std::size_t>(SendMessageW(box, EM_GETLIMITTEXT, 0, 0));
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(box));
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::size_t kept = length - (end - start);
    return ClipboardTextLength(box) > limit - kept;
}

void TellParentFull(HWND box)
{
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), EN_MAXTEXT), reinterpret_cast<LPARAM>(box));
}

LRESULT OnPaste(HWND box, WPARAM wParam, LPARAM lParam)
{
    if (IsReadOnly(box))
        return 0;
    if (PasteOverflows(box)) {
        TellParentFull(box);
        return 0;
    }
    const WaitCursor waiting;
    return DefSubclassProc(box, WM_PASTE, wParam, lParam);
}

[[nodiscard]] bool IsShiftInsert(WPARAM key)
{
    return key == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0;
}

LRESULT CALLBACK TextBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_LBUTTONDBLCLK: {
        // The edit control takes the focus on a button press only, and the
        // second press of a double click comes as this message: after the
        // keyboard has moved the focus away between the two, it stays away.
        if (GetFocus() != box)
            SetFocus(box);
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        WidenToWord(box);
        return result;
    }
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            return 0;
        // wine's edit control pastes on Shift+Insert without a WM_PASTE, so
        // the limit would not be checked; every paste goes through one.
        if (IsShiftInsert(wParam)) {
            SendMessageW(box, WM_PASTE, 0, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == VK_ESCAPE)
            return 0;
        break;
    case WM_PASTE:
        return OnPaste(box, wParam, lParam);
    case WM_NCDESTROY:
        RemoveWindowSubclass(box, TextBoxProc, kTextBoxSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void TakeTextBoxInput(HWND box) { SetWindowSubclass(box, TextBoxProc, kTextBoxSubclassId, 0); }

}  // namespace zentavo::win32

#include "window/win32/text_box.h"

#include "window/win32/window_text.h"

#include <commctrl.h>

#include <string>

namespace zentavo::win32 {
namespace {

constexpr UINT_PTR kTextBoxMouseSubclassId = 1;

[[nodiscard]] constexpr bool IsWordBreak(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

// Widens the selection the edit control made to the word it lies in.
void WidenToWord(HWND box)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = WindowText(box);
    if (text.empty() || end > text.size() || start > end)
        return;
    while (start > 0 && !IsWordBreak(text[start - 1]))
        --start;
    while (end < text.size() && !IsWordBreak(text[end]))
        ++end;
    SendMessageW(box, EM_SETSEL, start, static_cast<LPARAM>(end));
}

LRESULT CALLBACK TextBoxMouseProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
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
    case WM_NCDESTROY:
        RemoveWindowSubclass(box, TextBoxMouseProc, kTextBoxMouseSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void TakeTextBoxMouse(HWND box)
{
    SetWindowSubclass(box, TextBoxMouseProc, kTextBoxMouseSubclassId, 0);
}

}  // namespace zentavo::win32

#include "window/win32/text_box.h"

#include <commctrl.h>

#include <string>

namespace zentavo::win32 {
namespace {

constexpr UINT_PTR kWholeWordsSubclassId = 1;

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
    const int length = GetWindowTextLengthW(box);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    if (length == 0)
        return;
    text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), length + 1)));
    if (end > text.size() || start > end)
        return;
    while (start > 0 && !IsWordBreak(text[start - 1]))
        --start;
    while (end < text.size() && !IsWordBreak(text[end]))
        ++end;
    SendMessageW(box, EM_SETSEL, start, static_cast<LPARAM>(end));
}

LRESULT CALLBACK WholeWordsProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_LBUTTONDBLCLK: {
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        WidenToWord(box);
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(box, WholeWordsProc, kWholeWordsSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void SelectWholeWordsOnDoubleClick(HWND box)
{
    SetWindowSubclass(box, WholeWordsProc, kWholeWordsSubclassId, 0);
}

}  // namespace zentavo::win32

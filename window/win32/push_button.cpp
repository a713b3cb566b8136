#include "window/win32/push_button.h"

#include "window/win32/win32_handles.h"
#include "window/win32/window_text.h"

#include <commctrl.h>

#include <string>

namespace zentavo::win32 {
namespace {

constexpr UINT_PTR kButtonKeysSubclassId = 1;
// Between the edge and the focus rectangle, as the system's buttons leave it.
constexpr int kFocusInset = 4;

[[nodiscard]] bool IsKeyDown(const MSG* message, WPARAM key)
{
    return message && message->message == WM_KEYDOWN && message->wParam == key;
}

LRESULT CALLBACK ButtonKeysProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // Asked by IsDialogMessage with the key in hand: claim Enter and Tab,
        // which it would otherwise turn into IDOK and a focus move of its own.
        const auto* pending = reinterpret_cast<const MSG*>(lParam);
        LRESULT code = DefSubclassProc(button, message, wParam, lParam);
        if (IsKeyDown(pending, VK_RETURN) || IsKeyDown(pending, VK_TAB))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            const int id = GetDlgCtrlID(button);
            SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return 0;
        }
        if (wParam == VK_TAB) {
            const bool backwards = GetKeyState(VK_SHIFT) < 0;
            SendMessageW(GetParent(button), WM_NEXTDLGCTL, backwards, FALSE);
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters TranslateMessage makes of those keys mean nothing here.
        if (wParam == L'\r' || wParam == L'\t')
            return 0;
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(button, ButtonKeysProc, kButtonKeysSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace

void DrawPushButton(const DRAWITEMSTRUCT& item, HFONT font, COLORREF face, COLORREF caption)
{
    const HDC dc = item.hDC;
    RECT bounds = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;

    const UniqueBrush faceBrush(CreateSolidBrush(face));
    FillRect(dc, &bounds, faceBrush.get());
    DrawEdge(dc, &bounds, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    // Pressed, the caption moves down and right by a pixel, as if pushed in.
    RECT textArea = bounds;
    if (pressed)
        OffsetRect(&textArea, 1, 1);
    const SelectedObject selectedFont(dc, font);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, caption);
    std::wstring text = WindowText(item.hwndItem);
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &textArea,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);

    if (item.itemState & ODS_FOCUS) {
        RECT focus = bounds;
        InflateRect(&focus, -kFocusInset, -kFocusInset);
        DrawFocusRect(dc, &focus);
    }
}

void TakeButtonKeys(HWND button) { SetWindowSubclass(button, ButtonKeysProc, kButtonKeysSubclassId, 0); }

}  // namespace zentavo::win32

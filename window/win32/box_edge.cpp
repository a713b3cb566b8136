#include "window/win32/box_edge.h"

#include "window/win32/win32_handles.h"

#include <commctrl.h>

namespace zentavo::win32 {
namespace {

constexpr UINT_PTR kBoxEdgeSubclassId = 2;

// Draws a one-pixel line round a rectangle of a device context.
void DrawLine(HDC dc, const RECT& around, COLORREF colour)
{
    const UniqueBrush brush(CreateSolidBrush(colour));
    FrameRect(dc, &around, brush.get());
}

// The outer line, in the pixel of frame the box is given beyond its own.
void DrawOuterLine(HWND box, const BoxEdgeColours& colours)
{
    RECT window{};
    GetWindowRect(box, &window);
    OffsetRect(&window, -window.left, -window.top);
    const HDC dc = GetWindowDC(box);
    DrawLine(dc, window, colours.edge);
    ReleaseDC(box, dc);
}

// The inner line, over the border an edit control with WS_BORDER draws at
// the edge of its own text area, in the system's frame colour.
void DrawInnerLine(HWND box, const BoxEdgeColours& colours)
{
    RECT client{};
    GetClientRect(box, &client);
    const WindowDc dc(box);
    DrawLine(dc.Get(), client, GetFocus() == box ? colours.focus : colours.inside);
}

LRESULT CALLBACK BoxEdgeProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    const auto& colours = *reinterpret_cast<const BoxEdgeColours*>(data);
    switch (message) {
    case WM_NCCALCSIZE: {
        // The scroll bar as the system has it, then a pixel of frame on each
        // side for the outer line.
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        RECT* client =
            wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        InflateRect(client, -1, -1);
        return result;
    }
    case WM_NCPAINT: {
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        DrawOuterLine(box, colours);
        return result;
    }
    case WM_PAINT: {
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        DrawInnerLine(box, colours);
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        RedrawWindow(box, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(box, BoxEdgeProc, kBoxEdgeSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void TakeBoxEdge(HWND box, const BoxEdgeColours* colours)
{
    SetWindowSubclass(box, BoxEdgeProc, kBoxEdgeSubclassId, reinterpret_cast<DWORD_PTR>(colours));
    // The system takes the new size of the text area only when asked.
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace zentavo::win32

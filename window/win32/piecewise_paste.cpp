#include "window/win32/piecewise_paste.h"

#include "window/win32/paste_pieces.h"

#include <string_view>

namespace zentavo::win32 {
namespace {

// Answers between two pieces: a peek handles the messages sent to the thread
// and lets wine read the window server's events; the drawing owed is done;
// input stays queued.
void AnswerBetweenPieces()
{
    // Each window drawn validates itself; a bound all the same.
    constexpr int kMostDrawn = 16;
    MSG message;
    for (int i = 0; i < kMostDrawn && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageW(&message);
}

// Keeps a box from drawing while pieces go into it, except a few times a
// second, so that the user sees the text come: drawing the box and its scroll
// bar after each piece would cost wine more than a third of the paste.
// DefWindowProc's WM_SETREDRAW is the one that holds the scroll bar too; the
// edit control's own, under wine, holds only its text.
class DrawingHeld {
public:
    explicit DrawingHeld(HWND box) : m_box(box) { Hold(); }
    ~DrawingHeld()
    {
        if (IsWindow(m_box))
            Release();
    }
    DrawingHeld(const DrawingHeld&) = delete;
    DrawingHeld& operator=(const DrawingHeld&) = delete;

    // Draws what has come in, once the last drawing is long enough ago.
    void DrawNowAndThen()
    {
        constexpr ULONGLONG kDrawEveryMs = 250;
        if (GetTickCount64() - m_drawn < kDrawEveryMs)
            return;
        Release();
        Hold();
    }

private:
    void Hold()
    {
        DefWindowProcW(m_box, WM_SETREDRAW, FALSE, 0);
        m_drawn = GetTickCount64();
    }
    void Release() const
    {
        DefWindowProcW(m_box, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(m_box, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }

    HWND m_box;
    ULONGLONG m_drawn = 0;
};

}  // namespace

void PasteInPieces(HWND box, std::wstring& text, std::size_t before)
{
    DrawingHeld drawing(box);
    PastePieces pieces(text, before);
    for (std::wstring_view piece = pieces.Next(); !piece.empty(); piece = pieces.Next()) {
        // The piece is ended by a NUL for the moment it goes in.
        wchar_t& end = text[static_cast<std::size_t>(piece.data() - text.data()) + piece.size()];
        const wchar_t kept = end;
        end = L'\0';
        SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(piece.data()));
        end = kept;
        drawing.DrawNowAndThen();
        AnswerBetweenPieces();
        if (!IsWindow(box))
            return;
    }
}

}  // namespace zentavo::win32

#include "window/win32/text_box.h"

#include "window/win32/box_text.h"
#include "window/win32/paste_pieces.h"
#include "window/win32/piecewise_paste.h"
#include "window/win32/wait_cursor.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace zentavo::win32 {
namespace {

constexpr UINT_PTR kTextBoxSubclassId = 1;

LRESULT CALLBACK TextBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data);

[[nodiscard]] constexpr bool IsWordBreak(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n'; }

[[nodiscard]] std::pair<DWORD, DWORD> SelectionOf(HWND box)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Widens the selection the edit control made to the word it lies in.
void WidenToWord(HWND box)
{
    auto [start, end] = SelectionOf(box);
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

// The clipboard's text, up to its first NUL as the edit control pastes it,
// while this lives and holds the clipboard open; empty when it holds no text.
class ClipboardText {
public:
    explicit ClipboardText(HWND owner) : m_open(OpenClipboard(owner) != FALSE)
    {
        if (!m_open)
            return;
        m_data = GetClipboardData(CF_UNICODETEXT);
        const auto* text = m_data ? static_cast<const wchar_t*>(GlobalLock(m_data)) : nullptr;
        if (!text) {
            m_data = nullptr;
            return;
        }
        m_text = {text, wcsnlen(text, GlobalSize(m_data) / sizeof(wchar_t))};
    }
    ~ClipboardText()
    {
        if (m_data)
            GlobalUnlock(m_data);
        if (m_open)
            CloseClipboard();
    }
    ClipboardText(const ClipboardText&) = delete;
    ClipboardText& operator=(const ClipboardText&) = delete;

    [[nodiscard]] std::wstring_view Text() const noexcept { return m_text; }

private:
    bool m_open;
    HANDLE m_data = nullptr;
    std::wstring_view m_text;
};

[[nodiscard]] bool IsReadOnly(HWND box) { return (GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) != 0; }

// Whether pasting `pasted` units would take the box past its limit, once the
// selection they replace is gone.
[[nodiscard]] bool PasteOverflows(HWND box, std::size_t pasted)
{
    const std::size_t limit = static_cast<std::size_t>(SendMessageW(box, EM_GETLIMITTEXT, 0, 0));
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(box));
    const auto [start, end] = SelectionOf(box);
    const std::size_t kept = length - (end - start);
    return pasted > limit - kept;
}

// How many units of the paragraph the selection lies in come before it and
// after it: what is pasted joins them.
[[nodiscard]] std::pair<std::size_t, std::size_t> ParagraphAroundSelection(HWND box)
{
    const auto [start, end] = SelectionOf(box);
    // Read in place: a copy of a long text might not find the memory.
    const BoxText boxText(box);
    const std::wstring_view text = boxText.Wide();
    const std::size_t last = std::min<std::size_t>(end, text.size());
    const std::size_t first = std::min<std::size_t>(start, last);
    constexpr std::wstring_view kBreak = L"\r\n";
    const std::size_t breakBefore =
        first < kBreak.size() ? std::wstring_view::npos : text.rfind(kBreak, first - kBreak.size());
    const std::size_t breakAfter = text.find(kBreak, last);
    return {breakBefore == std::wstring_view::npos ? first : first - (breakBefore + kBreak.size()),
            (breakAfter == std::wstring_view::npos ? text.size() : breakAfter) - last};
}

// Marks a box as in the middle of a paste that goes in piece by piece, for as
// long as this lives: a paste that comes meanwhile, sent by another program
// while the window answers, is refused.
class PastingInPieces {
public:
    explicit PastingInPieces(HWND box) : m_box(box)
    {
        SetWindowSubclass(box, TextBoxProc, kTextBoxSubclassId, kInPieces);
    }
    ~PastingInPieces()
    {
        if (IsWindow(m_box))
            SetWindowSubclass(m_box, TextBoxProc, kTextBoxSubclassId, 0);
    }
    PastingInPieces(const PastingInPieces&) = delete;
    PastingInPieces& operator=(const PastingInPieces&) = delete;

    // The subclass's reference data while a box pastes in pieces.
    static constexpr DWORD_PTR kInPieces = 1;

private:
    HWND m_box;
};

void TellParentFull(HWND box)
{
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), EN_MAXTEXT), reinterpret_cast<LPARAM>(box));
}

LRESULT OnPaste(HWND box, WPARAM wParam, LPARAM lParam)
{
    if (IsReadOnly(box))
        return 0;
    bool overflows = false;
    std::size_t before = 0;
    // What goes in piece by piece; empty for a paste that goes in at once.
    std::wstring inPieces;
    {
        const ClipboardText clipboard(box);
        overflows = PasteOverflows(box, clipboard.Text().size());
        if (!overflows) {
            const auto [joinedBefore, joinedAfter] = ParagraphAroundSelection(box);
            before = joinedBefore;
            if (!GoesInWhole(clipboard.Text(), joinedBefore, joinedAfter)) {
                try {
                    inPieces = clipboard.Text();
                } catch (const std::bad_alloc&) {
                    // Without the memory for a copy the paste goes in at once.
                }
            }
        }
    }
    // The clipboard is closed again before the notice, which waits for the user.
    if (overflows) {
        TellParentFull(box);
        return 0;
    }
    const WaitCursor waiting;
    if (inPieces.empty())
        return DefSubclassProc(box, WM_PASTE, wParam, lParam);
    const PastingInPieces pasting(box);
    PasteInPieces(box, inPieces, before);
    return 0;
}

[[nodiscard]] bool IsShiftInsert(WPARAM key)
{
    return key == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0;
}

LRESULT CALLBACK TextBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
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
        return data == PastingInPieces::kInPieces ? 0 : OnPaste(box, wParam, lParam);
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

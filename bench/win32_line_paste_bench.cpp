// One line without a break pasted into Zentavo.exe's input box, run under
// wine or on Windows: a bare edit control as the window made the box before,
// which takes the paste in at once, and Text1 as the window makes it now,
// which takes it in pieces, with the same units in lines of 80 beside them.
// Each paste is timed until the box has drawn it, then one character typed at
// the end of the line until it shows; one run each.
//
// Usage: win32_line_paste_bench [--at-once-up-to KIB] [--candidates] [--chinese] [KIB...]
//   KIB              lengths of the line in KiB of UTF-16 units, 16 64 256 1024 by default
//   --at-once-up-to  the longest line a box that wraps takes in at once, 64 by
//                    default: wine takes 15 s over 64 KiB, and minutes over 256
//   --candidates     also the other ways tried: a box that scrolls sideways
//                    instead of wrapping (under wine it shows nothing of a
//                    line more than some 16,000 pixels from its start, and
//                    loses the caret there), a word-break procedure that
//                    breaks anywhere, the line put into a bare box 2 KiB at a
//                    time, and a Rich Edit 4.1 box
//   --chinese        a line of Chinese characters without punctuation instead
//                    of base64's letters, digits, + and /

#include "bench/win32_bench.h"
#include "window/layout.h"
#include "window/win32/main_window.h"
#include "window/win32/paste_pieces.h"
#include "window/win32/win32_handles.h"

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zentavo::bench::BoxWindow;
using zentavo::bench::DrainMessages;
using zentavo::bench::MillisecondsOf;
using zentavo::bench::PutOnClipboard;

constexpr std::size_t kKibi = 1024;
constexpr std::size_t kLineLength = 80;

// `length` units of a line with no break opportunity a reader would see: a
// base64 blob, or Chinese without punctuation. With `lines`, a CR LF after
// every 80 units instead, the break counted in the length.
[[nodiscard]] std::wstring MakeText(std::size_t length, bool chinese, bool lines)
{
    constexpr std::wstring_view kBase64 = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr int kChineseCount = 0x9FA5 - 0x4E00;
    std::wstring text;
    text.reserve(length);
    for (std::size_t i = 0; text.size() < length; ++i) {
        if (lines && i % (kLineLength + 2) >= kLineLength) {
            text += i % (kLineLength + 2) == kLineLength ? L'\r' : L'\n';
            continue;
        }
        // Steps prime to the alphabet's size, so that no run repeats soon.
        text +=
            chinese ? static_cast<wchar_t>(0x4E00 + (i * 7919) % kChineseCount) : kBase64[(i * 37) % kBase64.size()];
    }
    text.resize(length);
    return text;
}

// What a paste cost a box: until it had drawn the text, then a character
// typed at the end until it showed; negative where not measured.
struct Cost {
    double paste = -1;
    double typed = -1;
    bool whole = true;
};

// Pastes the clipboard into the box `find` gives, or with `pieces` puts
// `text` in that many units at a time, then types at its end.
[[nodiscard]] Cost PasteAndType(const std::function<HWND()>& find, const std::wstring& text, std::size_t pieces = 0)
{
    Cost cost;
    SetFocus(find());
    cost.paste = MillisecondsOf([&] {
        if (pieces == 0) {
            SendMessageW(find(), WM_PASTE, 0, 0);
        } else {
            std::wstring piece;
            for (std::size_t at = 0; at < text.size(); at += pieces) {
                piece.assign(text, at, pieces);
                SendMessageW(find(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(piece.c_str()));
            }
        }
        UpdateWindow(find());
        DrainMessages();
    });
    cost.whole = static_cast<std::size_t>(GetWindowTextLengthW(find())) == text.size();
    cost.typed = MillisecondsOf([&] {
        SendMessageW(find(), WM_CHAR, 'x', 1);
        UpdateWindow(find());
        DrainMessages();
    });
    return cost;
}

// A bare box of one class and style.
[[nodiscard]] Cost BareBox(const std::wstring& text, const wchar_t* className, DWORD extraStyle = 0,
                           EDITWORDBREAKPROCW breaker = nullptr, std::size_t pieces = 0)
{
    const bool rich = std::wstring_view(className) != L"EDIT";
    const BoxWindow window(className, rich, extraStyle);
    if (breaker)
        SendMessageW(window.box, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(breaker));
    PutOnClipboard(window.frame, text);
    return PasteAndType([&] { return window.box; }, text, pieces);
}

// Text1 of the window itself, with all it does around a paste.
[[nodiscard]] Cost WindowBox(const std::wstring& text)
{
    zentavo::win32::MainWindow window(GetModuleHandleW(nullptr));
    if (!window.Create(SW_SHOWNOACTIVATE))
        return {};
    DrainMessages();
    PutOnClipboard(window.Handle(), text);
    const Cost cost = PasteAndType([&] { return window.Control(zentavo::ControlId::Text1); }, text);
    DestroyWindow(window.Handle());
    DrainMessages();
    return cost;
}

// A word-break procedure that lets a line break before any character.
int CALLBACK BreakAnywhere(LPWSTR, int current, int, int code) { return code == WB_ISDELIMITER ? FALSE : current; }

struct Row {
    const char* name;
    bool atOnce;  // a box that wraps and takes the line in at once: up to --at-once-up-to only
    bool lines;   // the text in lines of 80
    std::function<Cost(const std::wstring&)> measure;
};

void PrintTable(const char* title, const std::vector<Row>& rows, const std::vector<std::size_t>& kibis,
                const std::vector<std::vector<Cost>>& costs, const std::function<std::string(const Cost&)>& cell)
{
    std::printf("\n%s\n\n| box |", title);
    for (const std::size_t kibi : kibis)
        std::printf(" %zu KiB |", kibi);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < kibis.size(); ++i)
        std::printf("---|");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::printf("\n| %s |", rows[r].name);
        for (const Cost& cost : costs[r])
            std::printf(" %s |", cost.paste < 0 ? "" : cell(cost).c_str());
    }
    std::printf("\n");
}

[[nodiscard]] std::string Milliseconds(double ms, bool whole)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f ms%s", ms < 100 ? 1 : 0, ms, whole ? "" : " (NOT ALL PASTED)");
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t atOnceUpTo = 64;
    bool candidates = false;
    bool chinese = false;
    std::vector<std::size_t> kibis;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--at-once-up-to" && i + 1 < argc)
            atOnceUpTo = std::strtoul(argv[++i], nullptr, 10);
        else if (argument == "--candidates")
            candidates = true;
        else if (argument == "--chinese")
            chinese = true;
        else
            kibis.push_back(std::strtoul(argv[i], nullptr, 10));
    }
    if (kibis.empty())
        kibis = {16, 64, 256, 1024};

    const zentavo::win32::ComApartment com;
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // cppcheck-suppress leakReturnValNotUsed ; Rich Edit's library stays loaded while its boxes live, to the end
    const bool haveRichEdit = candidates && LoadLibraryW(L"msftedit.dll") != nullptr;

    std::vector<Row> rows = {
        {"EDIT, word wrap, the line at once (Text1 before)", true, false,
         [](const std::wstring& t) { return BareBox(t, L"EDIT"); }},
        {"Text1 of the window, in pieces", false, false, WindowBox},
        {"Text1, the same units in lines of 80", false, true, WindowBox},
    };
    if (candidates) {
        rows.push_back({"EDIT, no word wrap (ES_AUTOHSCROLL, WS_HSCROLL)", false, false,
                        [](const std::wstring& t) { return BareBox(t, L"EDIT", ES_AUTOHSCROLL | WS_HSCROLL); }});
        rows.push_back({"EDIT, word wrap, a word-break procedure that breaks anywhere", true, false,
                        [](const std::wstring& t) { return BareBox(t, L"EDIT", 0, BreakAnywhere); }});
        rows.push_back(
            {"EDIT, word wrap, bare, 2 KiB at a time (EM_REPLACESEL)", false, false, [](const std::wstring& t) {
                 return BareBox(t, L"EDIT", 0, nullptr, zentavo::win32::kLongParagraphPiece);
             }});
        if (haveRichEdit)
            rows.push_back({"Rich Edit 4.1, plain text, word wrap", true, false,
                            [](const std::wstring& t) { return BareBox(t, MSFTEDIT_CLASS); }});
    }

    std::printf("One line of %s pasted into the input box, one run each\n", chinese ? "Chinese" : "base64");
    std::vector<std::vector<Cost>> costs(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const std::size_t kibi : kibis) {
            const bool measured = !rows[r].atOnce || kibi <= atOnceUpTo;
            costs[r].push_back(measured ? rows[r].measure(MakeText(kibi * kKibi, chinese, rows[r].lines)) : Cost{});
            std::fprintf(stderr, "%s, %zu KiB: %.0f ms\n", rows[r].name, kibi, costs[r].back().paste);
        }
    }
    PrintTable("Paste, until the box has drawn it:", rows, kibis, costs,
               [](const Cost& c) { return Milliseconds(c.paste, c.whole); });
    PrintTable("Then one character typed at the end of the line, until it shows:", rows, kibis, costs,
               [](const Cost& c) { return Milliseconds(c.typed, true); });
    return 0;
}

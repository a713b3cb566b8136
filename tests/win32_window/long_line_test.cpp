// Long lines in Zentavo.exe's input box: the pieces a paste goes in as, and
// the box that takes a long line in them, answering while it fills.
#include "tests/win32_window/clipboard_text.h"
#include "tests/win32_window/message_pump.h"
#include "tests/win32_window/notice_catcher.h"
#include "tests/win32_window/window_fixture.h"
#include "window/layout.h"
#include "window/win32/paste_pieces.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using zentavo::ControlId;
using zentavo::testing::NoticeCatcher;
using zentavo::testing::PumpMessages;
using zentavo::testing::PutOnClipboard;
using zentavo::win32::GoesInWhole;
using zentavo::win32::kLongestWholeParagraph;
using zentavo::win32::kLongParagraphPiece;
using zentavo::win32::kShortParagraphsPiece;
using zentavo::win32::PastePieces;

constexpr std::wstring_view kBreak = L"\r\n";

// `length` units of a line with no break opportunity, as a base64 blob.
[[nodiscard]] std::wstring Line(std::size_t length)
{
    constexpr std::wstring_view kBase64 = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::wstring line(length, L'\0');
    for (std::size_t i = 0; i < length; ++i)
        line[i] = kBase64[(i * 37) % kBase64.size()];
    return line;
}

// `count` paragraphs of `length` units, each ended by `lineBreak`.
[[nodiscard]] std::wstring Paragraphs(std::size_t count, std::size_t length, std::wstring_view lineBreak = kBreak)
{
    std::wstring text;
    for (std::size_t i = 0; i < count; ++i)
        text += Line(length) + std::wstring(lineBreak);
    return text;
}

struct WholeCase {
    const char* name;
    std::wstring text;
    std::size_t before;
    std::size_t after;
    bool whole;
};

TEST(TextPiecesTest, APasteGoesInWholeUnlessItMakesAParagraphTooLong)
{
    constexpr std::size_t kLongest = kLongestWholeParagraph;
    const WholeCase cases[] = {
        {"Empty", L"", 0, 0, true},
        {"TheLongestParagraph", Line(kLongest), 0, 0, true},
        {"OneUnitLonger", Line(kLongest + 1), 0, 0, false},
        {"JoinedToTheParagraphBefore", Line(kLongest - 10), 11, 0, false},
        {"JoinedToTheParagraphAfter", Line(kLongest - 10), 0, 11, false},
        {"JoinedAtBothEndsWithin", Line(kLongest - 10), 5, 5, true},
        {"JoinedAtBothEndsPast", Line(kLongest - 10), 5, 6, false},
        {"ABreakEndsTheJoinBefore", L"ab\r\n" + Line(kLongest), kLongest - 2, 0, true},
        {"ABreakEndsTheJoinAfter", Line(kLongest) + L"\r\nab", 0, kLongest - 2, true},
        {"ManyShortParagraphs", Paragraphs(4096, 80), 0, 0, true},
        {"OneLongParagraphAmongShortOnes", Paragraphs(100, 80) + Line(kLongest + 1) + Paragraphs(100, 80), 0, 0, false},
        // The edit control breaks a line at CR LF only (wine's at a lone LF too).
        {"ALoneLfEndsNoParagraph", Paragraphs(2, kLongest / 2, L"\n"), 0, 0, false},
        {"ALoneCrEndsNoParagraph", Paragraphs(2, kLongest / 2, L"\r"), 0, 0, false},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoesInWhole(c.text, c.before, c.after), c.whole);
    }
}

// Every piece of `text`, `before` units of its first paragraph being in the box already.
[[nodiscard]] std::vector<std::wstring_view> PiecesOf(std::wstring_view text, std::size_t before)
{
    std::vector<std::wstring_view> pieces;
    PastePieces cutter(text, before);
    for (std::wstring_view piece = cutter.Next(); !piece.empty(); piece = cutter.Next()) {
        pieces.push_back(piece);
        if (pieces.size() > text.size())
            break;  // no progress: the checks below tell
    }
    return pieces;
}

// What a piece must be: all of the text, in order; never cut inside a line
// break or a surrogate pair; a long paragraph's piece no longer than
// kLongParagraphPiece; a longer piece only whole paragraphs that go in at
// once, and no more of them than kShortParagraphsPiece holds, but for the
// last.
void ExpectGoodPieces(std::wstring_view text, std::size_t before)
{
    const std::vector<std::wstring_view> pieces = PiecesOf(text, before);
    ASSERT_LE(pieces.size(), text.size()) << "the pieces do not come to an end";
    std::wstring joined;
    std::size_t paragraph = before;  // units of the paragraph the next piece goes into
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::wstring_view piece = pieces[i];
        SCOPED_TRACE("piece " + std::to_string(i) + " of " + std::to_string(pieces.size()) + ", at " +
                     std::to_string(joined.size()));
        joined += piece;
        if (joined.size() < text.size()) {
            const wchar_t last = piece.back();
            const wchar_t next = text[joined.size()];
            EXPECT_FALSE(last == L'\r' && next == L'\n') << "cut inside a line break";
            EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "cut inside a surrogate pair";
        }
        if (piece.size() > kLongParagraphPiece) {
            EXPECT_TRUE(GoesInWhole(piece, paragraph, 0)) << "a long paragraph's piece of " << piece.size();
            EXPECT_TRUE(piece.ends_with(kBreak) || joined.size() == text.size())
                << "a piece of whole paragraphs ends inside one";
            const std::size_t lastParagraph = piece.substr(0, piece.size() - kBreak.size()).rfind(kBreak);
            const std::size_t beforeLast = lastParagraph == std::wstring_view::npos ? 0 : lastParagraph + 2;
            EXPECT_LE(beforeLast, kShortParagraphsPiece) << "more than a piece of whole paragraphs";
        }
        const std::size_t lastBreak = piece.rfind(kBreak);
        paragraph = lastBreak == std::wstring_view::npos ? paragraph + piece.size()
                                                         : piece.size() - (lastBreak + kBreak.size());
    }
    EXPECT_TRUE(joined == text) << "the pieces do not make up the text";
}

TEST(TextPiecesTest, MakeUpTheTextInPiecesTheEditControlTakesInGoodTime)
{
    const std::wstring surrogatePair = L"\U0001F600";
    const std::wstring cases[] = {
        L"",
        L"abc",
        Line(kLongestWholeParagraph + 1),
        Line(std::size_t{1} << 20),
        Paragraphs(20000, 80),
        Paragraphs(3, 100000),
        Line(100000) + L"\r\n" + Paragraphs(8000, 80) + Line(9000),
        // A line break and a surrogate pair across the point a long paragraph's piece would end.
        Line(kLongParagraphPiece - 1) + L"\r\n" + Line(kLongestWholeParagraph * 2),
        Line(kLongestWholeParagraph + kLongParagraphPiece - 1) + L"\r\nab",
        Line(kLongParagraphPiece - 1) + surrogatePair + Line(kLongestWholeParagraph * 2),
        // Lone CRs and LFs, which end no paragraph.
        Paragraphs(3000, 40, L"\n") + Paragraphs(3000, 40, L"\r"),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        for (const std::size_t before : {std::size_t{0}, std::size_t{10}, kLongestWholeParagraph}) {
            SCOPED_TRACE("joined to " + std::to_string(before));
            ExpectGoodPieces(cases[i], before);
        }
    }
    // Texts of random runs, breaks and surrogate pairs, from a fixed seed.
    std::mt19937 random(26);
    for (int round = 0; round < 40; ++round) {
        std::wstring text;
        while (text.size() < 300000) {
            const auto run = static_cast<std::size_t>(random() % (random() % 4 == 0 ? 20000 : 300));
            text += Line(run);
            const std::wstring_view ends[] = {kBreak, L"\n", L"\r", surrogatePair, L""};
            text += ends[random() % std::size(ends)];
        }
        SCOPED_TRACE("random round " + std::to_string(round));
        ExpectGoodPieces(text, random() % 5000);
    }
}

// What the input box is sent while a test watches it: how many pieces went
// in, whether each found the wait cursor on, and what another thread's
// message found.
class PasteWatch {
public:
    explicit PasteWatch(HWND box)
        : m_box(box), m_hook(SetWindowsHookExW(WH_CALLWNDPROC, Seen, nullptr, GetCurrentThreadId()))
    {
        s_watch = this;
    }
    ~PasteWatch()
    {
        UnhookWindowsHookEx(m_hook);
        s_watch = nullptr;
        // A sender still waiting, the test having failed before, sends nothing.
        m_abandoned = true;
        SetEvent(m_firstPiece);
        if (m_sender.joinable())
            m_sender.join();
        CloseHandle(m_firstPiece);
    }
    PasteWatch(const PasteWatch&) = delete;
    PasteWatch& operator=(const PasteWatch&) = delete;

    [[nodiscard]] bool Hooked() const { return m_hook != nullptr; }
    [[nodiscard]] int Pieces() const { return m_pieces; }
    [[nodiscard]] bool WaitCursorThroughout() const { return m_waitCursorThroughout; }
    // The pieces that had gone in when a second paste came, sent by another
    // thread once the first piece was in; -1 if none came.
    [[nodiscard]] int PiecesBeforeSecondPaste() const { return m_piecesBeforeSecondPaste; }

    // From another thread, once the first piece is in: sends the box a
    // paste, as another program might while the window answers, and waits
    // for the answer. The piece is held until the message is on its way.
    void SendPasteAfterFirstPiece()
    {
        m_sender = std::thread([this] {
            WaitForSingleObject(m_firstPiece, INFINITE);
            if (m_abandoned)
                return;
            m_secondPasteSending = true;
            DWORD_PTR result = 0;
            m_secondPasteAnswered = SendMessageTimeoutW(m_box, WM_PASTE, 0, 0, SMTO_NORMAL, 120'000, &result) != 0;
        });
    }
    // Whether that paste was answered.
    [[nodiscard]] bool SecondPasteAnswered()
    {
        if (m_sender.joinable())
            m_sender.join();
        return m_secondPasteAnswered;
    }

private:
    static LRESULT CALLBACK Seen(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_watch && sent->hwnd == s_watch->m_box)
            s_watch->See(sent->message, InSendMessageEx(nullptr) & ISMEX_SEND);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void See(UINT message, bool fromAnotherThread)
    {
        if (message == WM_PASTE && fromAnotherThread)
            m_piecesBeforeSecondPaste = m_pieces;
        if (message != EM_REPLACESEL)
            return;
        ++m_pieces;
        m_waitCursorThroughout = m_waitCursorThroughout && GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
        if (m_pieces == 1 && m_sender.joinable()) {
            SetEvent(m_firstPiece);
            // Until the other thread's paste waits in this thread's queue.
            while (!m_secondPasteSending || (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) == 0)
                Sleep(1);
        }
    }

    static inline PasteWatch* s_watch = nullptr;
    HWND m_box;
    HHOOK m_hook;
    int m_pieces = 0;
    bool m_waitCursorThroughout = true;
    int m_piecesBeforeSecondPaste = -1;
    HANDLE m_firstPiece = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread m_sender;
    std::atomic<bool> m_abandoned = false;
    std::atomic<bool> m_secondPasteSending = false;
    std::atomic<bool> m_secondPasteAnswered = false;
};

// Where two texts first differ, for a failure message that does not print
// megabytes.
[[nodiscard]] std::string FirstDifference(std::wstring_view got, std::wstring_view want)
{
    const auto [at, _] = std::ranges::mismatch(got, want);
    return "the box holds " + std::to_string(got.size()) + " units, want " + std::to_string(want.size()) +
           "; they differ from unit " + std::to_string(at - got.begin());
}

// Pastes into Zentavo.exe's input box. The tests paste: they take turns at
// the clipboard.
class LongLinePasteTest : public zentavo::testing::WindowTest {
protected:
    [[nodiscard]] HWND Input() const { return Control(ControlId::Text1); }

    void Paste(std::wstring_view text) const
    {
        ASSERT_TRUE(PutOnClipboard(handle, text));
        SendMessageW(Input(), WM_PASTE, 0, 0);
        PumpMessages(handle);
    }

    void ExpectHolds(std::wstring_view want) const
    {
        const std::wstring got = Text1();
        EXPECT_TRUE(got == want) << FirstDifference(got, want);
    }

    [[nodiscard]] std::pair<DWORD, DWORD> Selection() const
    {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(Input(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
};

// A line of 256 Ki units: taken in at once, wine would lay it out for more
// than five minutes, and the test's ceiling would end it.
constexpr std::size_t kLongLine = std::size_t{256} << 10;

TEST_F(LongLinePasteTest, GoesInPiecesWhileTheWindowAnswersAndLeavesTheBoxAsAPasteDoes)
{
    const HCURSOR before = LoadCursorW(nullptr, IDC_IBEAM);
    SetTexts(L"abc\r\ndef", L"");
    SetFocus(Input());
    SendMessageW(Input(), EM_SETSEL, 6, 7);  // the e
    SetCursor(before);
    const std::wstring line = Line(kLongLine);
    ASSERT_TRUE(PutOnClipboard(handle, line));
    PasteWatch watch(Input());
    ASSERT_TRUE(watch.Hooked());
    watch.SendPasteAfterFirstPiece();

    SendMessageW(Input(), WM_PASTE, 0, 0);
    const int pieces = watch.Pieces();
    EXPECT_EQ(GetCursor(), before) << "the paste left the wait cursor on";
    PumpMessages(handle);
    EXPECT_GT(pieces, 1) << "the line went in at once";
    EXPECT_TRUE(watch.WaitCursorThroughout()) << "not the wait cursor while the pieces went in";
    // The window answered the other thread while pieces were still to come,
    // and refused the paste it sent.
    EXPECT_TRUE(watch.SecondPasteAnswered());
    EXPECT_GE(watch.PiecesBeforeSecondPaste(), 1);
    EXPECT_LT(watch.PiecesBeforeSecondPaste(), pieces) << "answered only once all was in";
    ExpectHolds(L"abc\r\nd" + line + L"f");

    // The caret after the line, in sight: the box shows the character after
    // it. Typing goes on there.
    const DWORD caret = static_cast<DWORD>(line.size()) + 6;
    EXPECT_EQ(Selection(), std::make_pair(caret, caret));
    const auto at = static_cast<DWORD>(SendMessageW(Input(), EM_POSFROMCHAR, caret, 0));
    const POINT shown{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    RECT client{};
    GetClientRect(Input(), &client);
    EXPECT_TRUE(PtInRect(&client, shown)) << "the caret is out of sight at " << shown.x << ", " << shown.y;
    SendMessageW(Input(), WM_CHAR, L'z', 1);
    ExpectHolds(L"abc\r\nd" + line + L"zf");
    // One undo step takes the paste and the typing after it away, as after a paste at once.
    SendMessageW(Input(), EM_UNDO, 0, 0);
    EXPECT_EQ(Text1(), L"abc\r\ndef");
}

TEST_F(LongLinePasteTest, HoldsExactlyWhatWasPastedWhateverTheBreaksAndPairsAtThePieces)
{
    const std::wstring text = Line(kLongParagraphPiece - 1) + L"\r\n" + Line(kLongestWholeParagraph * 2) +
                              L"\U0001F600" + Line(kLongestWholeParagraph) + Paragraphs(2000, 80, L"\n") +
                              Paragraphs(2000, 80, L"\r") + L"中文" + Line(kLongestWholeParagraph * 3);
    ASSERT_FALSE(GoesInWhole(text, 0, 0));
    SetFocus(Input());
    const PasteWatch watch(Input());
    Paste(text);
    EXPECT_GT(watch.Pieces(), 1);
    ExpectHolds(text);
}

struct AtOnceCase {
    const char* name;
    std::wstring before;
    DWORD selectionStart;
    DWORD selectionEnd;
    std::wstring pasted;
    bool inPieces;
};

TEST_F(LongLinePasteTest, GoesInPiecesOnlyWhereItWouldMakeAParagraphTooLongToGoInAtOnce)
{
    constexpr auto kLongest = static_cast<DWORD>(kLongestWholeParagraph);
    const AtOnceCase cases[] = {
        {"ShortLines", L"", 0, 0, Paragraphs(1024, 80), false},
        {"JoinsTheParagraphBeforeTheCaret", Line(kLongest - 10), kLongest - 10, kLongest - 10, Line(11), true},
        {"JoinsTheParagraphAfterTheCaret", Line(kLongest - 10), 0, 0, Line(11), true},
        {"FitsBesideTheParagraph", Line(kLongest - 10), 0, 0, Line(10), false},
        {"ABreakEndsTheParagraph", Line(kLongest) + L"\r\n", kLongest + 2, kLongest + 2, Line(kLongest), false},
        {"ReplacesWhatWasSelected", Line(kLongest), 0, kLongest, Line(kLongest), false},
        {"ReplacesAllButOneUnit", Line(kLongest), 1, kLongest, Line(kLongest), true},
    };
    for (const AtOnceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetTexts(c.before.c_str(), L"");
        SetFocus(Input());
        SendMessageW(Input(), EM_SETSEL, c.selectionStart, static_cast<LPARAM>(c.selectionEnd));
        const PasteWatch watch(Input());
        Paste(c.pasted);
        std::wstring after = c.before;
        after.replace(c.selectionStart, c.selectionEnd - c.selectionStart, c.pasted);
        ExpectHolds(after);
        EXPECT_EQ(watch.Pieces() > 0, c.inPieces);
    }
}

TEST_F(LongLinePasteTest, PastTheLimitIsRefusedWithTheNoticeBeforeAnyPieceGoesIn)
{
    const std::size_t limit = kLongestWholeParagraph * 4;
    SendMessageW(Input(), EM_SETLIMITTEXT, limit, 0);
    SetTexts(L"ab", L"");
    SetFocus(Input());
    SendMessageW(Input(), EM_SETSEL, 1, 1);
    {
        const PasteWatch watch(Input());
        const NoticeCatcher catcher;
        Paste(Line(limit - 1));
        EXPECT_EQ(catcher.Notices().size(), 1u);
        EXPECT_EQ(watch.Pieces(), 0);
    }
    EXPECT_EQ(Text1(), L"ab");
    // Up to the limit it goes in, in pieces.
    const PasteWatch watch(Input());
    Paste(Line(limit - 2));
    EXPECT_GT(watch.Pieces(), 1);
    ExpectHolds(L"a" + Line(limit - 2) + L"b");
}

}  // namespace

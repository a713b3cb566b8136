// Zentavo.exe's window in-process: created as the program creates it and
// driven with the messages its buttons, keys and clipboard send.
#include "window/win32/main_window.h"

#include "resources/resource_ids.h"
#include "tests/support/expected_window.h"
#include "tests/support/heap_hooks.h"
#include "tests/win32_window/clipboard_text.h"
#include "tests/win32_window/message_pump.h"
#include "tests/win32_window/notice_catcher.h"
#include "tests/win32_window/window_fixture.h"
#include "tests/win32_window/window_pixels.h"
#include "window/banner_choice.h"
#include "window/input_box_limit.h"
#include "window/layout.h"
#include "window/notices.h"
#include "window/win32/banner_picture.h"
#include "window/win32/win32_handles.h"
#include "window/win32/window_text.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zentavo {

// Names a control in a failure message rather than its bytes.
void PrintTo(ControlId id, std::ostream* out) { *out << LayoutOf(id).name; }

}  // namespace zentavo

namespace {

using zentavo::ControlId;
using zentavo::kControls;
using zentavo::kInputBoxLimit;
using zentavo::Notice;
using zentavo::testing::ClientRectOf;
using zentavo::testing::DpiName;
using zentavo::testing::NoticeCatcher;
using zentavo::testing::PixelsOf;
using zentavo::testing::PumpMessages;
using zentavo::testing::PutOnClipboard;
using zentavo::testing::ShownNotice;
using zentavo::testing::Utf8Of;
using zentavo::win32::WindowText;

// The notice as the window must show it: under the program's name, the
// headline first and why below it.
void ExpectShown(const std::vector<ShownNotice>& shown, const Notice& notice)
{
    ASSERT_EQ(shown.size(), 1u) << "want one message box";
    EXPECT_EQ(Utf8Of(shown[0].title), zentavo::expected::kTitle);
    const std::string text = Utf8Of(shown[0].text);
    const std::size_t headline = text.find(notice.text);
    const std::size_t detail = text.find(notice.detail);
    EXPECT_EQ(headline, 0u) << "the headline does not open the message";
    EXPECT_NE(detail, std::string::npos) << "the detail is missing";
    EXPECT_GT(detail, headline);
}

class MainWindowTest : public zentavo::testing::WindowTest {
protected:
    // The window follows the message font of ScaledMessageFont, which is
    // the system's until a test scales it.
    MainWindowTest() : WindowTest({.messageFont = zentavo::testing::ScaledMessageFont}) {}

    void TearDown() override
    {
        WindowTest::TearDown();
        zentavo::testing::g_messageFontScale = 1;
    }
};

struct DigestCase {
    const wchar_t* text;
    const wchar_t* digest;
};

TEST_F(MainWindowTest, ConvertPutsTheDigestOfTheInputBoxInTheOutputBox)
{
    for (const DigestCase& c : {DigestCase{L"abc", L"900150983cd24fb0d6963f7d28e17f72"},
                                DigestCase{L"中文", L"bcce109775e8e1972e9f5fcda3e12895"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        SetTexts(c.text, L"earlier");
        Click(ControlId::Command1);
        EXPECT_EQ(Text2(), c.digest);
        EXPECT_EQ(Text1(), c.text);
    }
}

TEST_F(MainWindowTest, ConvertOfAnEmptyInputBoxLeavesTheOutputBoxAsItWas)
{
    const NoticeCatcher catcher;
    SetTexts(L"", L"900150983cd24fb0d6963f7d28e17f72");
    Click(ControlId::Command1);
    EXPECT_EQ(Text2(), L"900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(catcher.Notices().empty());
}

TEST_F(MainWindowTest, ClearEmptiesBothBoxes)
{
    SetTexts(L"中文", L"bcce109775e8e1972e9f5fcda3e12895");
    Click(ControlId::Command2);
    EXPECT_EQ(Text1(), L"");
    EXPECT_EQ(Text2(), L"");
}

TEST_F(MainWindowTest, ExitEndsTheProcessWithStatusZero)
{
    SetTexts(L"abc", L"");
    EXPECT_EXIT(Click(ControlId::Command3), ::testing::ExitedWithCode(0), "");
}

// Escape in either box, as the message loop hands it on and as a key sent
// straight to the box: a multi-line edit control in a window that runs
// IsDialogMessage closes its parent on Escape unless the box swallows it.
class EscapeTest : public MainWindowTest, public ::testing::WithParamInterface<ControlId> {};

TEST_P(EscapeTest, LeavesTheWindowAndBothBoxesAsTheyWere)
{
    SetTexts(L"中文\r\nabc", L"bcce109775e8e1972e9f5fcda3e12895");
    const HWND box = Control(GetParam());
    SetFocus(box);
    ASSERT_EQ(GetFocus(), box);

    constexpr LPARAM kEscapeDown = 0x00010001;  // repeat count 1, scan code 1
    constexpr LPARAM kEscapeUp = static_cast<LPARAM>(0xC0010001u);
    // Through IsDialogMessage, the way a key press arrives.
    PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, kEscapeDown);
    PostMessageW(box, WM_KEYUP, VK_ESCAPE, kEscapeUp);
    PumpMessages(handle);
    ASSERT_TRUE(IsWindow(handle)) << "Escape through the message loop closed the window";
    // Straight to the box, key and character.
    SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, kEscapeDown);
    SendMessageW(box, WM_CHAR, VK_ESCAPE, kEscapeDown);
    SendMessageW(box, WM_KEYUP, VK_ESCAPE, kEscapeUp);
    PumpMessages(handle);
    ASSERT_TRUE(IsWindow(handle)) << "Escape sent to the box closed the window";

    EXPECT_EQ(Text1(), L"中文\r\nabc");
    EXPECT_EQ(Text2(), L"bcce109775e8e1972e9f5fcda3e12895");
}

INSTANTIATE_TEST_SUITE_P(InEitherBox, EscapeTest, ::testing::Values(ControlId::Text1, ControlId::Text2),
                         [](const auto& info) { return std::string(zentavo::LayoutOf(info.param).name); });

// How the paste is asked for: the message itself, or the keys that send it.
enum class PasteBy { Message, CtrlV, ShiftInsert };

// Holds modifier keys down in this thread's key state, as GetKeyState and
// TranslateMessage see them, for as long as it lives.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<BYTE> keys)
    {
        GetKeyboardState(m_before.data());
        std::array<BYTE, 256> held = m_before;
        for (const BYTE key : keys)
            held[key] |= 0x80;
        SetKeyboardState(held.data());
    }
    ~HeldKeys() { SetKeyboardState(m_before.data()); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    std::array<BYTE, 256> m_before{};
};

void Paste(HWND dialog, HWND box, PasteBy by)
{
    if (by == PasteBy::Message) {
        SendMessageW(box, WM_PASTE, 0, 0);
        return;
    }
    const bool ctrlV = by == PasteBy::CtrlV;
    const HeldKeys held = ctrlV ? HeldKeys{VK_CONTROL, VK_LCONTROL} : HeldKeys{VK_SHIFT, VK_LSHIFT};
    const WPARAM key = ctrlV ? 'V' : VK_INSERT;
    PostMessageW(box, WM_KEYDOWN, key, 1);
    PostMessageW(box, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    PumpMessages(dialog);
}

struct PasteCase {
    const char* name;
    std::size_t limit;      // the input box's limit: its own, or a small one set by the test
    const wchar_t* before;  // the box's text
    DWORD selectionStart;   // the selection the paste replaces
    DWORD selectionEnd;
    std::size_t pasted;    // units on the clipboard
    const wchar_t* after;  // nullptr: the paste is refused
};

// Paste of "x" * pasted; where it goes in, after is the box with the
// selection replaced ("X" stands for the whole pasted run).
const PasteCase kPasteCases[] = {
    {"OnePastTheLimitIntoAnEmptyBox", kInputBoxLimit, L"", 0, 0, kInputBoxLimit + 1, nullptr},
    {"WithinTheLimitAloneButNotBesideTheKeptText", kInputBoxLimit, L"abcdef", 2, 4, kInputBoxLimit - 3, nullptr},
    {"ToTheLimitInPlaceOfTheSelection", 10, L"abcdef", 2, 4, 6, L"abXef"},
    {"OnePastTheLimitInPlaceOfTheSelection", 10, L"abcdef", 2, 4, 7, nullptr},
    {"ToTheLimitIntoAnEmptyBox", 10, L"", 0, 0, 10, L"X"},
};

void PrintTo(const PasteCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(PasteBy by, std::ostream* out)
{
    constexpr std::array<const char*, 3> kBy{"WM_PASTE", "Ctrl+V", "Shift+Insert"};
    *out << kBy[static_cast<std::size_t>(by)];
}

class PasteTest : public MainWindowTest, public ::testing::WithParamInterface<std::tuple<PasteCase, PasteBy>> {};

TEST_P(PasteTest, GoesInWholeOrIsRefusedWithTheNotice)
{
    const auto& [c, by] = GetParam();
    const HWND input = Control(ControlId::Text1);
    ASSERT_EQ(static_cast<std::size_t>(SendMessageW(input, EM_GETLIMITTEXT, 0, 0)), kInputBoxLimit);
    if (c.limit != kInputBoxLimit)
        SendMessageW(input, EM_SETLIMITTEXT, c.limit, 0);
    SetTexts(c.before, L"");
    SetFocus(input);
    SendMessageW(input, EM_SETSEL, c.selectionStart, static_cast<LPARAM>(c.selectionEnd));
    const std::wstring pasted(c.pasted, L'x');
    ASSERT_TRUE(PutOnClipboard(handle, pasted));

    const NoticeCatcher catcher;
    Paste(handle, input, by);
    if (c.after == nullptr) {
        EXPECT_EQ(Text1(), c.before) << "the refused paste changed the box";
        ExpectShown(catcher.Notices(), zentavo::kInputBoxFullNotice);
    } else {
        std::wstring after(c.after);
        after.replace(after.find(L'X'), 1, pasted);
        EXPECT_EQ(Text1(), after);
        EXPECT_TRUE(catcher.Notices().empty());
    }
}

[[nodiscard]] std::string PasteTestName(const ::testing::TestParamInfo<std::tuple<PasteCase, PasteBy>>& info)
{
    constexpr std::array<const char*, 3> kBy{"ByWmPaste", "ByCtrlV", "ByShiftInsert"};
    return std::string(std::get<0>(info.param).name) + kBy[static_cast<std::size_t>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Cases, PasteTest,
                         ::testing::Combine(::testing::ValuesIn(kPasteCases),
                                            ::testing::Values(PasteBy::Message, PasteBy::CtrlV, PasteBy::ShiftInsert)),
                         PasteTestName);

TEST_F(MainWindowTest, ConvertOutOfMemoryShowsTheNoticeAndKeepsBothBoxes)
{
    // A text whose message is larger than any request the limit lets through;
    // the box's own buffer is read in place, so only the message is refused.
    // Short lines: wine's edit control takes long to wrap one long word.
    std::wstring input;
    for (int line = 0; line < 1024; ++line)
        input += L"abcdefgh\r\n";
    SetTexts(input.c_str(), L"earlier");
    const NoticeCatcher catcher;
    {
        const zentavo::testing::AllocationLimit limit(4 * 1024);
        Click(ControlId::Command1);
        EXPECT_GT(limit.Refusals(), 0u);
    }
    ExpectShown(catcher.Notices(), zentavo::kOutOfMemoryNotice);
    EXPECT_EQ(Text1(), input);
    EXPECT_EQ(Text2(), L"earlier");
}

// Records the cursor each time one of the given messages reaches a window.
class CursorWitness {
public:
    CursorWitness(HWND window, std::initializer_list<UINT> messages, std::initializer_list<UINT> notifications = {})
        : m_window(window), m_messages(messages), m_notifications(notifications)
    {
        SetWindowSubclass(m_window, Proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    ~CursorWitness() { RemoveWindowSubclass(m_window, Proc, kSubclassId); }
    CursorWitness(const CursorWitness&) = delete;
    CursorWitness& operator=(const CursorWitness&) = delete;

    [[nodiscard]] const std::vector<HCURSOR>& Seen() const noexcept { return m_seen; }

private:
    static constexpr UINT_PTR kSubclassId = 0x7E57;

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        auto* self = reinterpret_cast<CursorWitness*>(data);
        const bool notification = message == WM_COMMAND && std::ranges::find(self->m_notifications, HIWORD(wParam)) !=
                                                               self->m_notifications.end();
        if (notification || std::ranges::find(self->m_messages, message) != self->m_messages.end())
            self->m_seen.push_back(GetCursor());
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND m_window;
    std::vector<UINT> m_messages;
    std::vector<UINT> m_notifications;
    std::vector<HCURSOR> m_seen;
};

TEST_F(MainWindowTest, PasteAndConvertShowTheWaitCursorWhileTheyRun)
{
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    const HCURSOR before = LoadCursorW(nullptr, IDC_IBEAM);
    const HWND input = Control(ControlId::Text1);
    SetFocus(input);
    SetCursor(before);
    ASSERT_EQ(GetCursor(), before);
    {
        // The box tells the window of the text it took while the paste runs.
        const CursorWitness witness(handle, {}, {EN_UPDATE, EN_CHANGE});
        ASSERT_TRUE(PutOnClipboard(handle, L"中文"));
        SendMessageW(input, WM_PASTE, 0, 0);
        ASSERT_EQ(Text1(), L"中文");
        ASSERT_FALSE(witness.Seen().empty()) << "the box sent no EN_UPDATE or EN_CHANGE";
        for (const HCURSOR seen : witness.Seen())
            EXPECT_EQ(seen, wait) << "not the wait cursor during the paste";
        EXPECT_EQ(GetCursor(), before) << "the paste left the wait cursor on";
    }
    {
        // Convert reads the box while it runs.
        const CursorWitness witness(input, {WM_GETTEXTLENGTH, WM_GETTEXT, EM_GETHANDLE});
        Click(ControlId::Command1);
        ASSERT_EQ(Text2(), L"bcce109775e8e1972e9f5fcda3e12895");
        ASSERT_FALSE(witness.Seen().empty()) << "Convert did not read the input box";
        for (const HCURSOR seen : witness.Seen())
            EXPECT_EQ(seen, wait) << "not the wait cursor during Convert";
        EXPECT_EQ(GetCursor(), before) << "Convert left the wait cursor on";
    }
}

[[nodiscard]] int At(int twips, int dpi) { return twips * dpi / zentavo::kTwipsPerInch; }

// The caption and borders the system puts around a client area at a DPI.
[[nodiscard]] SIZE FrameAt(HWND window, UINT dpi)
{
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    const auto adjust = reinterpret_cast<AdjustForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT frame{};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    if (adjust)
        adjust(&frame, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

[[nodiscard]] UINT OwnDpi(HWND window)
{
    using GetDpi = UINT(WINAPI*)(HWND);
    const auto getDpi = reinterpret_cast<GetDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const zentavo::win32::WindowDc screen(nullptr);
    return getDpi ? getDpi(window) : static_cast<UINT>(GetDeviceCaps(screen.Get(), LOGPIXELSY));
}

class DpiChangeTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(DpiChangeTest, PlacesEveryControlAndSizesTheClientAreaForTheNewDensity)
{
    const int dpi = GetParam();
    const RECT suggested = ChangeDpi(dpi);

    for (const zentavo::ControlLayout& layout : kControls) {
        SCOPED_TRACE(std::string(layout.name));
        // A frame's children are laid out from the frame's corner.
        int left = layout.left;
        int top = layout.top;
        if (layout.parent) {
            left += zentavo::LayoutOf(*layout.parent).left;
            top += zentavo::LayoutOf(*layout.parent).top;
        }
        const RECT rect = ClientRectOf(handle, Control(layout.id));
        EXPECT_EQ(rect.left, At(left, dpi));
        EXPECT_EQ(rect.top, At(top, dpi));
        EXPECT_EQ(rect.right - rect.left, At(layout.width, dpi));
        EXPECT_EQ(rect.bottom - rect.top, At(layout.height, dpi));
    }
    // The window takes the frame of the new density around the new client
    // area. On Windows the message comes once the window has that density and
    // the system draws that very frame; here the window keeps its own, and
    // the client area gains or loses the difference.
    const SIZE newFrame = FrameAt(handle, static_cast<UINT>(dpi));
    const SIZE ownFrame = FrameAt(handle, OwnDpi(handle));
    RECT client{};
    GetClientRect(handle, &client);
    EXPECT_EQ(client.right, At(zentavo::kClientWidthTwips, dpi) + newFrame.cx - ownFrame.cx);
    EXPECT_EQ(client.bottom, At(zentavo::kClientHeightTwips, dpi) + newFrame.cy - ownFrame.cy);
    RECT window{};
    GetWindowRect(handle, &window);
    EXPECT_EQ(window.left, suggested.left) << "the window left the place the system suggested";
    EXPECT_EQ(window.top, suggested.top);
}

INSTANTIATE_TEST_SUITE_P(Densities, DpiChangeTest, ::testing::Values(120, 144, 192), DpiName);

// The window in the user's text size: the system's message font, and 1.5
// and 2 times its size, at 96 DPI.
class FontScaleTest : public MainWindowTest, public ::testing::WithParamInterface<double> {
protected:
    FontScaleTest() { zentavo::testing::g_messageFontScale = GetParam(); }
};

[[nodiscard]] std::string FontScaleName(const ::testing::TestParamInfo<double>& info)
{
    std::string name = "x" + std::to_string(info.param);
    name.erase(name.find_last_not_of('0') + 1);
    if (name.back() == '.')
        name.pop_back();
    std::ranges::replace(name, '.', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontScaleTest, ::testing::Values(1.0, 1.5, 2.0), FontScaleName);

// Twips at 96 DPI times a font's scale.
[[nodiscard]] int AtScale(int twips, double scale) { return At(twips, static_cast<int>(zentavo::kDefaultDpi * scale)); }

TEST_P(FontScaleTest, LaysTheWindowOutAsLargerAsTheFontIs)
{
    for (const zentavo::ControlLayout& layout : kControls) {
        SCOPED_TRACE(std::string(layout.name));
        POINT origin{layout.left, layout.top};
        if (layout.parent) {
            origin.x += zentavo::LayoutOf(*layout.parent).left;
            origin.y += zentavo::LayoutOf(*layout.parent).top;
        }
        const RECT rect = ClientRectOf(handle, Control(layout.id));
        EXPECT_EQ(rect.left, AtScale(origin.x, GetParam()));
        EXPECT_EQ(rect.top, AtScale(origin.y, GetParam()));
        EXPECT_EQ(rect.right - rect.left, AtScale(layout.width, GetParam()));
        EXPECT_EQ(rect.bottom - rect.top, AtScale(layout.height, GetParam()));
    }
    RECT client{};
    GetClientRect(handle, &client);
    EXPECT_EQ(client.right, AtScale(zentavo::kClientWidthTwips, GetParam()));
    EXPECT_EQ(client.bottom, AtScale(zentavo::kClientHeightTwips, GetParam()));
}

// The rectangle DrawText gives a text in a control's font, from the origin.
[[nodiscard]] RECT TextExtent(HWND control, std::wstring_view text, UINT format, LONG width = 0)
{
    const zentavo::win32::WindowDc dc(control);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const zentavo::win32::SelectedObject selected(dc.Get(), font);
    RECT extent{0, 0, width, 0};
    DrawTextW(dc.Get(), text.data(), static_cast<int>(text.size()), &extent, format | DT_CALCRECT | DT_NOPREFIX);
    return extent;
}

[[nodiscard]] std::string Describe(const RECT& r)
{
    return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" + std::to_string(r.left) +
           "+" + std::to_string(r.top);
}

[[nodiscard]] bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST_P(FontScaleTest, EveryCaptionLiesInsideItsControl)
{
    for (const zentavo::ControlLayout& layout : kControls) {
        SCOPED_TRACE(std::string(layout.name));
        const HWND shown = Control(layout.id);
        const std::wstring caption = WindowText(shown);
        RECT place{};
        GetClientRect(shown, &place);
        if (layout.kind == zentavo::ControlKind::PushButton) {
            // Centred, as the button draws it, inside its focus rectangle.
            const RECT extent = TextExtent(shown, caption, DT_SINGLELINE);
            const LONG width = extent.right;
            const LONG height = extent.bottom;
            const RECT text{(place.right - width) / 2, (place.bottom - height) / 2, (place.right + width) / 2,
                            (place.bottom + height) / 2};
            RECT inside = place;
            InflateRect(&inside, -5, -5);
            EXPECT_TRUE(Contains(inside, text)) << Describe(text) << " outside " << Describe(inside);
        } else if (layout.kind == zentavo::ControlKind::Frame) {
            // On the top edge, clear of the box inside.
            const RECT extent = TextExtent(shown, caption, DT_SINGLELINE);
            const ControlId boxId = layout.id == ControlId::Frame1 ? ControlId::Text1 : ControlId::Text2;
            const LONG boxTop = ClientRectOf(handle, Control(boxId)).top - ClientRectOf(handle, shown).top;
            EXPECT_LE(extent.bottom, boxTop) << "the caption runs into the box";
            EXPECT_LE(extent.right, place.right) << "wider than its frame";
        } else if (layout.kind == zentavo::ControlKind::Label) {
            // Both lines whole, the address unbroken on its own.
            const RECT text = TextExtent(shown, caption, DT_WORDBREAK, place.right);
            EXPECT_TRUE(Contains(place, text)) << Describe(text) << " outside " << Describe(place);
            const std::wstring address = caption.substr(caption.find(L'\n') + 1);
            EXPECT_LE(TextExtent(shown, address, DT_SINGLELINE).right, place.right) << "the address is cut";
        }
    }
}

TEST_P(FontScaleTest, BoxesAndButtonsKeepClearOfEachOther)
{
    RECT client{};
    GetClientRect(handle, &client);
    for (const zentavo::ControlLayout& layout : kControls) {
        SCOPED_TRACE(std::string(layout.name));
        const RECT rect = ClientRectOf(handle, Control(layout.id));
        EXPECT_TRUE(Contains(client, rect)) << Describe(rect);
        if (layout.kind == zentavo::ControlKind::TextBox) {
            EXPECT_TRUE(Contains(ClientRectOf(handle, Control(*layout.parent)), rect)) << "the box leaves its frame";
        }
        if (layout.kind != zentavo::ControlKind::TextBox && layout.kind != zentavo::ControlKind::PushButton)
            continue;
        // Neither box nor button meets another, nor any frame but its own,
        // nor the label.
        for (const zentavo::ControlLayout& other : kControls) {
            if (other.id == layout.id || other.id == layout.parent || other.kind == zentavo::ControlKind::Picture)
                continue;
            RECT common{};
            const RECT otherRect = ClientRectOf(handle, Control(other.id));
            EXPECT_FALSE(IntersectRect(&common, &rect, &otherRect)) << "meets " << other.name;
        }
    }
}

TEST_F(MainWindowTest, ALargerMessageFontLaysTheWindowOutAnew)
{
    RECT designed{};
    GetClientRect(handle, &designed);
    // The system tells every window of a change of the non-client metrics,
    // whose message font is the one the window follows.
    const auto tell = [&](double scale) {
        zentavo::testing::g_messageFontScale = scale;
        SendMessageW(handle, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
        PumpMessages(handle);
        RECT client{};
        GetClientRect(handle, &client);
        return client;
    };
    const RECT twice = tell(2);
    EXPECT_EQ(twice.right, 2 * designed.right);
    EXPECT_EQ(twice.bottom, 2 * designed.bottom);
    const RECT button = ClientRectOf(handle, Control(ControlId::Command1));
    EXPECT_EQ(Describe(button), "130x50+448+544");
    const RECT again = tell(1);
    EXPECT_EQ(again.right, designed.right);
    EXPECT_EQ(again.bottom, designed.bottom);
}

}  // namespace

namespace {

// A banner picture of the resources drawn from the top-left corner at the
// size it shows at a density, made as it is for madeForDpi.
[[nodiscard]] std::function<void(HDC, const RECT&)> DrawPicture(int resourceId, int madeForDpi, int dpi)
{
    return [=](HDC dc, const RECT& area) {
        const zentavo::win32::BannerPicture picture(GetModuleHandleW(nullptr), resourceId);
        const SIZE size{MulDiv(picture.Size().cx, dpi, madeForDpi), MulDiv(picture.Size().cy, dpi, madeForDpi)};
        picture.Draw(dc, {area.left, area.top, area.left + size.cx, area.top + size.cy});
    };
}

class BannerDpiTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(BannerDpiTest, IsThePlainPictureAt96DpiAndTheTwinScaledDownAboveIt)
{
    const int dpi = GetParam();
    BringToDpi(dpi);
    const HWND picture = Control(ControlId::Image1);
    RECT bounds{};
    GetClientRect(picture, &bounds);
    const SIZE size{bounds.right, bounds.bottom};
    const std::vector<std::uint32_t> drawn = PixelsOf(size, [&](HDC dc, const RECT& area) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(picture));
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = picture;
        item.hDC = dc;
        item.rcItem = area;
        SendMessageW(handle, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    });
    const std::vector<std::uint32_t> plain = PixelsOf(size, DrawPicture(IDR_BANNER, zentavo::kDefaultDpi, dpi));
    const std::vector<std::uint32_t> twin =
        PixelsOf(size, DrawPicture(IDR_BANNER_2X, zentavo::kBanner2xScale * zentavo::kDefaultDpi, dpi));
    ASSERT_FALSE(drawn.empty());
    ASSERT_NE(plain, twin) << "the two pictures drawn alike at " << dpi << " dpi";
    if (dpi == zentavo::kDefaultDpi)
        EXPECT_TRUE(drawn == plain) << "not the plain picture, pixel for pixel";
    else
        EXPECT_TRUE(drawn == twin) << "not the @2x picture scaled to " << dpi << " dpi";
}

INSTANTIATE_TEST_SUITE_P(Densities, BannerDpiTest, ::testing::Values(96, 120, 144, 192), DpiName);

}  // namespace

// What a screen reader and a user of high contrast get from Zentavo.exe's
// window, in-process: each control read through Active Accessibility as a
// screen reader reads it, the events that tell of a new digest, the colours
// the window draws in, and the digest on one line of the output box.
#include "tests/support/expected_window.h"
#include "tests/win32_window/message_pump.h"
#include "tests/win32_window/window_fixture.h"
#include "tests/win32_window/window_pixels.h"
#include "window/layout.h"
#include "window/win32/announcer.h"
#include "window/win32/main_window.h"
#include "window/win32/win32_handles.h"
#include "window/win32/window_text.h"

#include <windows.h>
#include <gtest/gtest.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using zentavo::ControlId;
using zentavo::testing::ClientRectOf;
using zentavo::testing::PixelsOf;
using zentavo::testing::PumpMessages;
using zentavo::testing::Utf8Of;
using zentavo::testing::WideOf;
using zentavo::win32::ComPointer;
using zentavo::win32::WindowText;

// What the window's UI Automation functions were asked, through a lookup that
// offers the two it looks for, and what the output box showed as each
// notification was raised.
struct UiaCalls {
    std::vector<HWND> hosts;
    std::vector<std::wstring> spoken;
    std::vector<int> kinds;
    std::vector<std::wstring> shownMeanwhile;
    HWND output = nullptr;
};
UiaCalls g_uia;

// A provider that answers nothing, for the fake notification to be raised on;
// a COM object that lives as long as the test program and is never deleted.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): see above
class SilentProvider final : public IRawElementProviderSimple {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple**) override { return E_NOTIMPL; }
};
SilentProvider g_provider;

HRESULT WINAPI FakeHostProvider(HWND window, IRawElementProviderSimple** provider)
{
    g_uia.hosts.push_back(window);
    *provider = &g_provider;
    return S_OK;
}

HRESULT WINAPI FakeRaiseNotification(IRawElementProviderSimple* provider, int kind, int, BSTR text, BSTR)
{
    if (provider == &g_provider) {
        g_uia.spoken.emplace_back(text, SysStringLen(text));
        g_uia.kinds.push_back(kind);
        g_uia.shownMeanwhile.push_back(WindowText(g_uia.output));
    }
    return S_OK;
}

FARPROC FakeUiaLookup(const char* name)
{
    const std::string_view wanted(name);
    if (wanted == "UiaHostProviderFromHwnd")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&FakeHostProvider));
    if (wanted == "UiaRaiseNotificationEvent")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&FakeRaiseNotification));
    return nullptr;
}

bool g_highContrast = false;
bool HighContrastAsSet() { return g_highContrast; }

// A high-contrast scheme whose buttons' colours differ from the window's,
// their text from the window's text among them, so that each shows where it
// is used. The window's are the system's own: the theme draws the frames'
// captions in its text colour, whatever the window asks.
COLORREF HighContrastScheme(int index)
{
    switch (index) {
    case COLOR_BTNFACE:
        return RGB(0x00, 0x00, 0x60);
    case COLOR_BTNTEXT:
        return RGB(0xFF, 0xFF, 0x00);
    default:
        return GetSysColor(index);
    }
}

class AccessibleWindowTest : public zentavo::testing::WindowTest {
protected:
    AccessibleWindowTest()
        : WindowTest({.highContrast = HighContrastAsSet,
                      .colour = HighContrastScheme,
                      .messageFont = zentavo::testing::ScaledMessageFont,
                      .uia = FakeUiaLookup})
    {
    }

    void SetUp() override
    {
        g_uia = {};
        g_highContrast = false;
        WindowTest::SetUp();
        g_uia.output = Control(ControlId::Text2);
    }

    // Space on a focused button, as the keyboard presses it.
    void PressSpace(ControlId id) const
    {
        const HWND button = Control(id);
        SetFocus(button);
        // The key's scan code and repeat count, and for its release the
        // previous-state and transition bits.
        SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
        SendMessageW(button, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001U));
        PumpMessages(handle);
    }
};

// A control's client object as a screen reader asks for it.
[[nodiscard]] ComPointer<IAccessible> AccessibleOf(HWND control)
{
    void* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, &object)))
        return nullptr;
    return ComPointer<IAccessible>(static_cast<IAccessible*>(object));
}

// The object the system itself makes for the control's class.
[[nodiscard]] ComPointer<IAccessible> StandardAccessibleOf(HWND control)
{
    void* object = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible, &object)))
        return nullptr;
    return ComPointer<IAccessible>(static_cast<IAccessible*>(object));
}

[[nodiscard]] VARIANT Self()
{
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

[[nodiscard]] std::wstring NameOf(IAccessible& accessible)
{
    BSTR name = nullptr;
    if (FAILED(accessible.get_accName(Self(), &name)) || name == nullptr)
        return {};
    std::wstring text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

[[nodiscard]] long IntegerOf(HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, VARIANT*),
                             IAccessible& accessible)
{
    VARIANT value{};
    if (FAILED((accessible.*property)(Self(), &value)) || value.vt != VT_I4)
        return -1;
    return value.lVal;
}

[[nodiscard]] long RoleOf(IAccessible& accessible) { return IntegerOf(&IAccessible::get_accRole, accessible); }
[[nodiscard]] long StateOf(IAccessible& accessible) { return IntegerOf(&IAccessible::get_accState, accessible); }

TEST_F(AccessibleWindowTest, ScreenReadersReadEachControlsNameWithTheSystemsRoleAndState)
{
    for (const zentavo::expected::Control& row : zentavo::expected::kControls) {
        SCOPED_TRACE(std::string(zentavo::LayoutOf(row.id).name));
        const ComPointer<IAccessible> read = AccessibleOf(Control(row.id));
        const ComPointer<IAccessible> standard = StandardAccessibleOf(Control(row.id));
        ASSERT_TRUE(read && standard);
        EXPECT_EQ(Utf8Of(NameOf(*read)), row.name);
        EXPECT_EQ(RoleOf(*read), RoleOf(*standard));
        EXPECT_EQ(StateOf(*read), StateOf(*standard));
    }
    // The boxes stay text, the output box read-only.
    const ComPointer<IAccessible> input = AccessibleOf(Control(ControlId::Text1));
    const ComPointer<IAccessible> output = AccessibleOf(Control(ControlId::Text2));
    EXPECT_EQ(RoleOf(*input), ROLE_SYSTEM_TEXT);
    EXPECT_EQ(RoleOf(*output), ROLE_SYSTEM_TEXT);
    EXPECT_EQ(StateOf(*input) & STATE_SYSTEM_READONLY, 0);
    EXPECT_NE(StateOf(*output) & STATE_SYSTEM_READONLY, 0);
    // The object a screen reader gets still knows its window.
    HWND found = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(input.get(), &found), S_OK);
    EXPECT_EQ(found, Control(ControlId::Text1));
}

// The events of one kind a screen reader hears from this program's windows,
// in the order they come.
class HeardEvents {
public:
    explicit HeardEvents(DWORD event)
        : m_event(event),
          m_hook(SetWinEventHook(event, event, nullptr, &Heard, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT))
    {
        s_heard[event].clear();
    }
    ~HeardEvents() { UnhookWinEvent(m_hook); }
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    [[nodiscard]] bool Hooked() const { return m_hook != nullptr; }

    // Every event heard up to a marker raised now on marker: the events come
    // in order, so what came before it is all that came.
    [[nodiscard]] std::vector<HWND> HeardBefore(HWND dialog, HWND marker) const
    {
        std::vector<HWND>& heard = s_heard[m_event];
        NotifyWinEvent(m_event, marker, OBJID_CLIENT, CHILDID_SELF);
        const ULONGLONG ceiling = GetTickCount64() + 30'000;
        while (std::ranges::find(heard, marker) == heard.end() && GetTickCount64() < ceiling) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            PumpMessages(dialog);
        }
        std::vector<HWND> before;
        const auto at = std::ranges::find(heard, marker);
        before.assign(heard.begin(), at);
        heard.erase(heard.begin(), at == heard.end() ? at : at + 1);
        return before;
    }

private:
    static void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
    {
        if (object == OBJID_CLIENT && child == CHILDID_SELF)
            s_heard[event].push_back(window);
    }

    static inline std::map<DWORD, std::vector<HWND>> s_heard;
    DWORD m_event;
    HWINEVENTHOOK m_hook;
};

// The value a screen reader reads from a control when the control tells of a
// new value: read through Active Accessibility inside the event's hook,
// which this process runs on the spot, in the thread that raised the event.
class ValuesOnChange {
public:
    explicit ValuesOnChange(HWND control)
        : m_hook(SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, GetModuleHandleW(nullptr), &Read,
                                 GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_INCONTEXT))
    {
        s_control = control;
        s_read.clear();
    }
    ~ValuesOnChange() { UnhookWinEvent(m_hook); }
    ValuesOnChange(const ValuesOnChange&) = delete;
    ValuesOnChange& operator=(const ValuesOnChange&) = delete;

    [[nodiscard]] bool Hooked() const { return m_hook != nullptr; }
    [[nodiscard]] const std::vector<std::wstring>& Read() const { return s_read; }

private:
    static void CALLBACK Read(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
    {
        if (window != s_control)
            return;
        IAccessible* found = nullptr;
        VARIANT which{};
        if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &found,
                                             &which)) ||
            found == nullptr)
            return;
        const ComPointer<IAccessible> accessible(found);
        BSTR value = nullptr;
        if (SUCCEEDED(accessible->get_accValue(which, &value)) && value != nullptr) {
            s_read.emplace_back(value, SysStringLen(value));
            SysFreeString(value);
        }
    }

    static inline HWND s_control = nullptr;
    static inline std::vector<std::wstring> s_read;
    HWINEVENTHOOK m_hook;
};

TEST_F(AccessibleWindowTest, ConvertShowsTheDigestBeforeItTellsScreenReaders)
{
    // A screen reader reads the box's value when told it changed, and
    // Narrator's notification comes with the text; either must find the
    // new digest in the box, not what it held before.
    const ValuesOnChange values(Control(ControlId::Text2));
    ASSERT_TRUE(values.Hooked());
    SetTexts(L"abc", L"earlier");
    PressSpace(ControlId::Command1);
    const std::wstring digest = L"900150983cd24fb0d6963f7d28e17f72";
    ASSERT_EQ(Text2(), digest);
    EXPECT_EQ(values.Read(), std::vector<std::wstring>{digest});
    EXPECT_EQ(g_uia.shownMeanwhile, std::vector<std::wstring>{digest});
}

TEST_F(AccessibleWindowTest, ConvertTellsScreenReadersOfTheDigestWhileTheFocusStaysOnTheButton)
{
    const HeardEvents changes(EVENT_OBJECT_VALUECHANGE);
    const HeardEvents focusMoves(EVENT_OBJECT_FOCUS);
    ASSERT_TRUE(changes.Hooked());
    ASSERT_TRUE(focusMoves.Hooked());
    const HWND button = Control(ControlId::Command1);
    const HWND output = Control(ControlId::Text2);
    const HWND marker = Control(ControlId::Label1);
    SetWindowTextW(Control(ControlId::Text1), L"abc");
    PressSpace(ControlId::Command1);
    ASSERT_EQ(WindowText(output), L"900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(changes.HeardBefore(handle, marker), std::vector<HWND>{output});
    // The focus moves to the button and nowhere after. Told by the moves the
    // window makes, not by where the focus is at the end: the other tests'
    // windows share this desktop, and one that opens meanwhile takes the
    // activation and with it the focus.
    const std::vector<HWND> moves = focusMoves.HeardBefore(handle, marker);
    ASSERT_FALSE(moves.empty()) << "no move of the focus was heard, not even to the button";
    EXPECT_EQ(moves.back(), button) << "Convert moved the focus off the button";
    // UI Automation speaks it from the output box, as a finished action.
    const std::vector<std::wstring> spoken{
        WideOf(std::string(zentavo::expected::Of(ControlId::Text2).name) + " 900150983cd24fb0d6963f7d28e17f72")};
    EXPECT_EQ(g_uia.hosts, std::vector<HWND>{output});
    EXPECT_EQ(g_uia.spoken, spoken);
    EXPECT_EQ(g_uia.kinds, std::vector<int>{2}) << "NotificationKind_ActionCompleted";

    // An empty box digests nothing and tells nothing.
    SetWindowTextW(Control(ControlId::Text1), L"");
    PressSpace(ControlId::Command1);
    EXPECT_EQ(WindowText(output), L"900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(changes.HeardBefore(handle, marker), std::vector<HWND>{});
    EXPECT_EQ(g_uia.spoken, spoken);
}

TEST(Announcer, FindsUiAutomationInTheSystemFolder)
{
    // Every system from Windows 7 has the host provider; the notification
    // came with Windows 10 1709 (wine 8 has none), and is looked for alone.
    EXPECT_NE(zentavo::win32::FindUiaFunction("UiaHostProviderFromHwnd"), nullptr);
    EXPECT_EQ(zentavo::win32::FindUiaFunction("NoSuchFunction"), nullptr);
}

}  // namespace

namespace {

// The window as it drew itself, as 0xRRGGBB pixels of its client area, row
// by row: read from its own surface, which its controls draw on too, so that
// the other tests' windows on this desktop cannot cover what is read, as
// they could on the screen.
class ClientPixels {
public:
    explicit ClientPixels(HWND window)
    {
        RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT client{};
        GetClientRect(window, &client);
        m_width = static_cast<std::size_t>(client.right);
        const zentavo::win32::WindowDc drawn(window);
        m_pixels = PixelsOf({client.right, client.bottom}, [&](HDC dc, const RECT& area) {
            BitBlt(dc, 0, 0, area.right, area.bottom, drawn.Get(), 0, 0, SRCCOPY);
        });
    }

    [[nodiscard]] std::uint32_t At(int x, int y) const
    {
        return m_pixels[static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)];
    }

private:
    std::size_t m_width = 0;
    std::vector<std::uint32_t> m_pixels;
};

// WCAG 2.1's relative luminance of an 0xRRGGBB colour, and the contrast of two.
[[nodiscard]] double Luminance(std::uint32_t rgb)
{
    const auto channel = [](std::uint32_t value) {
        const double c = static_cast<double>(value & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

[[nodiscard]] double Contrast(std::uint32_t a, std::uint32_t b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background of an area (its commonest colour) and the contrast to it of
// the pixel that stands out most, the core of the caption's strokes.
struct CaptionContrast {
    std::uint32_t background = 0;
    std::uint32_t ink = 0;
    double contrast = 1;
};

[[nodiscard]] CaptionContrast ContrastIn(const ClientPixels& pixels, RECT area)
{
    std::vector<std::uint32_t> seen;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            seen.push_back(pixels.At(x, y));
    }
    std::vector<std::uint32_t> sorted = seen;
    std::ranges::sort(sorted);
    CaptionContrast result;
    std::size_t longest = 0;
    for (auto run = sorted.begin(); run != sorted.end();) {
        const auto end = std::ranges::find_if(run, sorted.end(), [&](std::uint32_t c) { return c != *run; });
        if (static_cast<std::size_t>(end - run) > longest) {
            longest = static_cast<std::size_t>(end - run);
            result.background = *run;
        }
        run = end;
    }
    for (const std::uint32_t colour : seen) {
        const double contrast = Contrast(colour, result.background);
        if (contrast > result.contrast) {
            result.contrast = contrast;
            result.ink = colour;
        }
    }
    return result;
}

[[nodiscard]] std::uint32_t Rgb(COLORREF colour)
{
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// Where each caption is drawn and what lies behind it: inside a button's edge,
// along a frame's top edge above its box, the credit line's label.
struct CaptionArea {
    ControlId id;
    RECT area;
};

[[nodiscard]] std::vector<CaptionArea> CaptionAreas(HWND window, const zentavo::win32::MainWindow& main)
{
    std::vector<CaptionArea> areas;
    for (const ControlId id : {ControlId::Command1, ControlId::Command2, ControlId::Command3}) {
        RECT r = ClientRectOf(window, main.Control(id));
        InflateRect(&r, -3, -3);
        areas.push_back({id, r});
    }
    for (const ControlId id : {ControlId::Frame1, ControlId::Frame2}) {
        const RECT frame = ClientRectOf(window, main.Control(id));
        const RECT box =
            ClientRectOf(window, main.Control(id == ControlId::Frame1 ? ControlId::Text1 : ControlId::Text2));
        areas.push_back({id, {frame.left + 2, frame.top, frame.right - 2, box.top - 1}});
    }
    areas.push_back({ControlId::Label1, ClientRectOf(window, main.Control(ControlId::Label1))});
    return areas;
}

TEST_F(AccessibleWindowTest, CaptionsStandOutOnTheFixedColoursAndTakeTheSystemsInHighContrast)
{
    for (const bool highContrast : {false, true, false}) {
        SCOPED_TRACE(highContrast ? "high contrast" : "the window's own colours");
        g_highContrast = highContrast;
        SendMessageW(handle, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        const ClientPixels pixels(handle);
        for (const CaptionArea& caption : CaptionAreas(handle, window)) {
            SCOPED_TRACE(std::string(zentavo::LayoutOf(caption.id).name));
            const CaptionContrast measured = ContrastIn(pixels, caption.area);
            EXPECT_GE(measured.contrast, 4.5);
            // In high contrast each part takes the scheme's colours for its
            // kind: a button's face and text, the window's for the rest.
            const bool isButton = zentavo::LayoutOf(caption.id).kind == zentavo::ControlKind::PushButton;
            const auto scheme = [](int index) { return Rgb(HighContrastScheme(index)); };
            const std::uint32_t background =
                isButton ? (highContrast ? scheme(COLOR_BTNFACE) : zentavo::expected::kButtonRgb)
                : caption.id == ControlId::Label1
                    ? (highContrast ? scheme(COLOR_WINDOW) : zentavo::expected::kWindowRgb)
                    : (highContrast ? scheme(COLOR_WINDOW) : zentavo::expected::kFrameRgb);
            const std::uint32_t text =
                highContrast ? scheme(isButton ? COLOR_BTNTEXT : COLOR_WINDOWTEXT) : zentavo::expected::kInkRgb;
            EXPECT_EQ(measured.background, background);
            EXPECT_EQ(measured.ink, text) << "the caption's text in another colour";
        }
    }
}

// The pixels of the window while a box has the focus: the focus is set, and
// the pixels read, until the box has it before and after the reading, since
// another test's window that opens meanwhile takes the activation and the
// focus with it.
[[nodiscard]] ClientPixels PixelsWithTheFocusIn(HWND window, HWND box)
{
    for (;;) {
        SetForegroundWindow(window);
        SetFocus(box);
        PumpMessages(window);
        if (GetFocus() != box)
            continue;
        ClientPixels pixels(window);
        if (GetFocus() == box)
            return pixels;
    }
}

TEST_F(AccessibleWindowTest, BoxEdgesStandOutAndALineMarksTheFocusedBox)
{
    // Across the middle of each box's left side: its edge against the frame
    // around it, and the line just inside the edge against the box's own
    // background, 3:1 at least, as WCAG 2.1 asks of a control's parts; the
    // box without the focus has no such line.
    for (const bool highContrast : {false, true}) {
        SCOPED_TRACE(highContrast ? "high contrast" : "the window's own colours");
        g_highContrast = highContrast;
        SendMessageW(handle, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        for (const ControlId focused : {ControlId::Text1, ControlId::Text2}) {
            SCOPED_TRACE("the focus in " + std::string(zentavo::LayoutOf(focused).name));
            const ClientPixels pixels = PixelsWithTheFocusIn(handle, Control(focused));
            for (const ControlId box : {ControlId::Text1, ControlId::Text2}) {
                SCOPED_TRACE(std::string(zentavo::LayoutOf(box).name));
                const RECT place = ClientRectOf(handle, Control(box));
                const int y = (place.top + place.bottom) / 2;
                const std::uint32_t frame = pixels.At(place.left - 4, y);
                EXPECT_EQ(frame, highContrast ? Rgb(HighContrastScheme(COLOR_WINDOW)) : zentavo::expected::kFrameRgb);
                EXPECT_GE(Contrast(pixels.At(place.left, y), frame), 3) << "the edge";
                const double mark = Contrast(pixels.At(place.left + 1, y), pixels.At(place.left + 3, y));
                if (box == focused) {
                    EXPECT_GE(mark, 3) << "no line marks the focus";
                } else {
                    EXPECT_LT(mark, 1.5) << "a line marks the box without the focus";
                }
            }
        }
    }
}

// A density, and the message font at it as many times the system's size.
struct DensityAndFont {
    int dpi;
    double fontScale;
};

void PrintTo(const DensityAndFont& param, std::ostream* out)
{
    *out << param.dpi << " DPI, message font " << param.fontScale << " times the system's";
}

class DigestLineTest : public AccessibleWindowTest, public ::testing::WithParamInterface<DensityAndFont> {
protected:
    DigestLineTest() { zentavo::testing::g_messageFontScale = GetParam().fontScale; }

    void TearDown() override
    {
        AccessibleWindowTest::TearDown();
        zentavo::testing::g_messageFontScale = 1;
    }
};

// Whether the box shows a text on one line.
[[nodiscard]] bool OnOneLine(HWND box, const std::wstring& text)
{
    SetWindowTextW(box, text.c_str());
    return SendMessageW(box, EM_GETLINECOUNT, 0, 0) == 1;
}

[[nodiscard]] std::wstring FaceOf(HWND box)
{
    const zentavo::win32::WindowDc dc(box);
    const zentavo::win32::SelectedObject selected(dc.Get(),
                                                  reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    std::array<wchar_t, LF_FACESIZE> face{};
    GetTextFaceW(dc.Get(), LF_FACESIZE, face.data());
    return face.data();
}

TEST_P(DigestLineTest, TakesOneLineOfTheOutputBoxInAFixedWidthFontAtTheLargestSizeThatFits)
{
    const int dpi = GetParam().dpi;
    BringToDpi(dpi);
    const HWND output = Control(ControlId::Text2);
    const std::string face = ::testing::PrintToString(FaceOf(output));
    // Every digit in turn, as wide as a digest of it alone, then a real one.
    std::vector<std::wstring> digests;
    for (const wchar_t digit : std::wstring_view(L"0123456789abcdef"))
        digests.emplace_back(32, digit);
    SetTexts(L"abc", L"");
    Click(ControlId::Command1);
    digests.push_back(Text2());
    for (const std::wstring& digest : digests)
        EXPECT_TRUE(OnOneLine(output, digest)) << "wrapped: " << ::testing::PrintToString(digest);

    // The sixteen digits stand in even columns where the box puts them: a
    // CJK face's Latin half counts, though its pitch flag says variable for
    // the wide Chinese half.
    SetWindowTextW(output, L"0123456789abcdef0");
    std::vector<int> starts;
    for (WPARAM i = 0; i <= 16; ++i)
        starts.push_back(LOWORD(SendMessageW(output, EM_POSFROMCHAR, i, 0)));
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i] - starts[i - 1], starts[1] - starts[0]) << "digit " << i - 1 << " in " << face;

    // A pixel larger, one of them no longer fits, unless the digest already
    // has the message font's size.
    const auto digestFont = reinterpret_cast<HFONT>(SendMessageW(output, WM_GETFONT, 0, 0));
    LOGFONTW larger{};
    GetObjectW(digestFont, sizeof larger, &larger);
    const LONG messageHeight = std::abs(zentavo::testing::ScaledMessageFont(static_cast<UINT>(dpi)).lfHeight);
    if (std::abs(larger.lfHeight) < messageHeight) {
        larger.lfHeight += larger.lfHeight < 0 ? -1 : 1;
        const zentavo::win32::UniqueFont font(CreateFontIndirectW(&larger));
        SendMessageW(output, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        const bool oneFitsNoMore =
            std::ranges::any_of(digests, [&](const std::wstring& digest) { return !OnOneLine(output, digest); });
        EXPECT_TRUE(oneFitsNoMore) << "the digest would fit " << std::abs(larger.lfHeight) << " px high in " << face;
        SendMessageW(output, WM_SETFONT, reinterpret_cast<WPARAM>(digestFont), FALSE);
    }
}

[[nodiscard]] std::string DensityAndFontName(const ::testing::TestParamInfo<DensityAndFont>& info)
{
    std::string name = std::to_string(info.param.dpi) + "Dpi";
    if (info.param.fontScale != 1)
        name += info.param.fontScale == 2 ? "Font2x" : "Font1_5x";
    return name;
}

INSTANTIATE_TEST_SUITE_P(Densities, DigestLineTest,
                         ::testing::Values(DensityAndFont{96, 1}, DensityAndFont{120, 1}, DensityAndFont{144, 1},
                                           DensityAndFont{192, 1}, DensityAndFont{96, 1.5}, DensityAndFont{96, 2}),
                         DensityAndFontName);

}  // namespace

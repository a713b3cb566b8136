#include "window/win32/main_window.h"

#include "resources/resource_ids.h"
#include "window/banner_choice.h"
#include "window/input_box_limit.h"
#include "window/main_window_view.h"
#include "window/win32/accessible_name.h"
#include "window/win32/box_edge.h"
#include "window/win32/box_text.h"
#include "window/win32/control_classes.h"
#include "window/win32/push_button.h"
#include "window/win32/system_dpi.h"
#include "window/win32/text_box.h"
#include "window/win32/wait_cursor.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace zentavo::win32 {
namespace {

constexpr wchar_t kWindowClassName[] = L"ZentavoMainWindow";
// A fixed-size window: no sizing border and no maximise box.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = 0;

// Control ids start above IDOK and IDCANCEL, which IsDialogMessage sends for
// Enter and Escape on its own.
constexpr int kFirstControlId = 100;

[[nodiscard]] constexpr int ControlWindowId(ControlId id) { return kFirstControlId + static_cast<int>(IndexOf(id)); }

[[nodiscard]] std::optional<ControlId> ControlOfWindowId(int windowId)
{
    const int index = windowId - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(kControlCount))
        return std::nullopt;
    return kControls[static_cast<std::size_t>(index)].id;
}

[[nodiscard]] std::wstring Widen(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// A control's top-left corner in the client area, in twips: a frame's
// children are placed from the frame's corner.
[[nodiscard]] POINT ClientOriginTwips(const ControlLayout& layout)
{
    POINT origin{layout.left, layout.top};
    if (layout.parent) {
        origin.x += LayoutOf(*layout.parent).left;
        origin.y += LayoutOf(*layout.parent).top;
    }
    return origin;
}

// The fixed client area at a layout density.
[[nodiscard]] RECT ClientRectAt(int layoutDpi)
{
    return {0, 0, TwipsToPixels(kClientWidthTwips, layoutDpi), TwipsToPixels(kClientHeightTwips, layoutDpi)};
}

// The size a picture made for a density shows at another.
[[nodiscard]] SIZE ScaledSize(SIZE natural, int madeForDpi, int dpi)
{
    return {MulDiv(natural.cx, dpi, madeForDpi), MulDiv(natural.cy, dpi, madeForDpi)};
}

// A font's em in pixels, its cell less the room above the letters, whichever
// way its LOGFONT gives the height.
[[nodiscard]] int EmPixels(HWND window, HFONT font)
{
    const WindowDc dc(window);
    const SelectedObject selected(dc.Get(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    return static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading);
}

[[nodiscard]] bool SameFont(const LOGFONTW& a, const LOGFONTW& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfCharSet == b.lfCharSet && std::wcscmp(a.lfFaceName, b.lfFaceName) == 0;
}

}  // namespace

// The presenter's view of the window: the boxes, the announcer, the message
// box, the cursor, the process and the digest's face, as Win32 has them.
class MainWindow::View final : public MainWindowView {
public:
    explicit View(MainWindow& window) : m_window(window) {}

    // The box's own buffer, read in place.
    [[nodiscard]] std::u16string_view ReadInputBox() override { return m_input.emplace(m_window.m_text1).Utf16(); }
    void ReleaseInputBox() noexcept override { m_input.reset(); }
    void WriteBox(ControlId box, std::string_view text) override
    {
        SetWindowTextW(m_window.Control(box), Widen(text).c_str());
    }
    void ClearBox(ControlId box) override { SetWindowTextW(m_window.Control(box), L""); }

    void Announce(std::string_view text) override { m_window.m_announcer.Announce(m_window.m_text2, Widen(text)); }
    void ShowNoticeBox(const NoticeBox& box) override
    {
        const std::wstring text = Widen(OneTextOf(box));
        const std::wstring title = Widen(box.title);
        MessageBoxW(m_window.m_window, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
    }
    void ShowWaitCursor() override { m_waitCursor.emplace(); }
    void RestoreCursor() noexcept override { m_waitCursor.reset(); }

    [[noreturn]] void EndProcess() override
    {
        // No destructor or message of ours runs after it.
        ExitProcess(0);
    }

    [[nodiscard]] DigestFaceSizes ChooseDigestFace() override
    {
        // The message font's size in a fixed-width face, which tells 0 from O
        // and 1 from l; Consolas is on every Windows from 7 on, and elsewhere
        // the system picks a fixed-width one.
        m_face = m_window.m_messageFont;
        m_face.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        // The digits are Latin letters: a Chinese system's default character
        // set would favour a proportional Chinese face over any fixed-width one.
        m_face.lfCharSet = ANSI_CHARSET;
        wcsncpy(m_face.lfFaceName, L"Consolas", LF_FACESIZE - 1);
        m_face.lfFaceName[LF_FACESIZE - 1] = L'\0';
        // In whole pixels of its height, which a LOGFONT gives either way round.
        return {static_cast<double>(std::abs(m_face.lfHeight)), 1, 1};
    }
    [[nodiscard]] bool SizeDigestFace(double size) override
    {
        LOGFONTW face = m_face;
        const auto height = static_cast<LONG>(size);
        face.lfHeight = m_face.lfHeight < 0 ? -height : height;
        UniqueFont font(CreateFontIndirectW(&face));
        if (!font)
            return false;
        // The box's line follows its font, and a font goes only once the box
        // has taken the next.
        SendMessageW(m_window.m_text2, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        m_window.m_digestFont = std::move(font);
        return true;
    }
    [[nodiscard]] double DigitRunWidth(char digit, int count) const override
    {
        // The box draws a line glyph after glyph, each at its advance.
        const WindowDc dc(m_window.m_text2);
        const SelectedObject selected(dc.Get(), m_window.m_digestFont.get());
        const auto wide = static_cast<wchar_t>(digit);
        SIZE size{};
        GetTextExtentPoint32W(dc.Get(), &wide, 1, &size);
        return static_cast<double>(count) * size.cx;
    }
    [[nodiscard]] double DigestLineWidth() const override
    {
        // The line the box wraps at is its formatting rectangle.
        RECT line{};
        SendMessageW(m_window.m_text2, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
        return line.right - line.left;
    }

private:
    MainWindow& m_window;
    std::optional<BoxText> m_input;
    std::optional<WaitCursor> m_waitCursor;
    LOGFONTW m_face{};  // the digest's, at the message font's size
};

MainWindow::MainWindow(HINSTANCE instance, const SystemAnswers& system)
    : m_instance(instance),
      m_system(system),
      m_announcer(system.uia),
      m_banner(instance, IDR_BANNER),
      m_banner2x(instance, IDR_BANNER_2X),
      m_view(std::make_unique<View>(*this)),
      m_presenter(*m_view)
{
}

MainWindow::~MainWindow() = default;

bool MainWindow::Create(int showCommand)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = m_instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(m_instance, MAKEINTRESOURCEW(IDI_ZENTAVO), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(m_instance, MAKEINTRESOURCEW(IDI_ZENTAVO), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The background is the window's own colour, or the system's in high contrast.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    // A second window of the process (a test's, a benchmark's) finds the
    // class there already.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;

    const std::wstring title = Widen(kWindowTitle);
    // Placed and sized in OnCreate's wake, once the window knows its DPI.
    if (!CreateWindowExW(kWindowExStyle, kWindowClassName, title.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, m_instance, this))
        return false;
    ShowCentred(showCommand);
    return true;
}

std::wstring MainWindow::DigestText(std::u16string_view sMessage)
{
    const std::string digest = MainWindowPresenter::DigestText(sMessage);
    return {digest.begin(), digest.end()};
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->HandleMessage(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate() ? 0 : -1;
    case WM_ACTIVATE:
        // While minimised the window keeps no focus to restore.
        if (HIWORD(wParam) != 0)
            break;
        OnActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DRAWITEM:
        OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_ERASEBKGND:
        OnEraseBackground(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_SETTINGCHANGE:
        // The message font's size is the user's choice of text size.
        if (wParam == SPI_SETNONCLIENTMETRICS)
            OnMessageFontChanged();
        [[fallthrough]];
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        // High contrast is turned on or off by a setting change; the system
        // colours change with a colour change.
        OnColoursChanged();
        break;
    case WM_CTLCOLORSTATIC:
        if (const HBRUSH brush = OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
            return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_NEXTDLGCTL:
        OnNextDlgCtl(wParam, LOWORD(lParam) != 0);
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        m_window = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

bool MainWindow::OnCreate()
{
    CreateControls();
    if (std::ranges::find(m_controls, nullptr) != m_controls.end())
        return false;
    m_text1 = Control(ControlId::Text1);
    m_text2 = Control(ControlId::Text2);
    // The input box holds as much as this process can lay out and digest;
    // the output box, whose text is ours, has no limit past the default's.
    SendMessageW(m_text1, EM_SETLIMITTEXT, kInputBoxLimit, 0);
    SendMessageW(m_text2, EM_SETLIMITTEXT, 0, 0);
    // The output box takes no typing or pasting, yet its text can still be
    // selected and copied.
    SendMessageW(m_text2, EM_SETREADONLY, TRUE, 0);
    NameControls();
    OrderTabStops();
    TakeColours();
    ApplyDpi(DpiOfWindow(m_window));
    m_focus = m_text1;
    return true;
}

void MainWindow::OnActivate(bool active)
{
    if (!active) {
        const HWND focus = GetFocus();
        if (focus && IsChild(m_window, focus))
            m_focus = focus;
        return;
    }
    OnSetFocus();
}

void MainWindow::OnSetFocus() { SetFocus(m_focus ? m_focus : m_text1); }

void MainWindow::OnCommand(int id, UINT code)
{
    const std::optional<ControlId> control = ControlOfWindowId(id);
    if (!control)
        return;
    if (code == EN_MAXTEXT && *control == ControlId::Text1) {
        // The box refused what would have passed its limit and is as it was.
        m_presenter.TellInputBoxFull();
        return;
    }
    if (code == BN_CLICKED)
        m_presenter.Run(LayoutOf(*control).command);
}

void MainWindow::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    if (item.CtlType == ODT_BUTTON) {
        DrawPushButton(item, m_font.get(), m_colours.buttonFace, m_colours.buttonText);
        return;
    }
    // The banner, from the top-left corner at the size it was made for at the
    // layout's density; the rest of its place stays the window's colour.
    FillRect(item.hDC, &item.rcItem, m_windowBrush.get());
    const BannerChoice choice = BannerFor(m_layoutDpi);
    const BannerPicture& banner = choice.twin ? m_banner2x : m_banner;
    const SIZE size = ScaledSize(banner.Size(), choice.madeForDpi, m_layoutDpi);
    const RECT target{item.rcItem.left, item.rcItem.top, item.rcItem.left + size.cx, item.rcItem.top + size.cy};
    banner.Draw(item.hDC, target);
}

HBRUSH MainWindow::OnCtlColorStatic(HDC dc, HWND control)
{
    if (control == m_text2) {
        // Read-only, the box would turn grey; it keeps the system's window colours.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    if (control == this->Control(ControlId::Label1)) {
        // Transparent: the text goes straight onto the window's own background.
        SetTextColor(dc, m_colours.windowText);
        SetBkMode(dc, TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    if (control == this->Control(ControlId::Frame1) || control == this->Control(ControlId::Frame2)) {
        SetTextColor(dc, m_colours.frameText);
        SetBkColor(dc, m_colours.frame);
        return m_frameBrush.get();
    }
    return nullptr;
}

void MainWindow::OnEraseBackground(HDC dc) const
{
    RECT client{};
    GetClientRect(m_window, &client);
    FillRect(dc, &client, m_windowBrush.get());
}

void MainWindow::OnColoursChanged()
{
    TakeColours();
    RedrawWindow(m_window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void MainWindow::OnMessageFontChanged()
{
    // Laying a long text out again in a new font takes a while: only for a
    // font that differs.
    if (SameFont(m_system.messageFont(m_dpi), m_messageFont))
        return;
    ApplyDpi(m_dpi);
    const RECT outer = WindowRectForClient(ClientRectAt(m_layoutDpi), kWindowStyle, kWindowExStyle, m_dpi);
    SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::OnNextDlgCtl(WPARAM target, bool isHandle)
{
    // The focus moves without selecting the text of the box it lands in, as
    // the user left it.
    HWND next =
        isHandle ? reinterpret_cast<HWND>(target) : GetNextDlgTabItem(m_window, GetFocus(), target != 0 ? TRUE : FALSE);
    if (next)
        SetFocus(next);
}

void MainWindow::OnDpiChanged(UINT dpi, const RECT& suggested)
{
    ApplyDpi(dpi);
    const RECT outer = WindowRectForClient(ClientRectAt(m_layoutDpi), kWindowStyle, kWindowExStyle, dpi);
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::OnDestroy() { PostQuitMessage(0); }

void MainWindow::CreateControls()
{
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlLayout& layout = kControls[i];
        const ControlClass control = ClassOf(layout.kind);
        const std::wstring caption = Widen(layout.caption);
        // Every control is a child of the window itself, the boxes included:
        // an edit control tells its parent about Tab, and a frame would not
        // pass that on. Clipping siblings keeps a frame off the box inside it.
        m_controls[i] = CreateWindowExW(0, control.className, caption.c_str(),
                                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | control.style, 0, 0, 0, 0, m_window,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlWindowId(layout.id))),
                                        m_instance, nullptr);
        if (m_controls[i] && layout.kind == ControlKind::PushButton)
            TakeButtonKeys(m_controls[i]);
        if (m_controls[i] && layout.kind == ControlKind::TextBox) {
            TakeTextBoxInput(m_controls[i]);
            TakeBoxEdge(m_controls[i], &m_boxEdges);
        }
    }
}

void MainWindow::OrderTabStops()
{
    // Tab follows the order of the window's children: the tab chain first,
    // then the frames, label and banner, so that each box also lies above its
    // frame.
    HWND previous = HWND_TOP;
    const auto placeNext = [&](HWND next) {
        SetWindowPos(next, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = next;
    };
    for (const ControlId id : kTabChain)
        placeNext(Control(id));
    for (const ControlLayout& layout : kControls) {
        if (std::ranges::find(kTabChain, layout.id) == kTabChain.end())
            placeNext(Control(layout.id));
    }
}

void MainWindow::NameControls() const
{
    for (const ControlLayout& layout : kControls)
        GiveAccessibleName(Control(layout.id), Widen(layout.accessibleName));
}

void MainWindow::ApplyDpi(UINT dpi)
{
    m_dpi = dpi;
    m_messageFont = m_system.messageFont(dpi);
    UniqueFont font(CreateFontIndirectW(&m_messageFont));
    for (const HWND control : m_controls)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    // The controls now use the new font, so the old one may go.
    m_font = std::move(font);
    m_layoutDpi = LayoutDpi(static_cast<int>(dpi), EmPixels(m_window, m_font.get()));
    PlaceControls();
    m_presenter.FitDigestFace();
    InvalidateRect(m_window, nullptr, TRUE);
}

void MainWindow::TakeColours()
{
    m_colours = ColoursFor(m_system.highContrast(), m_system.colour);
    // Inside the edge the boxes keep the system's own colours, as their text does.
    m_boxEdges = {m_colours.boxEdge, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
    m_windowBrush.reset(CreateSolidBrush(m_colours.window));
    m_frameBrush.reset(CreateSolidBrush(m_colours.frame));
}

void MainWindow::PlaceControls()
{
    const int dpi = m_layoutDpi;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const POINT origin = ClientOriginTwips(kControls[i]);
        MoveWindow(m_controls[i], TwipsToPixels(origin.x, dpi), TwipsToPixels(origin.y, dpi),
                   TwipsToPixels(kControls[i].width, dpi), TwipsToPixels(kControls[i].height, dpi), TRUE);
    }
}

void MainWindow::ShowCentred(int showCommand)
{
    const RECT client = ClientRectAt(m_layoutDpi);
    const RECT outer = WindowRectForClient(client, kWindowStyle, kWindowExStyle, m_dpi);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    // The client area, not the frame, sits in the middle of the work area.
    const int clientLeft = work.left + (work.right - work.left - client.right) / 2;
    const int clientTop = work.top + (work.bottom - work.top - client.bottom) / 2;
    SetWindowPos(m_window, nullptr, clientLeft + outer.left, clientTop + outer.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
}

}  // namespace zentavo::win32

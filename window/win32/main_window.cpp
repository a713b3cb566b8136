#include "window/win32/main_window.h"

#include "digest/digest.h"
#include "resources/resource_ids.h"
#include "text/message_bytes.h"
#include "window/convert.h"
#include "window/win32/box_text.h"
#include "window/win32/control_classes.h"
#include "window/win32/device_pixels.h"
#include "window/win32/push_button.h"
#include "window/win32/system_dpi.h"
#include "window/win32/text_box.h"
#include "window/win32/wait_cursor.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace zentavo::win32 {
namespace {

constexpr wchar_t kWindowClassName[] = L"ZentavoMainWindow";
// A fixed-size window: no sizing border and no maximise box.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = 0;
constexpr COLORREF kFrameColour = RGB(0xFF, 0xFF, 0xFF);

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

[[nodiscard]] constexpr bool TakesFocus(ControlKind kind)
{
    return kind == ControlKind::PushButton || kind == ControlKind::TextBox;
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

// The fixed client area at a density.
[[nodiscard]] RECT ClientRectAt(UINT dpi)
{
    return {0, 0, TwipsToDevicePixels(kClientWidthTwips, static_cast<int>(dpi)),
            TwipsToDevicePixels(kClientHeightTwips, static_cast<int>(dpi))};
}

// The size a picture made for a density shows at another.
[[nodiscard]] SIZE ScaledSize(SIZE natural, UINT madeForDpi, UINT dpi)
{
    return {MulDiv(natural.cx, static_cast<int>(dpi), static_cast<int>(madeForDpi)),
            MulDiv(natural.cy, static_cast<int>(dpi), static_cast<int>(madeForDpi))};
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance)
    : m_instance(instance), m_banner(instance, IDR_BANNER), m_banner2x(instance, IDR_BANNER_2X)
{
}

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
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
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
    const std::string digest = zentavo::DigestText(MessageBytes(sMessage));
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
    m_text1 = control(ControlId::Text1);
    m_text2 = control(ControlId::Text2);
    // The input box holds as much as this process can lay out and digest;
    // the output box, whose text is ours, has no limit past the default's.
    SendMessageW(m_text1, EM_SETLIMITTEXT, kInputBoxLimit, 0);
    SendMessageW(m_text2, EM_SETLIMITTEXT, 0, 0);
    // The output box takes no typing or pasting, yet its text can still be
    // selected and copied.
    SendMessageW(m_text2, EM_SETREADONLY, TRUE, 0);
    OrderTabStops();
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
        ShowNotice(kInputBoxFullNotice);
        return;
    }
    if (code != BN_CLICKED)
        return;
    if (*control == ControlId::Command1)
        ConvertClicked();
    else if (*control == ControlId::Command2)
        ClearClicked();
    else if (*control == ControlId::Command3)
        ExitClicked();
}

void MainWindow::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    if (item.CtlType == ODT_BUTTON) {
        DrawPushButton(item, m_font.get());
        return;
    }
    // The banner, from the top-left corner at the size it was made for; the
    // rest of its place stays the window's white.
    FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const bool twice = m_dpi >= static_cast<UINT>(kBanner2xFromDpi);
    const BannerPicture& banner = twice ? m_banner2x : m_banner;
    const SIZE size = ScaledSize(banner.size(), twice ? kBanner2xScale * kDefaultDpi : kDefaultDpi, m_dpi);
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
    if (control == this->control(ControlId::Label1)) {
        // Transparent: the text goes straight onto the window's own background.
        SetBkMode(dc, TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    if (control == this->control(ControlId::Frame1) || control == this->control(ControlId::Frame2)) {
        SetBkColor(dc, kFrameColour);
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
    return nullptr;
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
    const RECT outer = WindowRectForClient(ClientRectAt(dpi), kWindowStyle, kWindowExStyle, dpi);
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::OnDestroy() { PostQuitMessage(0); }

void MainWindow::ConvertClicked()
{
    ConvertResult result;
    {
        const WaitCursor waiting;
        // The box's own buffer, read in place.
        std::optional<BoxText> text;
        result = ConvertCopiedText([&] { return text.emplace(m_text1).utf16(); });
    }
    if (result.outcome == ConvertOutcome::Digest) {
        const std::wstring digest(result.digest.begin(), result.digest.end());
        SetWindowTextW(m_text2, digest.c_str());
    } else if (const Notice* notice = result.notice()) {
        ShowNotice(*notice);
    }
}

void MainWindow::ClearClicked()
{
    SetWindowTextW(m_text1, L"");
    SetWindowTextW(m_text2, L"");
}

void MainWindow::ExitClicked()
{
    // Ends the process on the spot: no destructor or message of ours runs after the click.
    ExitProcess(0);
}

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
        if (m_controls[i] && layout.kind == ControlKind::TextBox)
            TakeTextBoxInput(m_controls[i]);
    }
}

void MainWindow::OrderTabStops()
{
    // Tab follows the order of the window's children: those that take the
    // focus go first, by tab index; frames, label and banner after them, so
    // that each box also lies above its frame.
    std::vector<std::size_t> order(kControls.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::ranges::stable_sort(order, [](std::size_t a, std::size_t b) {
        const ControlLayout& left = kControls[a];
        const ControlLayout& right = kControls[b];
        if (TakesFocus(left.kind) != TakesFocus(right.kind))
            return TakesFocus(left.kind);
        return TakesFocus(left.kind) && left.tabIndex < right.tabIndex;
    });
    HWND previous = HWND_TOP;
    for (const std::size_t i : order) {
        SetWindowPos(m_controls[i], previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = m_controls[i];
    }
}

void MainWindow::ApplyDpi(UINT dpi)
{
    m_dpi = dpi;
    LOGFONTW messageFont = MessageFontForDpi(dpi);
    UniqueFont font(CreateFontIndirectW(&messageFont));
    for (const HWND control : m_controls)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    // The controls now use the new font, so the old one may go.
    m_font = std::move(font);
    PlaceControls();
    InvalidateRect(m_window, nullptr, TRUE);
}

void MainWindow::PlaceControls()
{
    const int dpi = static_cast<int>(m_dpi);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const POINT origin = ClientOriginTwips(kControls[i]);
        MoveWindow(m_controls[i], TwipsToDevicePixels(origin.x, dpi), TwipsToDevicePixels(origin.y, dpi),
                   TwipsToDevicePixels(kControls[i].width, dpi), TwipsToDevicePixels(kControls[i].height, dpi), TRUE);
    }
}

void MainWindow::ShowCentred(int showCommand)
{
    const RECT client = ClientRectAt(m_dpi);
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

void MainWindow::ShowNotice(const Notice& notice) const
{
    // Both boxes stay as they were; the user learns why nothing changed.
    const std::wstring text = Widen(notice.text) + L"\n\n" + Widen(notice.detail);
    const std::wstring title = Widen(kWindowTitle);
    MessageBoxW(m_window, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace zentavo::win32

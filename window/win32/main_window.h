#pragma once

#include "window/layout.h"
#include "window/main_window_presenter.h"
#include "window/win32/announcer.h"
#include "window/win32/banner_picture.h"
#include "window/win32/box_edge.h"
#include "window/win32/system_dpi.h"
#include "window/win32/win32_handles.h"
#include "window/win32/window_colours.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

namespace zentavo::win32 {

// What the window asks the system, each of which a test may answer in its place.
struct SystemAnswers {
    HighContrastQuery highContrast = SystemHighContrast;
    SystemColourQuery colour = SystemColour;  // the colours of high contrast
    MessageFontQuery messageFont = MessageFontForDpi;
    UiaLookup uia = FindUiaFunction;  // the functions that announce a digest
};

// The program's only window: a banner, the input and output boxes in their
// frames, the Convert, Clear and Exit buttons and a credit line. What it does
// is the presenter's; the window draws it and hands it its messages.
class MainWindow {
public:
    explicit MainWindow(HINSTANCE instance, const SystemAnswers& system = {});
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    // Creates the window, centred on the work area, and shows it; false if
    // the system refused.
    [[nodiscard]] bool Create(int showCommand);

    [[nodiscard]] HWND Handle() const noexcept { return m_window; }
    [[nodiscard]] HWND Control(ControlId id) const noexcept { return m_controls[IndexOf(id)]; }

    // The digest of a text, with its line breaks as CR LF and each character
    // as its GB18030 bytes.
    [[nodiscard]] static std::wstring DigestText(std::u16string_view sMessage);

private:
    // What the presenter asks of the controls, done with the Win32 API
    // (main_window.cpp).
    class View;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool OnCreate();
    void OnActivate(bool active);
    void OnSetFocus();
    void OnCommand(int id, UINT code);
    void OnDrawItem(const DRAWITEMSTRUCT& item);
    [[nodiscard]] HBRUSH OnCtlColorStatic(HDC dc, HWND control);
    void OnEraseBackground(HDC dc) const;
    void OnColoursChanged();
    void OnMessageFontChanged();
    void OnNextDlgCtl(WPARAM target, bool isHandle);
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnDestroy();

    void CreateControls();
    void OrderTabStops();
    void NameControls() const;
    // Takes the message font of a density and places the controls at the
    // density the layout follows in it.
    void ApplyDpi(UINT dpi);
    void PlaceControls();
    void TakeColours();
    void ShowCentred(int showCommand);

    HINSTANCE m_instance;
    HWND m_window = nullptr;
    std::array<HWND, kControlCount> m_controls{};
    HWND m_text1 = nullptr;
    HWND m_text2 = nullptr;
    // The control that had the focus when the window was last deactivated.
    HWND m_focus = nullptr;
    UINT m_dpi = 0;
    // The density twips become pixels at: the screen's, or more for a larger font.
    int m_layoutDpi = 0;
    LOGFONTW m_messageFont{};
    UniqueFont m_font;
    UniqueFont m_digestFont;
    SystemAnswers m_system;
    WindowColours m_colours{};
    BoxEdgeColours m_boxEdges{};
    UniqueBrush m_windowBrush;
    UniqueBrush m_frameBrush;
    Announcer m_announcer;
    BannerPicture m_banner;
    BannerPicture m_banner2x;
    std::unique_ptr<View> m_view;
    MainWindowPresenter m_presenter;
};

}  // namespace zentavo::win32

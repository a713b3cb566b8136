#include "window/win32/main_window.h"
#include "window/win32/win32_handles.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The banner is decoded through COM; the window's one thread is its apartment.
    const zentavo::win32::ComApartment com;
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    zentavo::win32::MainWindow window(instance);
    if (!window.Create(showCommand))
        return 1;

    // IsDialogMessage moves the focus on Tab and lets Space press a button.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window.Handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

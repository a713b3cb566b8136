#pragma once

#include <windows.h>

namespace zentavo::testing {

// Handles every message waiting for this thread the way Zentavo.exe's loop
// does, IsDialogMessage first, and returns once none is left: whatever the
// messages handled post in turn is handled too. A WM_QUIT is dropped, as the
// window that posts it on its way out is the test's to check.
inline void PumpMessages(HWND dialog)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            continue;
        if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

}  // namespace zentavo::testing

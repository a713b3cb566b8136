#pragma once

#include <windows.h>

namespace zentavo::win32 {

// Shows the wait cursor for as long as it lives, then the cursor before it:
// a long paste or Convert holds the message loop, and the cursor is the one
// sign the user then sees that the program is at work.
class WaitCursor {
public:
    WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

}  // namespace zentavo::win32

#include "window/win32/control_classes.h"

namespace zentavo::win32 {

ControlClass ClassOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::PushButton:
        // Owner-drawn, as the system's buttons ignore any face colour but their own.
        return {L"BUTTON", BS_OWNERDRAW | WS_TABSTOP};
    case ControlKind::Frame:
        return {L"BUTTON", BS_GROUPBOX | BS_FLAT};
    case ControlKind::TextBox:
        // Without ES_WANTRETURN a multi-line box drops Enter inside a window
        // that runs IsDialogMessage; word wrap comes from leaving out WS_HSCROLL.
        return {L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP};
    case ControlKind::Label:
        return {L"STATIC", SS_LEFT | SS_NOPREFIX};
    case ControlKind::Picture:
        return {L"STATIC", SS_OWNERDRAW};
    }
    return {L"STATIC", 0};
}

}  // namespace zentavo::win32

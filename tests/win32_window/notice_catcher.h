#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zentavo::testing {

// A message box as the user saw it: its title and its text.
struct ShownNotice {
    std::wstring title;
    std::wstring text;
};

// While one lives, every message box this thread opens is read as soon as
// its dialog has set itself up, then closed with OK, so that the modal loop
// the window is in returns. One catcher at a time.
class NoticeCatcher {
public:
    NoticeCatcher();
    ~NoticeCatcher();
    NoticeCatcher(const NoticeCatcher&) = delete;
    NoticeCatcher& operator=(const NoticeCatcher&) = delete;

    [[nodiscard]] const std::vector<ShownNotice>& Notices() const noexcept { return m_notices; }

private:
    static LRESULT CALLBACK AfterWindowProc(int code, WPARAM wParam, LPARAM lParam);

    HHOOK m_hook = nullptr;
    std::vector<ShownNotice> m_notices;
};

}  // namespace zentavo::testing

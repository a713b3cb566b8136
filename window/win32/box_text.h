#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace zentavo::win32 {

// The whole text of a multi-line edit control, read where the control keeps
// it: no copy is made, so reading a long text takes no memory. The view holds
// while this lives and nothing changes the box; one box is read at a time.
class BoxText {
public:
    explicit BoxText(HWND box);
    ~BoxText();
    BoxText(const BoxText&) = delete;
    BoxText& operator=(const BoxText&) = delete;

    [[nodiscard]] std::wstring_view Wide() const noexcept { return m_text; }
    [[nodiscard]] std::u16string_view Utf16() const noexcept
    {
        // On Windows wchar_t and char16_t are the same 16-bit units.
        static_assert(sizeof(wchar_t) == sizeof(char16_t));
        return {reinterpret_cast<const char16_t*>(m_text.data()), m_text.size()};
    }

private:
    HLOCAL m_buffer = nullptr;
    // A control that does not hand out its buffer has its text copied here,
    // which may throw std::bad_alloc.
    std::wstring m_copy;
    std::wstring_view m_text;
};

}  // namespace zentavo::win32

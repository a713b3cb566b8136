#include "window/win32/box_text.h"

#include "window/win32/window_text.h"

#include <algorithm>

namespace zentavo::win32 {

BoxText::BoxText(HWND box)
{
    const auto length = static_cast<std::size_t>(std::max(GetWindowTextLengthW(box), 0));
    const auto buffer = reinterpret_cast<HLOCAL>(SendMessageW(box, EM_GETHANDLE, 0, 0));
    if (const auto* text = buffer ? static_cast<const wchar_t*>(LocalLock(buffer)) : nullptr) {
        m_buffer = buffer;
        m_text = {text, length};
        return;
    }
    m_copy = WindowText(box);
    m_text = m_copy;
}

BoxText::~BoxText()
{
    if (m_buffer)
        LocalUnlock(m_buffer);
}

}  // namespace zentavo::win32

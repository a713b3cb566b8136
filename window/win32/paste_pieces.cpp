#include "window/win32/paste_pieces.h"

#include <algorithm>

namespace zentavo::win32 {
namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

// Where the paragraph that starts at `from` ends: at its CR LF, or at the
// end of the text.
[[nodiscard]] std::size_t ParagraphEnd(std::wstring_view text, std::size_t from)
{
    return std::min(text.find(kLineBreak, from), text.size());
}

[[nodiscard]] constexpr bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// `length` units of text, or one fewer where they would end inside a line
// break or a surrogate pair.
[[nodiscard]] std::size_t WholeUnitsUpTo(std::wstring_view text, std::size_t length)
{
    if (length >= text.size())
        return text.size();
    const wchar_t last = text[length - 1];
    const bool splitsBreak = last == L'\r' && text[length] == L'\n';
    return splitsBreak || IsHighSurrogate(last) ? length - 1 : length;
}

}  // namespace

bool GoesInWhole(std::wstring_view text, std::size_t before, std::size_t after)
{
    std::size_t joined = before;
    for (std::size_t start = 0;; joined = 0) {
        const std::size_t end = ParagraphEnd(text, start);
        const std::size_t length = joined + (end - start) + (end == text.size() ? after : 0);
        if (length > kLongestWholeParagraph)
            return false;
        if (end == text.size())
            return true;
        start = end + kLineBreak.size();
    }
}

std::wstring_view PastePieces::Next()
{
    // Whole paragraphs, as long as none is long and they fit a piece.
    std::size_t taken = 0;
    std::size_t joined = m_joined;
    while (taken < m_rest.size()) {
        const std::size_t end = ParagraphEnd(m_rest, taken);
        if (joined + (end - taken) > kLongestWholeParagraph)
            break;
        const std::size_t next = std::min(end + kLineBreak.size(), m_rest.size());
        if (taken > 0 && next > kShortParagraphsPiece)
            break;
        joined = end == m_rest.size() ? joined + (end - taken) : 0;
        taken = next;
    }
    // Else a piece of the long paragraph the rest starts in.
    if (taken == 0 && !m_rest.empty()) {
        taken = WholeUnitsUpTo(m_rest, kLongParagraphPiece);
        const std::size_t lastBreak = m_rest.substr(0, taken).rfind(kLineBreak);
        joined = lastBreak == std::wstring_view::npos ? m_joined + taken : taken - (lastBreak + kLineBreak.size());
    }
    const std::wstring_view piece = m_rest.substr(0, taken);
    m_rest.remove_prefix(taken);
    m_joined = joined;
    return piece;
}

}  // namespace zentavo::win32

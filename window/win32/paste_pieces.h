#pragma once

#include <cstddef>
#include <string_view>

namespace zentavo::win32 {

// How a paste goes into a multi-line edit control that wraps its lines, so
// that the control lays it out in time that grows with its length.
//
// Wine's edit control lays out a paragraph that comes in at once in time
// that grows with the square of its length: 4 Ki units of a line without a
// break take it a tenth of a second, 64 Ki units 15 s, a line of 1 Mi units
// more than an hour. Put in 1 Ki units at a time, the same line takes it a
// time that grows with its length, 1.5 s for 64 Ki units. (Without word wrap
// it takes a long line in at once, but then cannot show or scroll to what
// lies more than some 16,000 pixels from the line's start.)
//
// Paragraphs end at CR LF, the one line break the edit control knows on
// Windows; wine's breaks at a lone LF too, so that under wine a paragraph is
// at most shorter than counted here, never longer.

// The longest paragraph that goes in at once.
inline constexpr std::size_t kLongestWholeParagraph = 4096;
// The piece of a longer paragraph that goes in at a time.
inline constexpr std::size_t kLongParagraphPiece = 2048;
// The most units of shorter paragraphs that go in at a time: about a second
// of wine's layout.
inline constexpr std::size_t kShortParagraphsPiece = std::size_t{256} << 10;

// Whether text, its first paragraph joined to `before` units of the paragraph
// it goes into and its last to `after`, goes in at once: it makes no
// paragraph longer than kLongestWholeParagraph.
[[nodiscard]] bool GoesInWhole(std::wstring_view text, std::size_t before, std::size_t after);

// The pieces a text goes in as, in order: a long paragraph's in
// kLongParagraphPiece units, shorter paragraphs whole, as many at a time as
// fit kShortParagraphsPiece. No piece ends between the CR and the LF of a
// line break or between the two halves of a surrogate pair.
class PastePieces {
public:
    // `before`: the units of the paragraph the text goes into that lie
    // before it.
    PastePieces(std::wstring_view text, std::size_t before) : m_rest(text), m_joined(before) {}

    // The next piece; empty once the text is all given out.
    [[nodiscard]] std::wstring_view Next();

private:
    std::wstring_view m_rest;
    // The units of the paragraph the rest starts in that went in before it.
    std::size_t m_joined;
};

}  // namespace zentavo::win32

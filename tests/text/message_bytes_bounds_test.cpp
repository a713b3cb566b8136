#include "tests/text/gb18030_cases.h"
#include "text/message_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Where the text and the storage for its bytes end: a view that stops inside
// a longer buffer is read up to its end and no further, and storage of the
// wrong size is refused before anything reads it.
namespace zentavo {
namespace {

// The text ends on the first half of a unit pair, whose second half follows
// in the buffer: a CR before an LF, a high surrogate before a low one.
struct CutCase {
    const char* name;
    std::u16string_view lastUnit;  // the view's last unit
    std::u16string_view next;      // the buffer's unit after the view
    std::string_view bytes;        // what the last unit gives alone
};

const CutCase kCutCases[] = {
    {"CR before an LF", u"\r", u"\n", "\r\n"},
    {"high surrogate before a low one", u"\xD83D", u"\xDE00", "\x1A"},
};

TEST(MessageBytes, AViewEndsWhereItSaysThoughItsBufferGoesOn)
{
    for (const CutCase& c : kCutCases) {
        // Up to nine ASCII units before it, so that the view ends at every
        // place against the four-unit blocks of the scan.
        for (std::size_t ascii = 0; ascii <= 9; ++ascii) {
            SCOPED_TRACE(::testing::Message() << c.name << " after " << ascii << " ASCII units");
            const std::u16string buffer =
                std::u16string(ascii, u'x') + std::u16string(c.lastUnit) + std::u16string(c.next) + u"tail";
            const std::u16string_view view = std::u16string_view(buffer).substr(0, ascii + 1);
            const std::string expected = std::string(ascii, 'x') + std::string(c.bytes);
            ASSERT_EQ(MessageBytesLength(view), expected.size());
            EXPECT_EQ(Hex(MessageBytes(view)), Hex(expected));
        }
    }
}

TEST(MessageBytesDeathTest, StorageOfAnotherSizeThanCountedStopsTheProgram)
{
    // "abc" gives three bytes. The storage lies inside a larger buffer, so a
    // span one byte short is written past its end without harm here.
    std::array<char, 8> buffer{};
    for (const std::size_t size : {std::size_t{2}, std::size_t{4}}) {
        SCOPED_TRACE(size);
        EXPECT_DEATH(WriteMessageBytes(u"abc", std::span<char>(buffer.data(), size)), "");
    }
    WriteMessageBytes(u"abc", std::span<char>(buffer.data(), 3));
    EXPECT_EQ(std::string_view(buffer.data(), 3), "abc");
}

}  // namespace
}  // namespace zentavo

#include "text/message_bytes.h"

#include "tests/text/gb18030_cases.h"
#include "tests/text/message_bytes_reference.h"
#include "text/gb18030.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {
namespace {

struct TextCase {
    const char* name;
    std::u16string_view text;
    std::string_view bytes;
};

// How the box's document and a paste can spell a line break.
const TextCase kLineBreakCases[] = {
    {"empty", u"", ""},
    {"no break", u"abc", "abc"},
    {"paragraph separator", u"a\u2029b", "a\r\nb"},
    {"line separator", u"a\u2028b", "a\r\nb"},
    {"crlf kept once", u"a\r\nb", "a\r\nb"},
    {"lone lf", u"a\nb", "a\r\nb"},
    {"lone cr", u"a\rb", "a\r\nb"},
    {"lf cr is two breaks", u"\n\r", "\r\n\r\n"},
    {"runs of breaks", u"\r\r\n\n\u2029", "\r\n\r\n\r\n\r\n"},
    {"break at both ends", u"\u2029x\u2029", "\r\nx\r\n"},
    {"cr lf split by a separator", u"\r\u2028\n", "\r\n\r\n\r\n"},
};

void ExpectBytes(std::span<const TextCase> rows)
{
    for (const TextCase& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(MessageBytes(row.text)), Hex(row.bytes));
    }
}

TEST(MessageBytes, GivesEveryLineBreakAsOneCrLf) { ExpectBytes(kLineBreakCases); }

// Texts whose characters take one, two and four bytes in turn.
// One row a case; a hex escape ends where a literal does.
// clang-format off
const TextCase kMixedCases[] = {
    {"chinese between ascii", u"a中b文", "a\xD6\xD0" "b\xCE\xC4"},
    {"chinese and ascii over lines", u"MD5加密\n后", "MD5\xBC\xD3\xC3\xDC\r\n\xBA\xF3"},
    {"euro sign, no-break space, emoji", u"€\u00A0😀", "\xA2\xE3\x81\x30\x84\x32\x94\x39\xFC\x36"},
};
// clang-format on

TEST(MessageBytes, GivesEachCharacterInTurn) { ExpectBytes(kMixedCases); }

// Where a lone surrogate can stand; a pair in the right order is one
// character. U+20000 is the pair D840 DC00.
// One row a case; a hex escape ends where a literal does.
// clang-format off
const TextCase kSurrogateCases[] = {
    {"lone high at the start", u"\xD840" u"ab", "\x1A" "ab"},
    {"lone high in the middle", u"a\xD840" u"b", "a\x1A" "b"},
    {"lone high at the very end", u"ab\xD840", "ab\x1A"},
    {"lone high alone", u"\xD840", "\x1A"},
    {"lone low alone", u"\xDC00", "\x1A"},
    {"lone low in the middle", u"a\xDC00" u"b", "a\x1A" "b"},
    {"high then high then low", u"\xD840\xD840\xDC00", "\x1A\x95\x32\x82\x36"},
    {"low then high", u"\xDC00\xD840", "\x1A\x1A"},
    {"high before a line break", u"\xD840\r\n", "\x1A\r\n"},
    {"high before chinese", u"\xD840中", "\x1A\xD6\xD0"},
    {"a pair", u"\xD840\xDC00", "\x95\x32\x82\x36"},
};
// clang-format on

TEST(MessageBytes, GivesEachLoneSurrogateAsSub) { ExpectBytes(kSurrogateCases); }

// Each character as a text of its own.
void ExpectCodes(std::span<const CodeCase> rows)
{
    for (const CodeCase& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(row.scalarValue));
        EXPECT_EQ(Hex(MessageBytes(Utf16(row.scalarValue))), row.gb18030);
    }
}

TEST(MessageBytes, GivesThe2022CodesOfTheMovedCodePoints) { ExpectCodes(kChangedIn2022); }

// Codes read back from ICU's uconv and Python's gb18030 codec: the ends of the
// ranges, the pinyin letter and private-use character the 2005 edition
// swapped, and the supplementary planes, which follow the BMP's last
// four-byte code at index 189000.
const CodeCase kKnownCodes[] = {
    {0x0000, "00"},        {0x007F, "7f"},         {0x0080, "81308130"},   {0x00A0, "81308432"},  {0x00A4, "a1e8"},
    {0x20AC, "a2e3"},      {0x3000, "a1a1"},       {0x4E00, "d2bb"},       {0x4E2D, "d6d0"},      {0x6587, "cec4"},
    {0x9FA5, "fd9b"},      {0x9FA6, "82358f33"},   {0x9FBC, "82359135"},   {0xD7FF, "8336c738"},  {0xE000, "aaa1"},
    {0xE5E5, "a3a0"},      {0xE765, "a7a0"},       {0xE766, "a2ab"},       {0x1E3F, "a8bc"},      {0xE7C7, "8135f437"},
    {0xFE0F, "84318235"},  {0xFE1A, "84318336"},   {0xFFFD, "8431a437"},   {0xFFFF, "8431a439"},  {0x10000, "90308130"},
    {0x1F600, "9439fc36"}, {0x1FFFF, "95328235"},  {0x20000, "95328236"},  {0x2A6D6, "9835f336"}, {0xE0001, "d3369539"},
    {0xFFFFF, "de309839"}, {0x100000, "de309930"}, {0x10FFFF, "e3329a35"},
};

TEST(MessageBytes, GivesKnownCodes) { ExpectCodes(kKnownCodes); }

// GB18030 is a Unicode encoding: no two scalar values may share a code, and
// every code must have the shape of one: a lone byte below 0x80; a lead
// 81..FE with a trail 40..7E or 80..FE; or lead, digit, lead, digit, below
// 84 31 A4 39 for the BMP and from 90 30 81 30 on for the other planes.
TEST(MessageBytes, GivesEveryScalarValueACodeOfItsOwn)
{
    const auto isLead = [](unsigned byte) { return byte >= 0x81 && byte <= 0xFE; };
    const auto isDigit = [](unsigned byte) { return byte >= 0x30 && byte <= 0x39; };
    const auto isTrail = [](unsigned byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; };
    std::vector<bool> twoByteGiven(std::size_t{1} << 16);
    std::vector<bool> fourByteGiven(std::size_t{126} * 10 * 126 * 10);

    for (char32_t scalarValue = 0; scalarValue <= 0x10FFFF; ++scalarValue) {
        if (scalarValue == 0xD800)
            scalarValue = 0xE000;
        const std::string code = Code(scalarValue);
        std::vector<unsigned> b;
        for (const char byte : code)
            b.push_back(static_cast<unsigned char>(byte));

        // Marks a code as given; false if it was given already.
        const auto claim = [](std::vector<bool>& given, std::size_t slot) {
            return !given[slot] && (given[slot] = true);
        };
        bool wellFormed = false;
        bool unique = true;
        if (b.size() == 1) {
            wellFormed = b[0] == scalarValue;
        } else if (b.size() == 2 && isLead(b[0]) && isTrail(b[1])) {
            wellFormed = true;
            unique = claim(twoByteGiven, b[0] << 8 | b[1]);
        } else if (b.size() == 4 && isLead(b[0]) && isDigit(b[1]) && isLead(b[2]) && isDigit(b[3])) {
            const std::size_t index = (((b[0] - 0x81) * 10 + b[1] - 0x30) * 126 + b[2] - 0x81) * 10 + b[3] - 0x30;
            wellFormed = scalarValue < 0x10000 ? index < 39420 : index >= 189000;
            unique = claim(fourByteGiven, index);
        }
        if (!wellFormed || !unique) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(scalarValue) << " gives " << Hex(code)
                          << (wellFormed ? ", a code given already" : ", no GB18030 code");
            return;
        }
    }
}

// Characters that take each way through the scan: breaks of every spelling,
// two- and four-byte codes, pairs and lone surrogates, NUL, and units on
// either side of where a unit narrowed to a byte saturates (0xFF and 0x100,
// 0x7FFF and 0x8000).
const std::u16string_view kSpecials[] = {
    u"\r\n",   u"\r",     u"\n",     u"\u2028", u"\u2029",     u"\n\r",
    u"\r\r\n", u"中",     u"\x80",   u"\xFF",   u"\x100",      u"\x7FFF",
    u"\x8000", u"\xFFFF", u"\xD83D", u"\xDE00", u"\U0001F600", std::u16string_view(u"\0", 1),
};

// The most units the scan takes at a time on any path.
constexpr std::size_t kWidestScan = 16;

TEST(MessageBytes, AgreesWithTheRuleAtEveryOffset)
{
    // Each special, alone and in pairs, at every offset of a text of
    // neighbours that only look like breaks (tab, form feed, shift out,
    // U+2027, U+202A), longer than a scanned block, so that every position
    // within one is covered.
    const std::u16string filler = u"ab\tc\fd\u2027e\u202Afghij\u000Eklmnopqrstuvw";
    for (const std::u16string_view first : kSpecials) {
        for (const std::u16string_view second : kSpecials) {
            for (std::size_t at = 0; at <= filler.size(); ++at) {
                std::u16string text = filler;
                text.insert(at, first);
                text.insert((at * 7) % (text.size() + 1), second);
                SCOPED_TRACE(::testing::Message() << "specials at " << at);
                ASSERT_EQ(Hex(MessageBytes(text)), Hex(MessageBytesOneByOne(text)));
            }
        }
    }
}

TEST(MessageBytes, CopiesAsciiByteForByte)
{
    std::u16string text;
    std::string bytes;
    for (char16_t unit = 0; unit < 0x80; ++unit) {
        if (unit != u'\r' && unit != u'\n') {
            text += unit;
            bytes += static_cast<char>(unit);
        }
    }
    // Every length of the text's last, short block.
    for (std::size_t start = 0; start < kWidestScan; ++start)
        EXPECT_EQ(MessageBytes(std::u16string_view(text).substr(start)), bytes.substr(start));
}

TEST(MessageBytes, AgreesWithTheRuleAcrossLongTexts)
{
    // The bytes are counted in one pass and written in a second, straight
    // into storage of the counted size: a special deep in a long ASCII run,
    // at every offset against the scanned blocks there, must come out
    // whole and counted alike, a pair or a CR LF across a block included.
    constexpr std::size_t kLength = 5 * 4096 + 7;
    const std::u16string ascii(kLength, u'x');
    for (const std::u16string_view special : kSpecials) {
        for (const std::size_t around : {std::size_t{4096}, std::size_t{8192}}) {
            for (std::size_t at = around - kWidestScan; at <= around + kWidestScan; ++at) {
                std::u16string text = ascii;
                text.insert(at, special);
                SCOPED_TRACE(::testing::Message() << "special at " << at);
                ASSERT_EQ(MessageBytes(text), MessageBytesOneByOne(text));
            }
        }
    }
    // A long text of nothing but two-byte characters, four-byte ones and breaks.
    std::u16string mixed;
    for (std::size_t i = 0; mixed.size() < kLength; ++i)
        mixed += kSpecials[(i * 5) % std::size(kSpecials)];
    EXPECT_EQ(MessageBytes(mixed), MessageBytesOneByOne(mixed));
}

}  // namespace
}  // namespace zentavo

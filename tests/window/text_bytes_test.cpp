#include "window/qt/text_bytes.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <string>

namespace zentavo {
namespace {

[[nodiscard]] QString FromUtf16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

[[nodiscard]] std::string Hex(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

struct LineBreakCase {
    const char* name;
    std::u16string_view text;
    std::u16string_view withCrLf;
};

// How the box's document and a paste can spell a line break.
const LineBreakCase kLineBreakCases[] = {
    {"empty", u"", u""},
    {"no break", u"abc", u"abc"},
    {"paragraph separator", u"a\u2029b", u"a\r\nb"},
    {"line separator", u"a\u2028b", u"a\r\nb"},
    {"crlf kept once", u"a\r\nb", u"a\r\nb"},
    {"lone lf", u"a\nb", u"a\r\nb"},
    {"lone cr", u"a\rb", u"a\r\nb"},
    {"lf cr is two breaks", u"\n\r", u"\r\n\r\n"},
    {"runs of breaks", u"\r\r\n\n\u2029", u"\r\n\r\n\r\n\r\n"},
    {"break at both ends", u"\u2029x\u2029", u"\r\nx\r\n"},
};

TEST(WithCrLfLineBreaks, GivesEveryLineBreakAsOneCrLf)
{
    for (const LineBreakCase& row : kLineBreakCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WithCrLfLineBreaks(FromUtf16(row.text)), FromUtf16(row.withCrLf));
    }
}

// The plain reading of the rule, one character at a time.
[[nodiscard]] QString CrLfOneByOne(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            result += u"\r\n";
            ++i;
        } else if (ch == u'\r' || ch == u'\n' || ch == 0x2028 || ch == 0x2029) {
            result += u"\r\n";
        } else {
            result += QChar(ch);
        }
    }
    return result;
}

TEST(WithCrLfLineBreaks, AgreesWithTheRuleAtEveryOffset)
{
    // Each kind of break, alone and in pairs, at every offset of a text of
    // neighbours that only look like breaks (tab, form feed, U+2027,
    // U+202A), so that every position within a scanned block is covered.
    const std::u16string_view breaks[] = {u"\r\n", u"\r", u"\n", u"\u2028", u"\u2029", u"\n\r", u"\r\r\n"};
    const QString filler = FromUtf16(u"ab\tc\fd\u2027e\u202Afghij\u000Eklmnopqrstuvw");
    for (const std::u16string_view first : breaks) {
        for (const std::u16string_view second : breaks) {
            for (qsizetype at = 0; at <= filler.size(); ++at) {
                QString text = filler;
                text.insert(at, FromUtf16(first));
                text.insert((at * 7) % (text.size() + 1), FromUtf16(second));
                SCOPED_TRACE(::testing::Message() << "breaks at " << at);
                ASSERT_EQ(WithCrLfLineBreaks(text), CrLfOneByOne(text));
            }
        }
    }
}

struct BytesCase {
    const char* name;
    std::u16string_view text;
    const char* gb18030;  // hex
};

// GB18030-2005 codes; the four-byte ones follow from its linear ranges
// (U+0080 is 81 30 81 30, U+10000 is 90 30 81 30).
const BytesCase kBytesCases[] = {
    {"empty", u"", ""},
    {"ascii", u"abc", "616263"},
    {"crlf", u"\r\n", "0d0a"},
    {"chinese", u"中文", "d6d0cec4"},
    {"mixed runs", u"a中b文", "61d6d062cec4"},
    {"euro sign", u"€", "a2e3"},
    {"ideographic space", u"\u3000", "a1a1"},
    {"no-break space, four bytes", u"\u00a0", "81308432"},
    {"outside the bmp, four bytes", u"\U00020000", "95328236"},
};

TEST(TextBytes, GivesEachCharactersGb18030Bytes)
{
    ASSERT_TRUE(QStringEncoder("GB18030").isValid()) << "Qt was built without a GB18030 codec";
    for (const BytesCase& row : kBytesCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(TextBytes(FromUtf16(row.text))), row.gb18030);
    }
}

TEST(TextBytes, AsciiIsCopiedByteForByte)
{
    QString text;
    QByteArray expected;
    for (char16_t ch = 0; ch < 0x80; ++ch) {
        text.append(QChar(ch));
        expected.append(static_cast<char>(ch));
    }
    EXPECT_EQ(TextBytes(text), expected);
}

TEST(TextBytes, AgreesWithTheCodecOnTheWholeText)
{
    // Runs of every length on both sides of each switch between ASCII and
    // the rest, with surrogates among them, paired and lone: the run
    // splitting must give what the codec gives for the text in one piece.
    QString text;
    const std::u16string_view pieces[] = {u"a", u"中", u"\U00020000", u" \r\n", u"文字", u"\u00a0",
                                          u"\xD800", u"\xDC01"};
    for (int length = 1; length <= 40; ++length) {
        for (int i = 0; i < length; ++i)
            text += FromUtf16(pieces[static_cast<std::size_t>(i * 7 + length) % std::size(pieces)]);
    }
    QStringEncoder codec("GB18030");
    const QByteArray whole = codec(text);
    EXPECT_EQ(TextBytes(text), whole);
}

}  // namespace
}  // namespace zentavo

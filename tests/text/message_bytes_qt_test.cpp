// Our table against Qt's GB18030 encoder, which is ICU's converter: an
// independent reading of the standard, of the 2005 edition up to ICU 72 and
// of the 2022 edition from ICU 73 on. Either way the two must agree on every
// character but the 36 the 2022 edition moved, which must have their 2022 codes.

#include "tests/text/gb18030_cases.h"
#include "text/message_bytes.h"

#include <QString>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace zentavo {
namespace {

[[nodiscard]] bool IsLineBreak(char32_t scalarValue)
{
    return scalarValue == u'\r' || scalarValue == u'\n' || scalarValue == 0x2028 || scalarValue == 0x2029;
}

[[nodiscard]] std::string QtBytes(QStringEncoder& encoder, const std::u16string& text)
{
    const QByteArray bytes = encoder.encode(QStringView(text.data(), static_cast<qsizetype>(text.size())));
    return bytes.toStdString();
}

class MessageBytesAgainstQt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(encoder.isValid()) << "this Qt has no GB18030 encoder"; }

    QStringEncoder encoder{"GB18030", QStringConverter::Flag::Stateless};
};

TEST_F(MessageBytesAgainstQt, GivesQtsBytesForEveryScalarValueButThoseMovedIn2022)
{
    std::map<char32_t, std::string> changed;
    for (const CodeCase& row : kChangedIn2022)
        changed.emplace(row.scalarValue, row.gb18030);

    int mismatches = 0;
    for (char32_t scalarValue = 0; scalarValue <= 0x10FFFF; ++scalarValue) {
        if (scalarValue == 0xD800)
            scalarValue = 0xE000;
        const std::u16string text = Utf16(scalarValue);
        const std::string ours = Hex(MessageBytes(text));
        const auto moved = changed.find(scalarValue);
        const std::string expected = IsLineBreak(scalarValue) ? "0d0a"
                                     : moved != changed.end() ? moved->second
                                                              : Hex(QtBytes(encoder, text));
        if (ours != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(scalarValue) << ": ours "
                          << ours << ", want " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(MessageBytesAgainstQt, GivesQtsBytesForALongTextInOnePiece)
{
    // Every scalar value Qt and we agree on, in order, with runs of ASCII of
    // every length from 0 to 32 between them, so that a run of ASCII ends at
    // every place in the first and second block the scan takes of it.
    std::map<char32_t, bool> changed;
    for (const CodeCase& row : kChangedIn2022)
        changed.emplace(row.scalarValue, true);
    std::u16string text;
    for (char32_t scalarValue = 0x80; scalarValue <= 0x10FFFF; ++scalarValue) {
        if (scalarValue == 0xD800)
            scalarValue = 0xE000;
        if (IsLineBreak(scalarValue) || changed.contains(scalarValue))
            continue;
        text += Utf16(scalarValue);
        text.append(scalarValue % 33, static_cast<char16_t>(u'!' + scalarValue % 90));
    }
    const std::string ours = MessageBytes(text);
    const std::string qts = QtBytes(encoder, text);
    // Megabytes apart from one byte make a useless message; the place tells more.
    const auto [differs, _] = std::ranges::mismatch(ours, qts);
    EXPECT_TRUE(ours == qts) << "the bytes differ from byte " << differs - ours.begin() << " on, of " << ours.size()
                             << " and " << qts.size();
}

}  // namespace
}  // namespace zentavo

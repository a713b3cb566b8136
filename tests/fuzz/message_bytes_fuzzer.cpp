// The text rule on arbitrary UTF-16: MessageBytes must give what the rule
// read one character at a time gives, and every character must take as many
// bytes as the encoding allows it.

#include "tests/text/gb18030_cases.h"
#include "tests/text/message_bytes_reference.h"
#include "text/message_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentavo {
namespace {

// Long ASCII lead-ins, of about one or two of these, put what follows deep in
// a text that the rule counts in one pass and writes in another, a block of
// units at a time where it can.
constexpr std::size_t kPieceUnits = 4096;
constexpr std::size_t kNearPieceEnd = 128;

// The length of the ASCII lead-in the first two bytes b0, b1 ask for: none,
// so that short texts stay quick; up to 128 units short of or past one or
// two lengths of kPieceUnits; or any length up to four of them.
[[nodiscard]] std::size_t LeadInOf(std::uint8_t b0, std::uint8_t b1)
{
    switch (b0 >> 6) {
    case 0:
        return 0;
    case 1:
        return kPieceUnits - kNearPieceEnd + b1;
    case 2:
        return 2 * kPieceUnits - kNearPieceEnd + b1;
    default:
        return std::size_t{b0 & 0x3Fu} << 8 | b1;
    }
}

struct FuzzText {
    std::u16string text;
    std::size_t leadIn;  // the units of the lead-in, which are its bytes as well
};

// The text an input stands for. The first two bytes give a lead-in of ASCII
// letters; then each byte below 0x80 is that ASCII unit (CR and LF among
// them), and a byte from 0x80 up takes the next two as a unit, kept as it is
// or forced into a high surrogate, a low surrogate or U+2028 and U+2029, as
// the byte's low bits say. Breaks and surrogates so come often and in every
// order, and a pair can be split by anything.
[[nodiscard]] FuzzText TextOf(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    std::size_t leadIn = 0;
    if (size >= 2) {
        leadIn = LeadInOf(data[0], data[1]);
        for (std::size_t i = 0; i < leadIn; ++i)
            text += static_cast<char16_t>(u'a' + i % 26);
        data += 2;
        size -= 2;
    }
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t head = data[i++];
        if (head < 0x80) {
            text += static_cast<char16_t>(head);
            continue;
        }
        unsigned unit = 0;
        for (int byte = 0; byte < 2 && i < size; ++byte)
            unit = unit << 8 | data[i++];
        switch (head & 3) {
        case 0:
            break;
        case 1:
            unit = 0xD800 | (unit & 0x3FF);
            break;
        case 2:
            unit = 0xDC00 | (unit & 0x3FF);
            break;
        case 3:
            unit = 0x2028 | (unit & 1);
            break;
        }
        text += static_cast<char16_t>(unit);
    }
    return {std::move(text), leadIn};
}

// Ends the run with what went wrong and where: a character's or a byte's
// place, or a count, as each check says.
[[noreturn]] void Fail(const char* what, std::size_t at)
{
    std::fprintf(stderr, "message_bytes_fuzzer: %s (at %zu)\n", what, at);
    std::abort();
}

[[nodiscard]] bool IsLead(unsigned byte) { return byte >= 0x81 && byte <= 0xFE; }
[[nodiscard]] bool IsTrail(unsigned byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }
[[nodiscard]] bool IsDigit(unsigned byte) { return byte >= 0x30 && byte <= 0x39; }

// The four-byte index of a four-byte code, counted from 81 30 81 30.
[[nodiscard]] std::uint32_t FourByteIndex(const std::string& code)
{
    const auto b = [&code](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(code[i])}; };
    return (((b(0) - 0x81) * 10 + b(1) - 0x30) * 126 + b(2) - 0x81) * 10 + b(3) - 0x30;
}

// The four-byte codes of the BMP run from 81 30 81 30 (U+0080) to 84 31 A4 39
// (U+FFFF); the supplementary planes follow at a fixed index.
constexpr std::uint32_t kLastBmpIndex = 39419;
constexpr std::uint32_t kFirstSupplementaryIndex = 189000;

// The code points an edition moved, whose codes are known one by one and
// stand out of the order below: U+1E3F and U+E7C7 swapped codes in 2005, and
// those of kChangedIn2022 in 2022.
[[nodiscard]] const char* MovedCode(char32_t scalarValue)
{
    if (scalarValue == 0x1E3F)
        return "a8bc";
    if (scalarValue == 0xE7C7)
        return "8135f437";
    for (const CodeCase& moved : kChangedIn2022) {
        if (moved.scalarValue == scalarValue)
            return moved.gb18030;
    }
    return nullptr;
}

// Checks the shape of one character's code: how many bytes it may take and
// which bytes may stand where. Four-byte BMP codes are noted in fourByteBmp.
void CheckCode(const Character& character, const std::string& code, std::size_t at,
               std::vector<std::pair<char32_t, std::uint32_t>>& fourByteBmp)
{
    if (character.kind == CharacterKind::LineBreak) {
        if (code != "\r\n")
            Fail("a line break is not CR LF", at);
        return;
    }
    if (character.kind == CharacterKind::LoneSurrogate) {
        if (code != "\x1A")
            Fail("a lone surrogate is not SUB", at);
        return;
    }
    const char32_t scalarValue = character.scalarValue;
    const char* const moved = MovedCode(scalarValue);
    if (moved != nullptr && Hex(code) != moved)
        Fail("a moved code point off its known code", at);
    const auto byte = [&code](std::size_t i) { return unsigned{static_cast<unsigned char>(code[i])}; };
    if (scalarValue < 0x80) {
        if (code.size() != 1 || byte(0) != scalarValue)
            Fail("ASCII is not its own byte", at);
    } else if (code.size() == 2) {
        if (scalarValue >= 0x10000 || !IsLead(byte(0)) || !IsTrail(byte(1)))
            Fail("not a two-byte code", at);
    } else if (code.size() == 4) {
        if (!IsLead(byte(0)) || !IsDigit(byte(1)) || !IsLead(byte(2)) || !IsDigit(byte(3)))
            Fail("not a four-byte code", at);
        const std::uint32_t index = FourByteIndex(code);
        if (scalarValue >= 0x10000) {
            if (index != kFirstSupplementaryIndex + (scalarValue - 0x10000))
                Fail("a supplementary code off its place", at);
        } else if (index > kLastBmpIndex) {
            Fail("a BMP code past 84 31 A4 39", at);
        } else if (moved == nullptr) {
            fourByteBmp.emplace_back(scalarValue, index);
        }
    } else {
        Fail("a character takes neither 1, 2 nor 4 bytes", at);
    }
}

// The BMP's four-byte codes go to the code points without a shorter code in
// code point order, one after another, the moved ones aside: U+0080 takes
// index 0, U+FFFF the last, and between two such code points the index grows
// by one at least and by no more than the code points do.
void CheckFourByteOrder(std::vector<std::pair<char32_t, std::uint32_t>>& fourByteBmp)
{
    fourByteBmp.emplace_back(0x80, 0);
    fourByteBmp.emplace_back(0xFFFF, kLastBmpIndex);
    std::sort(fourByteBmp.begin(), fourByteBmp.end());
    for (std::size_t i = 1; i < fourByteBmp.size(); ++i) {
        const auto [previousValue, previousIndex] = fourByteBmp[i - 1];
        const auto [value, index] = fourByteBmp[i];
        if (value == previousValue ? index != previousIndex
                                   : index <= previousIndex || index - previousIndex > value - previousValue)
            Fail("four-byte codes out of order", i);
    }
}

}  // namespace
}  // namespace zentavo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zentavo;
    const auto [text, leadIn] = TextOf(data, size);
    const std::string bytes = MessageBytes(text);

    // The lead-in ends in a letter, which no character after it joins, so
    // the rest is read on its own, and the long lead-in costs the reference
    // reading nothing.
    std::string expected(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(leadIn));
    std::size_t characters = leadIn;
    std::size_t breaks = 0;
    std::vector<std::pair<char32_t, std::uint32_t>> fourByteBmp;
    ForEachCharacter(std::u16string_view(text).substr(leadIn), [&](const Character& character) {
        const std::string code = CharacterBytes(character);
        CheckCode(character, code, characters, fourByteBmp);
        expected += code;
        ++characters;
        breaks += character.kind == CharacterKind::LineBreak ? 1 : 0;
    });
    CheckFourByteOrder(fourByteBmp);

    // Each break is CR LF, each other character 1 to 4 bytes; no code but a
    // break's holds a CR or an LF.
    const std::size_t others = characters - breaks;
    if (bytes.size() < 2 * breaks + others || bytes.size() > 2 * breaks + 4 * others)
        Fail("more or fewer bytes than the characters can take", characters);
    std::size_t crLfs = 0;
    for (std::size_t at = bytes.find_first_of("\r\n"); at != std::string::npos;
         at = bytes.find_first_of("\r\n", at + 2)) {
        if (bytes.compare(at, 2, "\r\n") != 0)
            Fail("a CR or an LF outside a CR LF", at);
        ++crLfs;
    }
    if (crLfs != breaks)
        Fail("not one CR LF for each line break", breaks);
    if (bytes != expected)
        Fail("MessageBytes differs from the rule read one character at a time", characters);
    return 0;
}

#pragma once

#include "text/gb18030.h"

#include <cstddef>
#include <string>
#include <string_view>

// The plain reading of the text rule, one character at a time, which the
// unit tests and the fuzz target hold MessageBytes to.
namespace zentavo {

// What one character of a box's text is to the rule.
enum class CharacterKind { LineBreak, LoneSurrogate, ScalarValue };

struct Character {
    CharacterKind kind;
    char32_t scalarValue;  // for ScalarValue only
};

[[nodiscard]] inline std::string Code(char32_t scalarValue)
{
    char code[gb18030::kMaxCodeBytes];
    return std::string(code, gb18030::AppendCode(scalarValue, code));
}

// Calls visit with each character of text in turn: a CR LF is one line break,
// a high surrogate followed by a low one is one scalar value.
template <typename Visit>
void ForEachCharacter(std::u16string_view text, Visit visit)
{
    const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool hasNext = i + 1 < text.size();
        if (unit == u'\r' && hasNext && text[i + 1] == u'\n') {
            visit(Character{CharacterKind::LineBreak, 0});
            ++i;
        } else if (unit == u'\r' || unit == u'\n' || unit == 0x2028 || unit == 0x2029) {
            visit(Character{CharacterKind::LineBreak, 0});
        } else if (isHigh(unit) && hasNext && isLow(text[i + 1])) {
            const char32_t highBits = char32_t{unit} - char32_t{0xD800};
            const char32_t lowBits = char32_t{text[i + 1]} - char32_t{0xDC00};
            visit(Character{CharacterKind::ScalarValue, 0x10000 + (highBits << 10) + lowBits});
            ++i;
        } else if (isHigh(unit) || isLow(unit)) {
            visit(Character{CharacterKind::LoneSurrogate, 0});
        } else {
            visit(Character{CharacterKind::ScalarValue, unit});
        }
    }
}

// The bytes of one character under the rule.
[[nodiscard]] inline std::string CharacterBytes(const Character& character)
{
    switch (character.kind) {
    case CharacterKind::LineBreak:
        return "\r\n";
    case CharacterKind::LoneSurrogate:
        return "\x1A";
    case CharacterKind::ScalarValue:
        break;
    }
    return Code(character.scalarValue);
}

[[nodiscard]] inline std::string MessageBytesOneByOne(std::u16string_view text)
{
    std::string bytes;
    ForEachCharacter(text, [&bytes](const Character& character) { bytes += CharacterBytes(character); });
    return bytes;
}

}  // namespace zentavo

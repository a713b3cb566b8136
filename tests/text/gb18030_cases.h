#pragma once

#include <string>
#include <string_view>

// What the Qt-free and the Qt comparison tests share: the 2022 edition's
// changes, written out, and the helpers to state characters and bytes.
namespace zentavo {

struct CodeCase {
    char32_t scalarValue;
    const char* gb18030;  // hex
};

// The code points the 2022 edition moved, with their 2022 codes; the 2005
// edition had the first eighteen as four-byte codes and the others as
// two-byte ones, the same codes swapped.
// One line a group of related code points.
// clang-format off
inline constexpr CodeCase kChangedIn2022[] = {
    {0xFE10, "a6d9"}, {0xFE11, "a6db"}, {0xFE12, "a6da"}, {0xFE13, "a6dc"}, {0xFE14, "a6dd"},
    {0xFE15, "a6de"}, {0xFE16, "a6df"}, {0xFE17, "a6ec"}, {0xFE18, "a6ed"}, {0xFE19, "a6f3"},
    {0x9FB4, "fe59"}, {0x9FB5, "fe61"}, {0x9FB6, "fe66"}, {0x9FB7, "fe67"}, {0x9FB8, "fe6d"},
    {0x9FB9, "fe7e"}, {0x9FBA, "fe90"}, {0x9FBB, "fea0"},
    {0xE78D, "84318236"}, {0xE78E, "84318238"}, {0xE78F, "84318237"}, {0xE790, "84318239"},
    {0xE791, "84318330"}, {0xE792, "84318331"}, {0xE793, "84318332"}, {0xE794, "84318333"},
    {0xE795, "84318334"}, {0xE796, "84318335"},
    {0xE81E, "82359037"}, {0xE826, "82359038"}, {0xE82B, "82359039"}, {0xE82C, "82359130"},
    {0xE832, "82359131"}, {0xE843, "82359132"}, {0xE854, "82359133"}, {0xE864, "82359134"},
};
// clang-format on

[[nodiscard]] inline std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex += kDigits[value >> 4];
        hex += kDigits[value & 0xF];
    }
    return hex;
}

// A scalar value in UTF-16: one unit, or a surrogate pair above the BMP.
[[nodiscard]] inline std::u16string Utf16(char32_t scalarValue)
{
    if (scalarValue < 0x10000)
        return std::u16string(1, static_cast<char16_t>(scalarValue));
    const char32_t offset = scalarValue - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)), static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

}  // namespace zentavo

#pragma once

#include "text/gb18030_table.h"

#include <cstdint>

// The GB18030-2022 code of one character. The two-byte look-up is inline,
// since Chinese text is made of little else; the rarer four-byte codes are
// found out of line.
namespace zentavo::gb18030 {

// The longest code: a character outside the two-byte set takes four bytes.
inline constexpr int kMaxCodeBytes = 4;

inline constexpr char32_t kAsciiEnd = 0x80;
inline constexpr char32_t kFirstSupplementary = 0x10000;

// Every two- and four-byte code opens with a lead byte from 0x81 up.
inline constexpr unsigned kFirstLead = 0x81;

// Writes the four-byte code of a scalar value of at least 0x80 that has no
// two-byte code; returns the end of what it wrote.
[[nodiscard]] char* AppendFourByteCode(char32_t scalarValue, char* out);

// The number of bits set. std::popcount is a library call on processors
// without a POPCNT instruction, which the program does not require.
[[nodiscard]] constexpr unsigned CountBits(std::uint64_t bits)
{
    bits -= bits >> 1 & 0x5555'5555'5555'5555;                                    // pairs
    bits = (bits & 0x3333'3333'3333'3333) + (bits >> 2 & 0x3333'3333'3333'3333);  // nibbles
    bits = (bits + (bits >> 4)) & 0x0F0F'0F0F'0F0F'0F0F;                          // bytes
    return static_cast<unsigned>((bits * 0x0101'0101'0101'0101) >> 56);           // sum of the bytes
}

[[nodiscard]] inline char* AppendTwoByteCode(std::uint16_t code, char* out)
{
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return out + 2;
}

[[nodiscard]] inline char* AppendTwoBytePosition(unsigned position, char* out)
{
    constexpr unsigned kFirstTrail = 0x40;
    constexpr unsigned kTrailsBeforeGap = 0x7F - kFirstTrail;  // 0x7F is never a trail byte
    const unsigned place = position % kTrailsPerLead;
    out[0] = static_cast<char>(kFirstLead + position / kTrailsPerLead);
    out[1] = static_cast<char>(kFirstTrail + place + (place >= kTrailsBeforeGap ? 1 : 0));
    return out + 2;
}

// Whether a BMP character above ASCII, not a surrogate, has a two-byte code;
// the rest take four bytes.
[[nodiscard]] inline bool HasTwoByteCode(char16_t codePoint)
{
    const std::uint16_t blockIndex = kTwoByteBlockIndex[codePoint >> kBlockBits];
    if (blockIndex == kNoTwoByteCodes)
        return false;
    const TwoByteBlock& block = kTwoByteBlocks[blockIndex];
    return ((block.sequential | block.listed) & std::uint64_t{1} << (codePoint % kBlockSize)) != 0;
}

// Writes the code of a BMP character above ASCII, not a surrogate: two
// bytes for most, four for the rest.
[[nodiscard]] inline char* AppendBmpCode(char16_t codePoint, char* out)
{
    const std::uint16_t blockIndex = kTwoByteBlockIndex[codePoint >> kBlockBits];
    if (blockIndex != kNoTwoByteCodes) {
        const TwoByteBlock& block = kTwoByteBlocks[blockIndex];
        const std::uint64_t bit = std::uint64_t{1} << (codePoint % kBlockSize);
        const std::uint64_t below = bit - 1;
        if ((block.sequential & bit) != 0)
            return AppendTwoBytePosition(block.firstPosition + CountBits(block.sequential & below), out);
        if ((block.listed & bit) != 0)
            return AppendTwoByteCode(kListedTwoByteCodes[block.firstListed + CountBits(block.listed & below)], out);
    }
    return AppendFourByteCode(codePoint, out);
}

// Writes the GB18030-2022 code of a Unicode scalar value (any code point but
// a surrogate) at out: one byte for ASCII, two or four for the rest. Returns
// the end of what it wrote; out must have room for kMaxCodeBytes.
[[nodiscard]] inline char* AppendCode(char32_t scalarValue, char* out)
{
    if (scalarValue < kAsciiEnd) {
        *out = static_cast<char>(scalarValue);
        return out + 1;
    }
    if (scalarValue < kFirstSupplementary)
        return AppendBmpCode(static_cast<char16_t>(scalarValue), out);
    return AppendFourByteCode(scalarValue, out);
}

}  // namespace zentavo::gb18030

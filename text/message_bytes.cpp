#include "text/message_bytes.h"

#include "text/gb18030.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zentavo {
namespace {

constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kParagraphSeparator = u'\u2029';
// ASCII SUB, which each lone surrogate becomes.
constexpr char kSubstitute = 0x1A;

constexpr char16_t kFirstHighSurrogate = 0xD800;
constexpr char16_t kFirstLowSurrogate = 0xDC00;
constexpr char16_t kSurrogateMask = 0xFC00;    // keeps the bits that tell high from low
constexpr char16_t kAnySurrogateMask = 0xF800;  // keeps the bits all surrogates share

[[nodiscard]] constexpr bool IsHighSurrogate(char16_t unit) { return (unit & kSurrogateMask) == kFirstHighSurrogate; }
[[nodiscard]] constexpr bool IsLowSurrogate(char16_t unit) { return (unit & kSurrogateMask) == kFirstLowSurrogate; }
[[nodiscard]] constexpr bool IsSurrogate(char16_t unit) { return (unit & kAnySurrogateMask) == kFirstHighSurrogate; }

[[nodiscard]] constexpr char32_t CombineSurrogates(char16_t high, char16_t low)
{
    return gb18030::kFirstSupplementary + ((char32_t{high} - kFirstHighSurrogate) << 10) +
           (char32_t{low} - kFirstLowSurrogate);
}

// Long texts are scanned four UTF-16 units at a time, packed into one 64-bit block.
using Block = std::uint64_t;
constexpr std::ptrdiff_t kUnitsPerBlock = sizeof(Block) / sizeof(char16_t);
constexpr Block kLowBits = 0x0001'0001'0001'0001;

[[nodiscard]] inline Block LoadBlock(const char16_t* in)
{
    Block block = 0;
    std::memcpy(&block, in, sizeof block);
    return block;
}

// Whether every unit of block is ASCII above the line-break controls
// (0x0E..0x7F), so that each unit is its own byte. Once every unit is below
// 0x80, adding 0x72 sets bit 7 of exactly those at 0x0E or above, and no sum
// carries into the next unit.
[[nodiscard]] constexpr bool IsPlainAscii(Block block)
{
    constexpr Block kNonAsciiBits = kLowBits * 0xFF80;
    constexpr char16_t kAboveBreakControls = kCarriageReturn + 1;
    constexpr Block kBit7 = kLowBits * 0x80;
    return (block & kNonAsciiBits) == 0 && ((block + kLowBits * (0x80 - kAboveBreakControls)) & kBit7) == kBit7;
}

// Writes the four units of a plain ASCII block as bytes.
[[nodiscard]] inline char* AppendAsciiBlock(Block block, char* out)
{
    if constexpr (std::endian::native == std::endian::little) {
        // Each unit's high byte is zero, so ORing in the block moved down by a
        // byte, then by two, lays the units side by side in the low 32 bits.
        Block packed = (block | block >> 8) & 0x0000'FFFF'0000'FFFF;
        packed |= packed >> 16;
        const auto bytes = static_cast<std::uint32_t>(packed);
        std::memcpy(out, &bytes, sizeof bytes);
    } else {
        for (std::ptrdiff_t i = kUnitsPerBlock - 1; i >= 0; --i, block >>= 16)
            out[i] = static_cast<char>(block & 0xFF);
    }
    return out + kUnitsPerBlock;
}

[[nodiscard]] inline char* AppendCrLf(char* out)
{
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// Writes the bytes of the character at in, which ends before end, and moves
// in past it: one unit, or two for a surrogate pair or a CR LF.
[[nodiscard]] char* AppendCharacter(const char16_t*& in, const char16_t* end, char* out)
{
    const char16_t unit = *in++;
    if (unit < gb18030::kAsciiEnd) {
        if (unit == kCarriageReturn) {
            if (in != end && *in == kLineFeed)
                ++in;
            return AppendCrLf(out);
        }
        if (unit == kLineFeed)
            return AppendCrLf(out);
        *out = static_cast<char>(unit);
        return out + 1;
    }
    // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR differ in bit 0 only.
    if ((unit | 1) == kParagraphSeparator)
        return AppendCrLf(out);
    if (!IsSurrogate(unit))
        return gb18030::AppendBmpCode(unit, out);
    if (IsHighSurrogate(unit) && in != end && IsLowSurrogate(*in))
        return gb18030::AppendFourByteCode(CombineSurrogates(unit, *in++), out);
    *out = kSubstitute;
    return out + 1;
}

// The text goes through a buffer of this many units at a time, so the result
// grows by what each piece really gives, never by the worst case.
constexpr std::ptrdiff_t kUnitsPerPiece = 4096;
// No unit gives more bytes than a four-byte code: a surrogate pair gives four
// for two units, a lone line break two for one.
constexpr std::ptrdiff_t kMaxBytesPerUnit = gb18030::kMaxCodeBytes;

}  // namespace

std::string MessageBytes(std::u16string_view sText)
{
    const char16_t* in = sText.data();
    const char16_t* const end = in + sText.size();

    // Every unit gives a byte at least, and Chinese text two for each; a
    // reservation past what is written costs no memory that is touched.
    std::string bytes;
    bytes.reserve(2 * sText.size());

    char piece[kUnitsPerPiece * kMaxBytesPerUnit];
    while (in != end) {
        // A pair or a CR LF may end one unit past pieceEnd; the next piece
        // then starts after it.
        const char16_t* const pieceEnd = in + std::min(end - in, kUnitsPerPiece);
        char* out = piece;
        while (in < pieceEnd) {
            // Runs of plain ASCII are copied four units at a time, with no look-up.
            Block block = 0;
            while (pieceEnd - in >= kUnitsPerBlock && IsPlainAscii(block = LoadBlock(in))) {
                out = AppendAsciiBlock(block, out);
                in += kUnitsPerBlock;
            }
            if (in == pieceEnd)
                break;
            // Then one character at a time, as long as no ASCII comes: in
            // Chinese text the next block holds some Chinese all the same.
            do
                out = AppendCharacter(in, end, out);
            while (in < pieceEnd && *in >= gb18030::kAsciiEnd);
        }
        bytes.append(piece, static_cast<std::size_t>(out - piece));
    }
    return bytes;
}

}  // namespace zentavo

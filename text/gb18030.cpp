#include "text/gb18030.h"

#include "text/gb18030_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace zentavo::gb18030 {
namespace {

constexpr char32_t kAsciiEnd = 0x80;
constexpr char32_t kFirstSupplementary = 0x10000;
// The supplementary planes follow the BMP's four-byte codes at a fixed offset.
constexpr std::uint32_t kFirstSupplementaryIndex = 189000;

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kTrailsBeforeGap = 0x7F - 0x40;  // 0x7F is never a trail byte
constexpr unsigned kFirstTrail = 0x40;

// A four-byte code is lead, digit, lead, digit: bytes 0x81..0xFE and 0x30..0x39.
constexpr unsigned kFourByteLeads = 126;
constexpr unsigned kDigits = 10;
constexpr unsigned kFirstDigit = 0x30;

[[nodiscard]] inline char* AppendTwoByteCode(std::uint16_t code, char* out)
{
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return out + 2;
}

[[nodiscard]] inline char* AppendTwoBytePosition(unsigned position, char* out)
{
    const unsigned place = position % kTrailsPerLead;
    out[0] = static_cast<char>(kFirstLead + position / kTrailsPerLead);
    out[1] = static_cast<char>(kFirstTrail + place + (place >= kTrailsBeforeGap ? 1 : 0));
    return out + 2;
}

[[nodiscard]] inline char* AppendFourByteCode(std::uint32_t index, char* out)
{
    out[3] = static_cast<char>(kFirstDigit + index % kDigits);
    index /= kDigits;
    out[2] = static_cast<char>(kFirstLead + index % kFourByteLeads);
    index /= kFourByteLeads;
    out[1] = static_cast<char>(kFirstDigit + index % kDigits);
    index /= kDigits;
    out[0] = static_cast<char>(kFirstLead + index);
    return out + 4;
}

// The four-byte index of a BMP code point that has no one- or two-byte code.
[[nodiscard]] std::uint32_t FourByteIndex(std::uint16_t codePoint)
{
    const auto run = std::ranges::upper_bound(kFourByteRuns, codePoint, {}, &FourByteRun::first) - 1;
    return std::uint32_t{run->index} + codePoint - run->first;
}

}  // namespace

char* AppendCode(char32_t scalarValue, char* out)
{
    if (scalarValue < kAsciiEnd) {
        *out = static_cast<char>(scalarValue);
        return out + 1;
    }
    if (scalarValue >= kFirstSupplementary)
        return AppendFourByteCode(kFirstSupplementaryIndex + (scalarValue - kFirstSupplementary), out);

    const auto codePoint = static_cast<std::uint16_t>(scalarValue);
    const std::uint16_t blockIndex = kTwoByteBlockIndex[codePoint >> kBlockBits];
    if (blockIndex != kNoTwoByteCodes) {
        const TwoByteBlock& block = kTwoByteBlocks[blockIndex];
        const std::uint64_t bit = std::uint64_t{1} << (codePoint % kBlockSize);
        const std::uint64_t below = bit - 1;
        if ((block.sequential & bit) != 0) {
            const auto rank = static_cast<unsigned>(std::popcount(block.sequential & below));
            return AppendTwoBytePosition(block.firstPosition + rank, out);
        }
        if ((block.coded & bit) != 0) {
            const auto rank = static_cast<unsigned>(std::popcount(block.coded & ~block.sequential & below));
            return AppendTwoByteCode(kListedTwoByteCodes[block.firstListed + rank], out);
        }
    }
    return AppendFourByteCode(FourByteIndex(codePoint), out);
}

}  // namespace zentavo::gb18030

#include "text/gb18030.h"

#include <algorithm>

namespace zentavo::gb18030 {
namespace {

// The supplementary planes follow the BMP's four-byte codes at a fixed offset.
constexpr std::uint32_t kFirstSupplementaryIndex = 189000;

// A four-byte code is lead, digit, lead, digit: bytes 0x81..0xFE and 0x30..0x39.
constexpr unsigned kFourByteLeads = 126;
constexpr unsigned kFirstDigit = 0x30;
constexpr unsigned kDigits = 10;

// The four-byte index of a BMP code point that has no one- or two-byte code.
[[nodiscard]] std::uint32_t FourByteIndex(std::uint16_t codePoint)
{
    const auto run = std::ranges::upper_bound(kFourByteRuns, codePoint, {}, &FourByteRun::first) - 1;
    return std::uint32_t{run->index} + codePoint - run->first;
}

}  // namespace

char* AppendFourByteCode(char32_t scalarValue, char* out)
{
    std::uint32_t index = scalarValue >= kFirstSupplementary
                              ? kFirstSupplementaryIndex + (scalarValue - kFirstSupplementary)
                              : FourByteIndex(static_cast<std::uint16_t>(scalarValue));
    out[3] = static_cast<char>(kFirstDigit + index % kDigits);
    index /= kDigits;
    out[2] = static_cast<char>(kFirstLead + index % kFourByteLeads);
    index /= kFourByteLeads;
    out[1] = static_cast<char>(kFirstDigit + index % kDigits);
    index /= kDigits;
    out[0] = static_cast<char>(kFirstLead + index);
    return out + 4;
}

}  // namespace zentavo::gb18030

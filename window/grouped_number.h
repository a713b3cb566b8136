#pragma once

#include <cstddef>
#include <string_view>

namespace zentavo {

// Whether text holds number in decimal, its digits in groups of three
// between commas (33,554,432), as a notice that names a limit must.
[[nodiscard]] constexpr bool HoldsGroupedNumber(std::string_view text, unsigned long long number)
{
    char written[26] = {};  // 20 digits and 6 commas at most, lowest first
    std::size_t count = 0;
    for (int digits = 0; digits == 0 || number != 0; ++digits) {
        if (digits != 0 && digits % 3 == 0)
            written[count++] = ',';
        written[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    }
    for (std::size_t at = 0; at + count <= text.size(); ++at) {
        std::size_t same = 0;
        while (same < count && text[at + same] == written[count - 1 - same])
            ++same;
        // A digit just before or after would make another number.
        const bool digitBefore = at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9';
        const bool digitAfter = at + count < text.size() && text[at + count] >= '0' && text[at + count] <= '9';
        if (same == count && !digitBefore && !digitAfter)
            return true;
    }
    return false;
}

}  // namespace zentavo

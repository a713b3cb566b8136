#include "digest/digest_rounds.h"

#include <string_view>

namespace zentavo {

std::string WordToHexText(Word value)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text;
    text.reserve(8);
    for (int i = 0; i < 4; ++i) {
        const Word byte = ShiftRight(value, 8 * i) & LowMaskTable[7];
        // "0" and the byte's hex form, of which the last two characters are kept.
        std::string digits = "0";
        if (byte > LowMaskTable[3])
            digits += kDigits[static_cast<std::size_t>(ShiftRight(byte, 4))];
        digits += kDigits[static_cast<std::size_t>(byte & LowMaskTable[3])];
        text += digits.substr(digits.size() - 2);
    }
    return text;
}

}  // namespace zentavo

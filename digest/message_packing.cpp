#include "digest/message_packing.h"

#include <algorithm>
#include <cstddef>

namespace zentavo {

namespace {

// The character's code, 0 to 255: the message byte itself.
constexpr Word CharCode(char c) { return static_cast<Word>(static_cast<unsigned char>(c)); }

}  // namespace

WordArray PackMessage(std::string_view sMessage) {
    // Checked before L becomes a Word, so that L + 8 and every index stay in range.
    if (sMessage.size() > MaxMessageBytes) {
        throw WordError();
    }
    const auto L = static_cast<Word>(sMessage.size());
    // 8 bytes of length field, 64 bytes and 16 Words to a block.
    const Word N = ((L + 8) / 64 + 1) * 16;
    // Every Word is written below, once: the message, the padding byte, the
    // zero fill and the length, so the array is not zeroed first.
    WordArray A(static_cast<std::size_t>(N));

    // Whole Words four bytes at a time; with the positions fixed, every shift
    // count is a constant.
    const std::size_t wholeWords = sMessage.size() / 4;
    const char* bytes = sMessage.data();
    for (std::size_t w = 0; w < wholeWords; ++w, bytes += 4) {
        A[w] = ShiftLeft(CharCode(bytes[0]), 0) | ShiftLeft(CharCode(bytes[1]), 8)
               | ShiftLeft(CharCode(bytes[2]), 16) | ShiftLeft(CharCode(bytes[3]), 24);
    }
    // The last zero to three bytes, then the padding byte after them.
    Word lastWord = 0;
    for (std::size_t k = wholeWords * 4; k < sMessage.size(); ++k) {
        lastWord |= ShiftLeft(CharCode(sMessage[k]), static_cast<int>(k % 4) * 8);
    }
    lastWord |= ShiftLeft(0x80, static_cast<int>(sMessage.size() % 4) * 8);
    A[wholeWords] = lastWord;

    // Zeros up to the length field; 8 bytes of room for it are always left
    // after the padding byte.
    std::fill(A.begin() + static_cast<std::ptrdiff_t>(wholeWords) + 1, A.end() - 2, 0);

    // The length in bits, L * 8, as two Words, lower 32 bits first.
    A[static_cast<std::size_t>(N) - 2] = ShiftLeft(L, 3);
    A[static_cast<std::size_t>(N) - 1] = ShiftRight(L, 29);
    return A;
}

}  // namespace zentavo

#include "digest/message_packing.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

namespace zentavo {

namespace {

// The character's code, 0 to 255: the message byte itself.
constexpr Word CharCode(unsigned char c) { return static_cast<Word>(c); }

[[nodiscard]] std::size_t WordCount(std::size_t L)
{
    // Checked before L becomes a Word, so that L + 8 and every index stay in range.
    if (L > kMaxMessageBytes)
        throw WordError();
    const auto length = static_cast<Word>(L);
    // 8 bytes of length field, 64 bytes and 16 Words to a block.
    // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): L <= kMaxMessageBytes, so the Word count is below 2^27
    return static_cast<std::size_t>(((length + 8) / 64 + 1) * 16);
}

}  // namespace

// Every Word is written once, by the caller or by Finish: the message, the
// padding byte, the zero fill and the length, so the array is not zeroed first.
PaddedMessage::PaddedMessage(std::size_t messageBytes) : m_words(WordCount(messageBytes)), m_length(messageBytes) {}

std::span<char> PaddedMessage::Bytes() noexcept
{
    // A Word's bytes may be written as chars; N Words always have room for L bytes.
    return {reinterpret_cast<char*>(m_words.data()), m_length};
}

WordArray PaddedMessage::Finish() &&
{
    WordArray A = std::move(m_words);
    const std::size_t L = m_length;
    const std::size_t N = A.size();
    const auto* const bytes = reinterpret_cast<const unsigned char*>(A.data());
    const std::size_t wholeWords = L / 4;

    // On a little-endian host a Word's first byte in memory is its lowest, so
    // the whole Words already stand as packed. Elsewhere each is packed anew
    // from its four bytes, read before the Word is written over them.
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t w = 0; w < wholeWords; ++w) {
            const unsigned char* const b = bytes + 4 * w;
            A[w] = ShiftLeft(CharCode(b[0]), 0) | ShiftLeft(CharCode(b[1]), 8) | ShiftLeft(CharCode(b[2]), 16) |
                   ShiftLeft(CharCode(b[3]), 24);
        }
    }
    // The last zero to three bytes, then the padding byte after them; the rest
    // of that Word was never written, so only its message bytes are read.
    Word lastWord = 0;
    for (std::size_t k = wholeWords * 4; k < L; ++k)
        lastWord |= ShiftLeft(CharCode(bytes[k]), static_cast<int>(k % 4) * 8);
    lastWord |= ShiftLeft(0x80, static_cast<int>(L % 4) * 8);
    A[wholeWords] = lastWord;

    // Zeros up to the length field; 8 bytes of room for it are always left
    // after the padding byte.
    std::fill(A.begin() + static_cast<std::ptrdiff_t>(wholeWords) + 1, A.end() - 2, 0);

    // The length in bits, L * 8, as two Words, lower 32 bits first.
    const auto length = static_cast<Word>(L);
    A[N - 2] = ShiftLeft(length, 3);
    A[N - 1] = ShiftRight(length, 29);
    return A;
}

WordArray PackMessage(std::string_view sMessage)
{
    PaddedMessage message(sMessage.size());
    std::ranges::copy(sMessage, message.Bytes().begin());
    return std::move(message).Finish();
}

}  // namespace zentavo

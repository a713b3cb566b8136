#pragma once

#include "digest/word_arithmetic.h"
#include "digest/word_storage.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace zentavo {

// The padded message: one 512-bit block per 16 Words, four bytes to a Word
// with the first byte in its lowest bits. A new array's Words are unset until
// written.
using WordArray = std::vector<Word, WordAllocator<Word>>;

inline constexpr std::size_t kBlockWords = 16;

// The longest message whose length L still leaves L + 8, the length with its
// 8-byte bit count, a Word: 2^31 - 9 bytes.
inline constexpr std::size_t kMaxMessageBytes = 0x7FFFFFFF - 8;

// A padded message built in place: the Words with room for L message bytes,
// which the caller writes, then the padding byte, zero fill and length around
// them. A caller that makes the bytes itself writes them straight into the
// Words, so a long message is never held twice.
class PaddedMessage {
public:
    // Throws WordError for a message longer than kMaxMessageBytes, and
    // std::bad_alloc when the memory for its Words cannot be had.
    explicit PaddedMessage(std::size_t messageBytes);

    // The message's L bytes, unset until written; write every one before Finish.
    [[nodiscard]] std::span<char> Bytes() noexcept;

    // Packs the bytes into Words, first byte lowest, adds the padding and the
    // length, and hands the N Words over.
    [[nodiscard]] WordArray Finish() &&;

private:
    WordArray m_words;
    std::size_t m_length;
};

// Packs the bytes of sMessage, the padding byte 0x80, zero fill and the
// message length in bits into N = ((L + 8) div 64 + 1) * 16 Words.
// Throws WordError for a message longer than kMaxMessageBytes.
[[nodiscard]] WordArray PackMessage(std::string_view sMessage);

}  // namespace zentavo

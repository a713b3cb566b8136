#include "digest/message_packing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// The length field of messages of 2^29 bytes and more, whose bit count needs
// the high Word, without holding such a message. The padded message only
// reserves its Words, and on a little-endian host Finish reads none of the
// whole Words of the message, so writing its last bytes touches the last page
// alone. The heap is the ordinary one here: no hook fills the block.
namespace zentavo {
namespace {

std::uint32_t Bits(Word w) { return static_cast<std::uint32_t>(w); }

// The padded message's Words from the one that holds the padding byte to
// the end, laid out with unsigned arithmetic: the last bytes, the padding
// byte, zero fill and the 64-bit bit count, lower Word first.
std::vector<std::uint32_t> ReferenceTail(std::size_t length, std::span<const unsigned char> lastBytes)
{
    const std::size_t words = ((length + 8) / 64 + 1) * 16;
    std::vector<std::uint32_t> tail(words - length / 4, 0);
    for (std::size_t k = 0; k < lastBytes.size(); ++k)
        tail[0] |= std::uint32_t{lastBytes[k]} << (k * 8);
    tail[0] |= std::uint32_t{0x80} << (length % 4 * 8);
    const std::uint64_t bitCount = std::uint64_t{length} * 8;
    tail[tail.size() - 2] = static_cast<std::uint32_t>(bitCount);
    tail[tail.size() - 1] = static_cast<std::uint32_t>(bitCount >> 32);
    return tail;
}

TEST(MessageLength, BitCountOfLongMessagesFillsBothWords)
{
    if constexpr (std::endian::native != std::endian::little) {
        GTEST_SKIP() << "Finish reads every Word of the message on this host";
    }
    // One length for each count of last bytes, 0 to 3.
    const struct {
        std::size_t length;
        std::uint32_t high;  // the bit count's upper 32 bits
    } cases[] = {
        {(std::size_t{1} << 29) - 1, 0},   // the longest whose bit count fits 32 bits
        {std::size_t{1} << 29, 1},         // the first that needs the high Word
        {(std::size_t{1} << 30) + 5, 2},   // the high Word's second bit
        {(std::size_t{3} << 29) + 58, 3},  // 58 more than a multiple of 64: a block of zero fill
        {kMaxMessageBytes, 3},             // the longest message there is
    };
    const unsigned char lastBytes[] = {0xA5, 0x5A, 0xC3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        PaddedMessage message(c.length);
        const std::span<char> bytes = message.Bytes();
        ASSERT_EQ(bytes.size(), c.length);
        const std::span<const unsigned char> written(lastBytes, c.length % 4);
        for (std::size_t k = 0; k < written.size(); ++k)
            bytes[c.length - written.size() + k] = static_cast<char>(written[k]);
        const WordArray words = std::move(message).Finish();
        const std::vector<std::uint32_t> expected = ReferenceTail(c.length, written);
        ASSERT_GE(words.size(), expected.size());
        std::vector<std::uint32_t> tail;
        for (std::size_t w = words.size() - expected.size(); w < words.size(); ++w)
            tail.push_back(Bits(words[w]));
        EXPECT_EQ(tail, expected);
        EXPECT_EQ(tail.back(), c.high);
    }
}

}  // namespace
}  // namespace zentavo

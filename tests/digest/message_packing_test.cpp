#include "digest/message_packing.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

// The array is not zeroed before packing, so each Word must be written. Every
// block from operator new here comes filled with ones, whatever the heap would
// have handed back, so a Word left unwritten shows up in every test below.
namespace {

void* Dirty(void* block, std::size_t size)
{
    if (block == nullptr)
        throw std::bad_alloc();
    std::memset(block, 0xFF, size);
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return Dirty(std::malloc(size == 0 ? 1 : size), size); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    void* block = nullptr;
    if (posix_memalign(&block, static_cast<std::size_t>(alignment), size == 0 ? 1 : size) != 0)
        block = nullptr;
    return Dirty(block, size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

namespace zentavo {
namespace {

std::uint32_t Bits(Word w) { return static_cast<std::uint32_t>(w); }

// The padded message of RFC 1321 section 3, laid out with unsigned arithmetic.
std::vector<std::uint32_t> ReferencePacking(const std::string& message)
{
    const std::size_t length = message.size();
    std::vector<std::uint32_t> words(((length + 8) / 64 + 1) * 16, 0);
    for (std::size_t k = 0; k < length; ++k)
        words[k / 4] |= std::uint32_t{static_cast<unsigned char>(message[k])} << (k % 4 * 8);
    words[length / 4] |= std::uint32_t{0x80} << (length % 4 * 8);
    const std::uint64_t bitCount = std::uint64_t{length} * 8;
    words[words.size() - 2] = static_cast<std::uint32_t>(bitCount);
    words[words.size() - 1] = static_cast<std::uint32_t>(bitCount >> 32);
    return words;
}

std::vector<std::uint32_t> Packed(const std::string& message)
{
    std::vector<std::uint32_t> words;
    for (const Word w : PackMessage(message))
        words.push_back(Bits(w));
    return words;
}

TEST(MessagePacking, EmptyMessageIsOnePaddingBlock)
{
    std::vector<std::uint32_t> expected(16, 0);
    expected[0] = 0x80;
    EXPECT_EQ(Packed(""), expected);
}

// One-block messages written out Word by Word; every Word not listed is 0.
struct OneBlockCase {
    const char* what;
    std::string message;
    std::vector<std::pair<std::size_t, std::uint32_t>> words;
};

TEST(MessagePacking, BytesGoLowestFirstAndLengthIsInBits)
{
    const OneBlockCase cases[] = {
        {"'a', 'b', 'c', then the padding byte", "abc", {{0, 0x80636261}, {14, 24}}},
        {"a length that is a multiple of 4 puts the padding byte in a Word of its own",
         "abcd",
         {{0, 0x64636261}, {1, 0x80}, {14, 32}}},
        {"a line break is two bytes, CR and LF", "a\r\nb", {{0, 0x620A0D61}, {1, 0x80}, {14, 32}}},
        {"bytes from 128 up reach the sign bit of their Word",
         "\xFF\xFE\xFD\xFC",
         {{0, 0xFCFDFEFF}, {1, 0x80}, {14, 32}}},
    };
    for (const OneBlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> expected(16, 0);
        for (const auto& [index, bits] : c.words)
            expected[index] = bits;
        EXPECT_EQ(Packed(c.message), expected);
    }
}

// The block count changes where the message, the padding byte and the 8-byte
// length no longer fit: 55 bytes still take one block, 56 take two.
TEST(MessagePacking, WordCountAndLayoutAroundBlockBoundaries)
{
    const struct {
        std::size_t length;
        std::size_t words;
    } cases[] = {
        {0, 16},  {1, 16},  {3, 16},   {4, 16},   {54, 16},  {55, 16},  {56, 32},  {57, 32},  {63, 32},
        {64, 32}, {65, 32}, {119, 32}, {120, 48}, {127, 48}, {128, 48}, {183, 48}, {184, 64}, {1000, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string message;
        for (std::size_t k = 0; k < c.length; ++k) {
            message += static_cast<char>(k * 37 + 11);  // every byte value turns up
        }
        const std::vector<std::uint32_t> packed = Packed(message);
        EXPECT_EQ(packed.size(), c.words);
        EXPECT_EQ(packed, ReferencePacking(message));
    }
}

// A length of 56 more than a multiple of 64 leaves the most zero fill, 15
// Words between the padding byte and the length; the longer ones take the
// huge-page path of the storage.
TEST(MessagePacking, EveryWordIsWrittenAtEverySize)
{
    for (const std::size_t length : {std::size_t{1016}, std::size_t{70'008}, (std::size_t{5} << 20) + 56}) {
        SCOPED_TRACE(length);
        std::string message(length, '\0');
        for (std::size_t k = 0; k < length; ++k)
            message[k] = static_cast<char>(k % 251);
        EXPECT_EQ(Packed(message), ReferencePacking(message));
    }
}

// From 2^31 - 8 bytes on, L + 8 is no longer a Word.
TEST(MessagePacking, RejectsMessagesWhoseLengthOverflowsAWord)
{
    // Address space only: nothing is read, since the length is checked first.
    const std::size_t mapped = std::size_t{1} << 32;
    // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes the descriptor -1
    void* pages = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // cppcheck-suppress memleak ; the assertion returns only when nothing was mapped
    ASSERT_NE(pages, MAP_FAILED);
    for (const std::size_t size : {std::size_t{0x7FFFFFF8}, std::size_t{0x80000000}, mapped}) {
        SCOPED_TRACE(size);
        try {
            static_cast<void>(PackMessage(std::string_view(static_cast<const char*>(pages), size)));
            ADD_FAILURE() << "no WordError";
        } catch (const WordError& error) {
            EXPECT_EQ(error.Code(), 6);
        }
    }
    munmap(pages, mapped);
}

}  // namespace
}  // namespace zentavo

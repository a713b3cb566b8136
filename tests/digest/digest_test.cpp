#include "digest/digest.h"

#include "digest/digest_rounds.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace zentavo {
namespace {

// MD5 of the same bytes by OpenSSL, in lower-case hex.
std::string OpenSslDigest(std::string_view message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(message.data(), message.size(), digest, &size, EVP_md5(), nullptr), 1);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += kHex[digest[i] / 16];
        text += kHex[digest[i] % 16];
    }
    return text;
}

std::string RandomBytes(std::mt19937& random, std::size_t length)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

// The test suite of RFC 1321, appendix A.5.
TEST(DigestText, Rfc1321TestSuite)
{
    const struct {
        const char* message;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& entry : suite) {
        SCOPED_TRACE(entry.message);
        EXPECT_EQ(DigestText(entry.message), entry.digest);
    }
}

// Every length up to past 17 blocks, so each position of the padding byte and
// of the length field, and both sides of every block boundary, are covered.
TEST(DigestText, AgreesWithOpenSslForEveryShortLength)
{
    std::mt19937 random(1321);
    for (std::size_t length = 0; length <= 1100; ++length) {
        const std::string message = RandomBytes(random, length);
        ASSERT_EQ(DigestText(message), OpenSslDigest(message)) << "length " << length;
    }
}

// The longest one is stored on huge pages where the system has them.
TEST(DigestText, AgreesWithOpenSslForLongMessages)
{
    std::mt19937 random(5);
    for (const std::size_t length :
         {std::size_t{1} << 20, (std::size_t{2} << 20) + 55, (std::size_t{3} << 20) + 1, (std::size_t{5} << 20) + 63}) {
        const std::string message = RandomBytes(random, length);
        EXPECT_EQ(DigestText(message), OpenSslDigest(message)) << "length " << length;
    }
}

TEST(DigestText, EveryByteValueCounts)
{
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    EXPECT_EQ(DigestText(allBytes), OpenSslDigest(allBytes));
    EXPECT_EQ(DigestText(allBytes + allBytes + "\r\n"), OpenSslDigest(allBytes + allBytes + "\r\n"));
    // A single changed byte anywhere changes the digest.
    for (std::size_t k : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{255}}) {
        std::string changed = allBytes;
        changed[k] = static_cast<char>(changed[k] ^ 0x01);
        EXPECT_NE(DigestText(changed), DigestText(allBytes)) << "byte " << k;
    }
}

TEST(DigestText, SameTextTwiceGivesTheSameDigest)
{
    std::mt19937 random(77);
    const std::string message = RandomBytes(random, 700);
    const std::string first = DigestText(message);
    EXPECT_EQ(DigestText(message), first);
    EXPECT_EQ(DigestText("abc"), DigestText("abc"));
}

TEST(DigestRounds, AuxiliaryFunctionsFollowTheirTruthTables)
{
    // Each hex digit pair of x, y and z runs through all eight bit combinations.
    const Word x = WordOf(0xF0F0F0F0);
    const Word y = WordOf(0xCCCCCCCC);
    const Word z = WordOf(0xAAAAAAAA);
    EXPECT_EQ(F(x, y, z), WordOf(0xCACACACA));  // y where x is set, else z
    EXPECT_EQ(G(x, y, z), WordOf(0xE4E4E4E4));  // x where z is set, else y
    EXPECT_EQ(H(x, y, z), WordOf(0x96969696));  // parity
    EXPECT_EQ(I(x, y, z), WordOf(0x39393939));
}

// a = b + ((a + f(b, c, d) + x + t) <<< s), as RFC 1321 writes it, in unsigned
// arithmetic.
TEST(DigestRounds, StepsAgreeWithUnsignedArithmetic)
{
    using Step = void (*)(Word&, Word, Word, Word, Word, int, Word);
    using Function = std::uint32_t (*)(std::uint32_t, std::uint32_t, std::uint32_t);
    const struct {
        Step step;
        Function function;
    } steps[] = {
        {FF, [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return (b & c) | (~b & d); }},
        {GG, [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return (b & d) | (c & ~d); }},
        {HH, [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; }},
        {II, [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return c ^ (b | ~d); }},
    };
    std::mt19937 random(64);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    for (const auto& s : steps) {
        for (int round = 0; round < 2000; ++round) {
            const std::uint32_t a = anyBits(random), b = anyBits(random), c = anyBits(random), d = anyBits(random),
                                x = anyBits(random), t = anyBits(random);
            const int shift = 4 + round % 20;  // the rotations of MD5 run from 4 to 23
            const std::uint32_t sum = a + s.function(b, c, d) + x + t;
            const std::uint32_t expected = b + ((sum << shift) | (sum >> (32 - shift)));

            Word word = static_cast<Word>(a);
            s.step(word, static_cast<Word>(b), static_cast<Word>(c), static_cast<Word>(d), static_cast<Word>(x), shift,
                   static_cast<Word>(t));
            ASSERT_EQ(static_cast<std::uint32_t>(word), expected);
        }
    }
}

// The rounds hand the chaining Words on with bit 31 of each new sum not yet
// settled: 16 steps of each round in a row, each Word's value checked after
// every step against the same steps in unsigned arithmetic, from Words that
// start at the edges of bit 30 and bit 31 as well as random ones.
TEST(DigestRounds, ChainedStepsAgreeWithUnsignedArithmetic)
{
    using Function = std::uint32_t (*)(std::uint32_t, std::uint32_t, std::uint32_t);
    const Function functions[] = {
        [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return (b & c) | (~b & d); },
        [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return (b & d) | (c & ~d); },
        [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; },
        [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return c ^ (b | ~d); },
    };
    using ChainStep = void (*)(ChainWord&, const ChainWord&, const ChainWord&, const ChainWord&, StepInput, int);
    const ChainStep steps[] = {Step<Round::F>, Step<Round::G>, Step<Round::H>, Step<Round::I>};
    using Prepare = StepInput (*)(Word, Word);
    const Prepare prepare[] = {
        [](Word x, Word t) { return PrepareStepInput(x, PrepareConstant<Round::F>(t)); },
        [](Word x, Word t) { return PrepareStepInput(x, PrepareConstant<Round::G>(t)); },
        [](Word x, Word t) { return PrepareStepInput(x, PrepareConstant<Round::H>(t)); },
        [](Word x, Word t) { return PrepareStepInput(x, PrepareConstant<Round::I>(t)); },
    };
    const std::uint32_t edges[] = {0x00000000, 0x00000001, 0x3FFFFFFF, 0x40000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    std::mt19937 random(1321);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    auto someWord = [&](int trial) { return trial % 2 == 0 ? edges[anyBits(random) % 7] : anyBits(random); };
    for (std::size_t round = 0; round < 4; ++round) {
        for (int trial = 0; trial < 3000; ++trial) {
            std::array<std::uint32_t, 4> expected{};
            std::array<ChainWord, 4> words = {ChainWord::Of(0), ChainWord::Of(0), ChainWord::Of(0), ChainWord::Of(0)};
            for (std::size_t i = 0; i < 4; ++i) {
                expected[i] = someWord(trial);
                words[i] = ChainWord::Of(static_cast<Word>(expected[i]));
            }
            for (std::size_t j = 0; j < 16; ++j) {
                // Step j updates a, d, c, b in turn; the others follow in a, b, c, d order.
                const std::size_t first = (4 - j % 4) % 4;
                const std::size_t b = (first + 1) % 4, c = (first + 2) % 4, d = (first + 3) % 4;
                const std::uint32_t x = someWord(trial + static_cast<int>(j)), t = anyBits(random);
                const int shift = 4 + static_cast<int>(anyBits(random) % 20);
                const std::uint32_t sum =
                    expected[first] + functions[round](expected[b], expected[c], expected[d]) + x + t;
                expected[first] = expected[b] + ((sum << shift) | (sum >> (32 - shift)));
                steps[round](words[first], words[b], words[c], words[d],
                             prepare[round](static_cast<Word>(x), static_cast<Word>(t)), shift);
                for (std::size_t i = 0; i < 4; ++i) {
                    ASSERT_EQ(static_cast<std::uint32_t>(words[i].Value()), expected[i])
                        << "round " << round + 1 << ", step " << j << ", Word " << i;
                    ASSERT_EQ(words[i].low, words[i].Value() & kLow31Bits);
                }
            }
        }
    }
}

// A step works in constant evaluation too, where the Words it prepares ahead
// are not pinned: one step of each round against unsigned arithmetic.
constexpr bool StepsAgreeAtCompileTime()
{
    const std::uint32_t b = 0xEFCDAB89, c = 0x98BADCFE, d = 0x10325476, x = 0x80636261, t = 0xD76AA478;
    const std::uint32_t functions[] = {(b & c) | (~b & d), (b & d) | (c & ~d), b ^ c ^ d, c ^ (b | ~d)};
    void (*const steps[])(Word&, Word, Word, Word, Word, int, Word) = {FF, GG, HH, II};
    for (std::size_t round = 0; round < 4; ++round) {
        const std::uint32_t a = 0x67452301, sum = a + functions[round] + x + t;
        Word word = static_cast<Word>(a);
        steps[round](word, static_cast<Word>(b), static_cast<Word>(c), static_cast<Word>(d), static_cast<Word>(x), 7,
                     static_cast<Word>(t));
        if (static_cast<std::uint32_t>(word) != b + ((sum << 7) | (sum >> 25)))
            return false;
    }
    return true;
}
static_assert(StepsAgreeAtCompileTime());

TEST(DigestRounds, HexTextIsTwoUpperCaseDigitsAByteLowestFirst)
{
    const struct {
        std::uint32_t value;
        const char* text;
    } cases[] = {
        {0x00000000, "00000000"}, {0x01020304, "04030201"}, {0x0A0B0C0D, "0D0C0B0A"}, {0x80000000, "00000080"},
        {0xFFFFFFFF, "FFFFFFFF"}, {0x67452301, "01234567"}, {0x10F0E00F, "0FE0F010"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordToHexText(static_cast<Word>(c.value)), c.text);
}

}  // namespace
}  // namespace zentavo

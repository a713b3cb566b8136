#include "digest/word_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace zentavo {
namespace {

// The unsigned 32-bit operations that the Word operations stand in for.
std::uint32_t Bits(Word w) { return static_cast<std::uint32_t>(w); }
Word FromBits(std::uint32_t u) { return static_cast<Word>(u); }
Word ReferenceShiftLeft(Word v, int n) { return FromBits(Bits(v) << n); }
Word ReferenceShiftRight(Word v, int n) { return FromBits(Bits(v) >> n); }
Word ReferenceRotateLeft(Word v, int n) { return FromBits((Bits(v) << n) | (Bits(v) >> (32 - n))); }
Word ReferenceAdd(Word x, Word y) { return FromBits(Bits(x) + Bits(y)); }

TEST(WordArithmetic, TablesHoldLowMasksAndPowersOfTwo)
{
    for (std::size_t i = 0; i < 31; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Bits(PowerTable[i]), std::uint32_t{1} << i);
        EXPECT_EQ(Bits(LowMaskTable[i]), (std::uint32_t{1} << (i + 1)) - 1);
    }
}

enum class Op { ShiftLeft, ShiftRight, RotateLeft, AddWords };

struct EdgeCase {
    Op op;
    std::uint32_t value;
    std::int64_t operand;  // the count, or y for AddWords
    std::uint32_t expected;
};

Word Apply(Op op, Word value, std::int64_t operand)
{
    switch (op) {
    case Op::ShiftLeft:
        return ShiftLeft(value, static_cast<int>(operand));
    case Op::ShiftRight:
        return ShiftRight(value, static_cast<int>(operand));
    case Op::RotateLeft:
        return RotateLeft(value, static_cast<int>(operand));
    case Op::AddWords:
        return AddWords(value, FromBits(static_cast<std::uint32_t>(operand)));
    }
    return 0;
}

// The sign bit, bit 30 and the count 31 are where the signed forms differ
// from plain shifts and additions.
TEST(WordArithmetic, EdgeCases)
{
    // One row a case, in aligned columns.
    // clang-format off
    const EdgeCase cases[] = {
        {Op::ShiftLeft,  0x00000001, 31, 0x80000000},
        {Op::ShiftLeft,  0x00000002, 31, 0x00000000},
        {Op::ShiftLeft,  0x40000000,  1, 0x80000000},
        {Op::ShiftLeft,  0x80000000,  1, 0x00000000},
        {Op::ShiftLeft,  0xFFFFFFFF,  1, 0xFFFFFFFE},
        {Op::ShiftLeft,  0x00000080, 24, 0x80000000},
        {Op::ShiftLeft,  0x0000007F, 24, 0x7F000000},
        {Op::ShiftLeft,  0x12345678,  0, 0x12345678},
        {Op::ShiftLeft,  0xFFFFFFFF, 30, 0xC0000000},
        {Op::ShiftRight, 0x80000000,  1, 0x40000000},
        {Op::ShiftRight, 0xFFFFFFFF,  1, 0x7FFFFFFF},
        {Op::ShiftRight, 0xFFFFFFFF,  8, 0x00FFFFFF},
        {Op::ShiftRight, 0xFFFFFFFF, 31, 0x00000001},
        {Op::ShiftRight, 0x7FFFFFFF, 31, 0x00000000},
        {Op::ShiftRight, 0x80000001,  0, 0x80000001},
        {Op::ShiftRight, 0x80000000, 30, 0x00000002},
        {Op::AddWords,   0x7FFFFFFF, 0x00000001, 0x80000000},
        {Op::AddWords,   0xFFFFFFFF, 0x00000001, 0x00000000},
        {Op::AddWords,   0x80000000, 0x80000000, 0x00000000},
        {Op::AddWords,   0x40000000, 0x40000000, 0x80000000},
        {Op::AddWords,   0xC0000000, 0x40000000, 0x00000000},
        {Op::AddWords,   0x3FFFFFFF, 0x00000001, 0x40000000},
        {Op::AddWords,   0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFE},
        {Op::AddWords,   0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE},
        {Op::AddWords,   0x80000000, 0x7FFFFFFF, 0xFFFFFFFF},
        {Op::RotateLeft, 0x80000000,  1, 0x00000001},
        {Op::RotateLeft, 0x00000001, 31, 0x80000000},
        {Op::RotateLeft, 0xFFFFFFFF,  5, 0xFFFFFFFF},
        {Op::RotateLeft, 0x12345678,  4, 0x23456781},
        {Op::RotateLeft, 0x12345678, 16, 0x56781234},
    };
    // clang-format on
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << std::hex << " value 0x" << c.value
                                        << " operand 0x" << c.operand);
        EXPECT_EQ(Bits(Apply(c.op, FromBits(c.value), c.operand)), c.expected);
    }
}

// Words at the edges of the sign bit and bit 30, and their neighbours.
constexpr std::uint32_t kEdgeWords[] = {
    0x00000000, 0x00000001, 0x00000002, 0x3FFFFFFE, 0x3FFFFFFF, 0x40000000, 0x40000001, 0x7FFFFFFE, 0x7FFFFFFF,
    0x80000000, 0x80000001, 0xBFFFFFFF, 0xC0000000, 0xC0000001, 0xFFFFFFFE, 0xFFFFFFFF, 0x55555555, 0xAAAAAAAA,
};

// Many Words, every valid count, against unsigned 32-bit arithmetic: the
// edge Words, each with every count and each pair of them summed, then
// random ones. The sanitizer build runs this too, so an intermediate leaving
// the signed range on any of these inputs fails there.
TEST(WordArithmetic, AgreesWithUnsignedArithmetic)
{
    std::vector<Word> values;
    for (const std::uint32_t edge : kEdgeWords)
        values.push_back(FromBits(edge));
    std::mt19937 random(20260101);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    while (values.size() < (1 << 16))
        values.push_back(FromBits(anyBits(random)));

    for (std::size_t i = 0; i < values.size(); ++i) {
        const Word v = values[i];
        const Word w = values[(i * 7 + 3) % values.size()];
        for (int n = 0; n <= 31; ++n) {
            ASSERT_EQ(ShiftLeft(v, n), ReferenceShiftLeft(v, n)) << std::hex << v << " << " << std::dec << n;
            ASSERT_EQ(ShiftRight(v, n), ReferenceShiftRight(v, n)) << std::hex << v << " >> " << std::dec << n;
            if (n >= 1) {
                ASSERT_EQ(RotateLeft(v, n), ReferenceRotateLeft(v, n)) << std::hex << v << " <<< " << std::dec << n;
            }
        }
        ASSERT_EQ(AddWords(v, w), ReferenceAdd(v, w)) << std::hex << v << " + " << w;
        ASSERT_EQ(AddWords(w, v), ReferenceAdd(v, w)) << std::hex << w << " + " << v;
    }
    // Each pair of the edge Words, whose bits 30 and 31 take every combination.
    for (const std::uint32_t x : kEdgeWords) {
        for (const std::uint32_t y : kEdgeWords)
            ASSERT_EQ(Bits(AddWords(FromBits(x), FromBits(y))), x + y) << std::hex << x << " + " << y;
    }
    for (int i = 0; i < (1 << 21); ++i) {
        const Word x = FromBits(anyBits(random));
        const Word y = FromBits(anyBits(random));
        ASSERT_EQ(AddWords(x, y), ReferenceAdd(x, y)) << std::hex << x << " + " << y;
    }
}

// The sum of three, which fixes the sign bit once, against unsigned addition.
TEST(WordArithmetic, ThreeWordSumAgreesWithUnsignedAddition)
{
    for (const std::uint32_t x : kEdgeWords) {
        for (const std::uint32_t y : kEdgeWords) {
            for (const std::uint32_t z : kEdgeWords) {
                ASSERT_EQ(Bits(AddWords(FromBits(x), FromBits(y), FromBits(z))), x + y + z)
                    << std::hex << x << " + " << y << " + " << z;
            }
        }
    }
    std::mt19937 random(3);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    for (int i = 0; i < (1 << 20); ++i) {
        const std::uint32_t x = anyBits(random);
        const std::uint32_t y = anyBits(random);
        const std::uint32_t z = anyBits(random);
        ASSERT_EQ(Bits(AddWords(FromBits(x), FromBits(y), FromBits(z))), x + y + z)
            << std::hex << x << " + " << y << " + " << z;
    }
}

// LowSum against unsigned addition: bits 0 to 30 of the sum, and bit 31 set
// exactly when the low 31 bits of x and y add up to less than 2^31.
void ExpectLowSum(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t lowSum = Bits(LowSum(FromBits(x), FromBits(y)));
    const std::uint32_t low = (x & 0x7FFFFFFF) + (y & 0x7FFFFFFF);
    ASSERT_EQ(lowSum & 0x7FFFFFFF, (x + y) & 0x7FFFFFFF) << std::hex << x << " + " << y;
    ASSERT_EQ(lowSum >> 31, low < 0x80000000 ? 1U : 0U) << std::hex << x << " + " << y;
}

// The patterns where bit 30, bit 31 and the carries between them change.
constexpr std::uint32_t kPatternWords[] = {0x00000000, 0x00000001, 0x3FFFFFFF, 0x40000000,
                                           0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

TEST(WordArithmetic, LowSumKeepsTheLowBitsAndTellsTheCarry)
{
    for (const std::uint32_t x : kPatternWords) {
        for (const std::uint32_t y : kPatternWords)
            ExpectLowSum(x, y);
    }
    for (const std::uint32_t x : kEdgeWords) {
        for (const std::uint32_t y : kEdgeWords)
            ExpectLowSum(x, y);
    }
    std::mt19937 random(2828);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    for (int i = 0; i < (1 << 20) && !HasFatalFailure(); ++i)
        ExpectLowSum(anyBits(random), anyBits(random));
}

TEST(WordArithmetic, PinnedGivesTheValueItTakes)
{
    for (const std::uint32_t x : kPatternWords) {
        EXPECT_EQ(Bits(Pinned(FromBits(x))), x);
    }
    std::mt19937 random(5);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t x = anyBits(random);
        ASSERT_EQ(Bits(Pinned(FromBits(x))), x);
    }
}

template <typename Operation>
void ExpectOverflow(Operation operation)
{
    try {
        static_cast<void>(operation());
        ADD_FAILURE() << "no WordError";
    } catch (const WordError& error) {
        EXPECT_EQ(error.Code(), 6);
    }
}

TEST(WordArithmetic, CountsOutsideTheWordFailWithOverflow)
{
    for (const int count : {-1, 32, 33, -32, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(count);
        ExpectOverflow([count] { return ShiftLeft(1, count); });
        ExpectOverflow([count] { return ShiftRight(1, count); });
        ExpectOverflow([count] { return RotateLeft(1, count); });
    }
    // No rotation by 0: its right shift would be by 32.
    ExpectOverflow([] { return RotateLeft(1, 0); });
}

// The operations are usable in constant expressions.
static_assert(AddWords(0x7FFFFFFF, 1) == std::numeric_limits<Word>::min());
static_assert(LowSum(0x7FFFFFFF, 1) == 0 && LowSum(0, 0) == std::numeric_limits<Word>::min());
static_assert(Pinned(WordOf(0x80000000)) == std::numeric_limits<Word>::min());
static_assert(RotateLeft(WordOf(0x80000000), 1) == 1);
static_assert(AddWords(0x7FFFFFFF, 0x7FFFFFFF, 2) == 0);

}  // namespace
}  // namespace zentavo

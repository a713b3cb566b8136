#pragma once

// Unsigned-style shifts, rotation and addition modulo 2^32 done on signed
// 32-bit Words alone: no unsigned arithmetic, no << or >> on a Word, and no
// intermediate value outside the signed 32-bit range, so UBSan can vouch for
// every step. Each operation is written without data-dependent branches; the
// count tests fold away when the count is a constant. The operations are
// always inlined: the digest loop is too large for the inliner to take them
// in by itself, and a call costs more than the operation.

#include "digest/word_error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace zentavo {

// A 32-bit pattern of the digest state, held as a signed integer.
using Word = std::int32_t;

// The Word with the given bit pattern; 0x80000000 is -2^31.
[[nodiscard]] consteval Word WordOf(std::uint32_t bits) { return static_cast<Word>(bits); }

inline constexpr Word kSignBit = WordOf(0x80000000);  // bit 31
inline constexpr Word kBit30 = WordOf(0x40000000);
inline constexpr Word kLow31Bits = WordOf(0x7FFFFFFF);      // all but the sign bit
inline constexpr Word kLow31BitsBut0 = WordOf(0x7FFFFFFE);  // bits 30 to 1

// Entry i is 2^(i+1) - 1, the mask of the i+1 lowest bits.
inline constexpr std::array<Word, 31> LowMaskTable = {
    0x00000001, 0x00000003, 0x00000007, 0x0000000F,  //  0 ..  3
    0x0000001F, 0x0000003F, 0x0000007F, 0x000000FF,  //  4 ..  7
    0x000001FF, 0x000003FF, 0x000007FF, 0x00000FFF,  //  8 .. 11
    0x00001FFF, 0x00003FFF, 0x00007FFF, 0x0000FFFF,  // 12 .. 15
    0x0001FFFF, 0x0003FFFF, 0x0007FFFF, 0x000FFFFF,  // 16 .. 19
    0x001FFFFF, 0x003FFFFF, 0x007FFFFF, 0x00FFFFFF,  // 20 .. 23
    0x01FFFFFF, 0x03FFFFFF, 0x07FFFFFF, 0x0FFFFFFF,  // 24 .. 27
    0x1FFFFFFF, 0x3FFFFFFF, 0x7FFFFFFF,              // 28 .. 30
};

// Entry i is 2^i; there is no entry for 2^31, which is not a positive Word.
inline constexpr std::array<Word, 31> PowerTable = {
    0x00000001, 0x00000002, 0x00000004, 0x00000008,  //  0 ..  3
    0x00000010, 0x00000020, 0x00000040, 0x00000080,  //  4 ..  7
    0x00000100, 0x00000200, 0x00000400, 0x00000800,  //  8 .. 11
    0x00001000, 0x00002000, 0x00004000, 0x00008000,  // 12 .. 15
    0x00010000, 0x00020000, 0x00040000, 0x00080000,  // 16 .. 19
    0x00100000, 0x00200000, 0x00400000, 0x00800000,  // 20 .. 23
    0x01000000, 0x02000000, 0x04000000, 0x08000000,  // 24 .. 27
    0x10000000, 0x20000000, 0x40000000,              // 28 .. 30
};

// All 32 bits set when the condition holds, else 0: selects without a branch.
[[nodiscard, gnu::always_inline]] constexpr Word MaskWhen(bool condition) { return -static_cast<Word>(condition); }

// Logical left shift: bits moved out at the top are lost, zeros enter at the bottom.
[[nodiscard, gnu::always_inline]] constexpr Word ShiftLeft(Word value, int count)
{
    if (count == 0)
        return value;
    if (count == 31)
        return MaskWhen((value & 1) != 0) & kSignBit;
    if (count < 0 || count > 31)
        throw WordError();
    const auto k = static_cast<std::size_t>(count);
    // The 32 - k bits that survive, read as a signed number of that width:
    // flipping its top bit and subtracting that bit sign-extends it to a Word
    // from -2^(31-k) to 2^(31-k) - 1, so the product by 2^k stays in range and
    // its top bit comes out as the sign. A compiler sees the whole as one
    // shift, and a rotation built on it as one rotate instruction.
    // cppcheck-suppress containerOutOfBounds ; count is 1 to 30 here, 0 and 31 returned above
    const Word topBit = PowerTable[31 - k];
    // cppcheck-suppress containerOutOfBounds ; count is 1 to 30 here, 0 and 31 returned above
    const Word survivingBits = ((value & LowMaskTable[31 - k]) ^ topBit) - topBit;
    return survivingBits * PowerTable[k];
}

// The last step of the logical right shift, for a count K from 1 to 30. With
// K a compile-time constant, the Word that takes the old sign bit is a
// constant as well, and the compiler sees that the two parts make one logical
// shift; read from the table at run time, that stays hidden.
template <int K>
[[nodiscard, gnu::always_inline]] constexpr Word ShiftRightBy(Word value)
{
    static_assert(K >= 1 && K <= 30);
    // Both operands of the division are non-negative, so it truncates like a shift.
    const Word lowBits = (value & kLow31BitsBut0) / PowerTable[K];
    // The old sign bit goes to bit 31 - K.
    constexpr Word kOldSignBit = kBit30 / PowerTable[K - 1];
    return lowBits | ((value & kSignBit) != 0 ? kOldSignBit : 0);
}

// ShiftRightBy for the count 1 to 30 known only at run time; a constant count
// folds to its one case.
template <int... K>
[[nodiscard, gnu::always_inline]] constexpr Word ShiftRightByCount(Word value, int count,
                                                                   std::integer_sequence<int, K...>)
{
    Word result = 0;
    static_cast<void>(((count == K + 1 && (result = ShiftRightBy<K + 1>(value), true)) || ...));
    return result;
}

// Logical right shift: zeros enter at the top, the sign bit is not copied.
[[nodiscard, gnu::always_inline]] constexpr Word ShiftRight(Word value, int count)
{
    if (count == 0)
        return value;
    if (count == 31)
        return MaskWhen((value & kSignBit) != 0) & 1;
    if (count < 0 || count > 31)
        throw WordError();
    return ShiftRightByCount(value, count, std::make_integer_sequence<int, 30>());
}

// Rotation by 1 to 31; a count of 0 fails through the right shift by 32.
[[nodiscard, gnu::always_inline]] constexpr Word RotateLeft(Word value, int count)
{
#if defined(__GNUC__)
    // Without this, the compiler (g++ above all) sees that the left shift
    // drops whatever the last XOR of an AddWords did to the sign bit, shifts
    // the sum from before that XOR and no longer finds the rotate instruction:
    // two shifts and an OR, one step longer. The empty statement only makes
    // it take the value as it is.
    if (!std::is_constant_evaluated())
        asm("" : "+r"(value));
#endif
    // The left shift goes first: it rejects any count outside 0 to 31 before
    // 32 - count is formed, so that cannot overflow either.
    const Word high = ShiftLeft(value, count);
    return high | ShiftRight(value, 32 - count);
}

// The value unchanged. At run time the compiler has to take it as it stands
// here, worked out once into a register, instead of folding the expression
// that gave it back into each place that uses it: the digest steps prepare
// their operands ahead so that the chain from one step to the next stays
// short, and g++ would otherwise merge them into that chain again.
[[nodiscard, gnu::always_inline]] constexpr Word Pinned(Word value)
{
#if defined(__GNUC__)
    if (!std::is_constant_evaluated())
        asm("" : "+r"(value));
#endif
    return value;
}

// Bits 0 to 30 of x + y modulo 2^32; bit 31 is set exactly when bits 0 to 30
// did not carry. x with its sign bit forced on is negative and y with it
// cleared is not, so the sum cannot overflow.
[[nodiscard, gnu::always_inline]] constexpr Word LowSum(Word x, Word y) { return (x | kSignBit) + (y & kLow31Bits); }

// x + y modulo 2^32. With x's sign bit forced on and y's cleared, a negative
// Word meets a non-negative one, and their sum cannot overflow; its low 31
// bits are those of x + y. Its bit 31 is set exactly when those low bits did
// not carry, where x + y's bit 31 is x's XOR y's XOR that carry: one XOR with
// the inverse of x's bit 31 XOR y's puts it right.
[[nodiscard, gnu::always_inline]] constexpr Word AddWords(Word x, Word y)
{
    const Word lowSum = (x | kSignBit) + (y & kLow31Bits);
    return lowSum ^ (~(x ^ y) & kSignBit);
}

// x + y + z modulo 2^32, with one fix of the sign bit instead of two. The
// fix of the inner sum need not be made: forcing its sign bit on for the
// second addition overwrites it. Each sum's bit 31 is the inverse of the
// carry out of its low 31 bits, and x + y + z's bit 31 is x's, y's and z's
// XOR both carries, so the inner sum's bit 31 joins the three in the fix.
[[nodiscard, gnu::always_inline]] constexpr Word AddWords(Word x, Word y, Word z)
{
    const Word innerSum = (x | kSignBit) + (y & kLow31Bits);
    const Word outerSum = (innerSum | kSignBit) + (z & kLow31Bits);
    return outerSum ^ ((x ^ y ^ z ^ innerSum) & kSignBit);
}

}  // namespace zentavo

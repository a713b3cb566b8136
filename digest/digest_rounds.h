#pragma once

// The four auxiliary functions and the four step operations of the MD5 rounds
// (RFC 1321, section 3.4), on Words, and the hex text of a Word.

#include "digest/word_arithmetic.h"

#include <string>

namespace zentavo {

[[nodiscard, gnu::always_inline]] constexpr Word F(Word x, Word y, Word z) { return (x & y) | (~x & z); }
[[nodiscard, gnu::always_inline]] constexpr Word G(Word x, Word y, Word z) { return (x & z) | (y & ~z); }
[[nodiscard, gnu::always_inline]] constexpr Word H(Word x, Word y, Word z) { return x ^ y ^ z; }
[[nodiscard, gnu::always_inline]] constexpr Word I(Word x, Word y, Word z) { return y ^ (x | ~z); }

// One step: a = b + ((a + f(b, c, d) + x + t) <<< s).
// The sum x + t and its addition to a do not wait for b, the Word the previous
// step has just produced, so f(b, c, d) is added last; addition modulo 2^32 is
// associative and commutative, so the Word is the same.
template <Word (*f)(Word, Word, Word)>
[[gnu::always_inline]] constexpr void Step(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    a = AddWords(a, AddWords(x, t), f(b, c, d));
    a = RotateLeft(a, s);
    a = AddWords(b, a);
}

[[gnu::always_inline]] constexpr void FF(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    Step<F>(a, b, c, d, x, s, t);
}

[[gnu::always_inline]] constexpr void GG(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    Step<G>(a, b, c, d, x, s, t);
}

[[gnu::always_inline]] constexpr void HH(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    Step<H>(a, b, c, d, x, s, t);
}

[[gnu::always_inline]] constexpr void II(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    Step<I>(a, b, c, d, x, s, t);
}

// Eight upper-case hex digits, two a byte, the lowest byte first.
[[nodiscard]] std::string WordToHexText(Word value);

}  // namespace zentavo

#pragma once

// The four auxiliary functions and the four step operations of the MD5 rounds
// (RFC 1321, section 3.4), on Words, and the hex text of a Word.
//
// A step is a = b + ((a + f(b, c, d) + x + t) <<< s), and what limits the
// digest's speed is the chain of operations from b, which the step before has
// just produced, to the new a. Every part of the sum that does not wait for b
// (a, x, t and bit 31 of it all) is worked out beside that chain, and each
// addition on it is one addition of a negative and a non-negative Word, whose
// bit 31 is then put right by one XOR prepared beside it.

#include "digest/word_arithmetic.h"

#include <string>

namespace zentavo {

[[nodiscard, gnu::always_inline]] constexpr Word F(Word x, Word y, Word z) { return (x & y) | (~x & z); }
[[nodiscard, gnu::always_inline]] constexpr Word G(Word x, Word y, Word z) { return (x & z) | (y & ~z); }
[[nodiscard, gnu::always_inline]] constexpr Word H(Word x, Word y, Word z) { return x ^ y ^ z; }
[[nodiscard, gnu::always_inline]] constexpr Word I(Word x, Word y, Word z) { return y ^ (x | ~z); }

// A chaining Word as the rounds hand it from one step to the next. A step's
// last addition gives bits 0 to 30 of the new Word one operation before its
// bit 31, and the next step starts from bits 0 to 30 alone, so the Word is
// kept in three parts.
struct ChainWord {
    Word sum;     // bits 0 to 30 exact; bit 31 not yet settled
    Word settle;  // XORed with sum, gives bit 31 (bits 0 to 30 of no meaning)
    Word low;     // bits 0 to 30, bit 31 clear

    [[nodiscard]] static constexpr ChainWord Of(Word value) { return {value, 0, value & kLow31Bits}; }

    // Bit 31 of the Word; bits 0 to 30 of no meaning.
    [[nodiscard, gnu::always_inline]] constexpr Word Sign() const { return sum ^ settle; }

    [[nodiscard, gnu::always_inline]] constexpr Word Value() const { return low | (Sign() & kSignBit); }
};

// The four rounds. Round 4 adds I(b, c, d) as the subtraction of its
// complement, c ^ d ^ (b & d), which costs one operation less than I itself.
enum class Round { F, G, H, I };

// x + t of one step, worked out for a whole block before its first step.
struct StepInput {
    Word withSignBit;  // bits 0 to 30 of x + t, bit 31 set
    Word sign;         // bit 31 of x + t (inverted in round 4); bits 0 to 30 of no meaning
};

// A step's constant t as the preparation of x + t takes it: bits 0 to 30 of
// the Word added, and the Word whose bit 31 turns the carry into bit 31 of
// x + t. Round 4 subtracts J = ~I, a + I + x + t = (a + x + t - 1) - J, so it
// adds t - 1, and its borrow comes into bit 31 where the other rounds' carry
// would, inverted, so its input carries bit 31 inverted as well.
struct PreparedConstant {
    Word low;
    Word signFix;
};

template <Round R>
[[nodiscard]] constexpr PreparedConstant PrepareConstant(Word t)
{
    const Word added = R == Round::I ? AddWords(t, -1) : t;
    // Bit 31 of x + added is x's XOR added's XOR the carry, which LowSum
    // holds inverted.
    return {added & kLow31Bits, R == Round::I ? added : ~added};
}

[[nodiscard, gnu::always_inline]] constexpr StepInput PrepareStepInput(Word x, PreparedConstant t)
{
    const Word sum = LowSum(x, t.low);
    return {sum | kSignBit, sum ^ x ^ t.signFix};
}

// f(b, c, d) of a round written as Y ^ (b & Z), with Y and Z from c and d
// alone, prepared before b is known: their bits 0 to 30 for the sum, their
// bit 31 for the XOR that puts its bit 31 right, where a's bit 31 joins Y's.
struct SplitFunction {
    Word zLow;     // bits 0 to 30 of Z
    Word yLow;     // bits 0 to 30 of Y
    Word zSign;    // bit 31 of Z alone
    Word ayAhead;  // bit 31 of a XOR bit 31 of Y; bits 0 to 30 of no meaning
};

template <Round R>
[[nodiscard, gnu::always_inline]] constexpr SplitFunction Split(const ChainWord& a, const ChainWord& c,
                                                                const ChainWord& d)
{
    if constexpr (R == Round::F) {
        // F = d ^ (b & (c ^ d)). The step before has XORed the signs of this
        // step's d and a already, as its own c and d.
        return {c.low ^ d.low, d.low, (c.Sign() ^ d.Sign()) & kSignBit, d.Sign() ^ a.Sign()};
    } else if constexpr (R == Round::G) {
        // G = (c & ~d) ^ (b & d)
        return {d.low, c.low & ~d.low, d.Sign() & kSignBit, (c.Sign() & ~d.Sign()) ^ a.Sign()};
    } else if constexpr (R == Round::H) {
        // H = (c ^ d) ^ b
        return {kLow31Bits, c.low ^ d.low, kSignBit, (c.Sign() ^ d.Sign()) ^ a.Sign()};
    } else {
        // J = ~I = (c ^ d) ^ (b & d)
        return {d.low, c.low ^ d.low, d.Sign() & kSignBit, (c.Sign() ^ d.Sign()) ^ a.Sign()};
    }
}

// One step of round R on chaining Words, a = b + ((a + f(b, c, d) + x + t) <<< s):
// FF, GG, HH or II as the rounds run them.
template <Round R>
[[gnu::always_inline]] constexpr void Step(ChainWord& a, const ChainWord& b, const ChainWord& c, const ChainWord& d,
                                           StepInput x, int s)
{
    const SplitFunction f = Split<R>(a, c, d);
    // a + x + t, ready before b: its bits 0 to 30, bit 31 set where they did
    // not carry. x + t comes with bit 31 set and a's low bits with it clear,
    // so this is LowSum(x + t, a) with nothing left to mask.
    const Word ahead = x.withSignBit + a.low;
    // Bit 31 of the whole sum but for what b brings in: the sign bits of x + t,
    // a and Y, and the carry held in ahead. The sum below adds its own carry.
    const Word signAhead = Pinned((x.sign ^ ahead) ^ f.ayAhead);
    // Bits 0 to 30 of f: one AND and one XOR after b. In round 3 the AND
    // keeps b's bits 0 to 30 alone, which b.low already is.
    const Word fLow = (R == Round::H ? b.low : b.sum & Pinned(f.zLow)) ^ Pinned(f.yLow);
    const Word sum = R == Round::I ? Pinned(ahead & kLow31Bits) - fLow : Pinned(ahead | kSignBit) + fLow;
    // The XOR that puts bit 31 of sum right, from b's bit 31 and values ready
    // before. In round 3 b's bit 31 enters alone, and b's sum meets it last,
    // so that the XOR is ready no later than the sum.
    const Word mend = R == Round::H ? (b.sum ^ Pinned(b.settle ^ signAhead)) & kSignBit
                                    : (b.Sign() & Pinned(f.zSign)) ^ Pinned(signAhead & kSignBit);
    const Word rotated = RotateLeft(sum ^ mend, s);
    // b + rotated: bits 0 to 30 at once; bit 31 is b's XOR rotated's XOR the
    // carry, which total holds inverted.
    const Word settle = Pinned(rotated ^ Pinned(~b.Sign()));
    const Word total = b.low + (rotated | kSignBit);
    a = {total, settle, Pinned(total & kLow31Bits)};
}

// The step operations as RFC 1321 names them, on plain Words, one step at a
// time; the rounds run Step on chaining Words.
template <Round R>
constexpr void StepOnWords(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    ChainWord chained = ChainWord::Of(a);
    Step<R>(chained, ChainWord::Of(b), ChainWord::Of(c), ChainWord::Of(d), PrepareStepInput(x, PrepareConstant<R>(t)),
            s);
    a = chained.Value();
}

constexpr void FF(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    StepOnWords<Round::F>(a, b, c, d, x, s, t);
}

constexpr void GG(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    StepOnWords<Round::G>(a, b, c, d, x, s, t);
}

constexpr void HH(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    StepOnWords<Round::H>(a, b, c, d, x, s, t);
}

constexpr void II(Word& a, Word b, Word c, Word d, Word x, int s, Word t)
{
    StepOnWords<Round::I>(a, b, c, d, x, s, t);
}

// Eight upper-case hex digits, two a byte, the lowest byte first.
[[nodiscard]] std::string WordToHexText(Word value);

}  // namespace zentavo

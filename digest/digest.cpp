#include "digest/digest.h"

#include "digest/digest_rounds.h"
#include "digest/message_packing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace zentavo {

namespace {

// The chaining Words, by their place in a, b, c, d order.
enum ChainIndex : std::size_t { A, B, C, D };

// One step of the rounds: the chaining Word it updates (the other three follow
// it in a, b, c, d order), the Word of the block it takes, its shift and its
// constant.
struct StepRow {
    ChainIndex updates;
    std::size_t word;
    int shift;
    Word constant;
};

constexpr std::size_t kStepsPerRound = 16;

// The 64 steps as RFC 1321, section 3.4, lists them, one a row in aligned
// columns: the Word updated, the Word of the block, the shift, the constant.
// Step j of a round updates a, d, c, b in turn.
// clang-format off
constexpr std::array<StepRow, 64> kSteps = {{
    // Round 1 (FF): Word j of the block.
    {A,  0,  7, WordOf(0xD76AA478)},
    {D,  1, 12, WordOf(0xE8C7B756)},
    {C,  2, 17, WordOf(0x242070DB)},
    {B,  3, 22, WordOf(0xC1BDCEEE)},
    {A,  4,  7, WordOf(0xF57C0FAF)},
    {D,  5, 12, WordOf(0x4787C62A)},
    {C,  6, 17, WordOf(0xA8304613)},
    {B,  7, 22, WordOf(0xFD469501)},
    {A,  8,  7, WordOf(0x698098D8)},
    {D,  9, 12, WordOf(0x8B44F7AF)},
    {C, 10, 17, WordOf(0xFFFF5BB1)},
    {B, 11, 22, WordOf(0x895CD7BE)},
    {A, 12,  7, WordOf(0x6B901122)},
    {D, 13, 12, WordOf(0xFD987193)},
    {C, 14, 17, WordOf(0xA679438E)},
    {B, 15, 22, WordOf(0x49B40821)},

    // Round 2 (GG): Word (1 + 5j) mod 16.
    {A,  1,  5, WordOf(0xF61E2562)},
    {D,  6,  9, WordOf(0xC040B340)},
    {C, 11, 14, WordOf(0x265E5A51)},
    {B,  0, 20, WordOf(0xE9B6C7AA)},
    {A,  5,  5, WordOf(0xD62F105D)},
    {D, 10,  9, WordOf(0x02441453)},
    {C, 15, 14, WordOf(0xD8A1E681)},
    {B,  4, 20, WordOf(0xE7D3FBC8)},
    {A,  9,  5, WordOf(0x21E1CDE6)},
    {D, 14,  9, WordOf(0xC33707D6)},
    {C,  3, 14, WordOf(0xF4D50D87)},
    {B,  8, 20, WordOf(0x455A14ED)},
    {A, 13,  5, WordOf(0xA9E3E905)},
    {D,  2,  9, WordOf(0xFCEFA3F8)},
    {C,  7, 14, WordOf(0x676F02D9)},
    {B, 12, 20, WordOf(0x8D2A4C8A)},

    // Round 3 (HH): Word (5 + 3j) mod 16.
    {A,  5,  4, WordOf(0xFFFA3942)},
    {D,  8, 11, WordOf(0x8771F681)},
    {C, 11, 16, WordOf(0x6D9D6122)},
    {B, 14, 23, WordOf(0xFDE5380C)},
    {A,  1,  4, WordOf(0xA4BEEA44)},
    {D,  4, 11, WordOf(0x4BDECFA9)},
    {C,  7, 16, WordOf(0xF6BB4B60)},
    {B, 10, 23, WordOf(0xBEBFBC70)},
    {A, 13,  4, WordOf(0x289B7EC6)},
    {D,  0, 11, WordOf(0xEAA127FA)},
    {C,  3, 16, WordOf(0xD4EF3085)},
    {B,  6, 23, WordOf(0x04881D05)},
    {A,  9,  4, WordOf(0xD9D4D039)},
    {D, 12, 11, WordOf(0xE6DB99E5)},
    {C, 15, 16, WordOf(0x1FA27CF8)},
    {B,  2, 23, WordOf(0xC4AC5665)},

    // Round 4 (II): Word 7j mod 16.
    {A,  0,  6, WordOf(0xF4292244)},
    {D,  7, 10, WordOf(0x432AFF97)},
    {C, 14, 15, WordOf(0xAB9423A7)},
    {B,  5, 21, WordOf(0xFC93A039)},
    {A, 12,  6, WordOf(0x655B59C3)},
    {D,  3, 10, WordOf(0x8F0CCC92)},
    {C, 10, 15, WordOf(0xFFEFF47D)},
    {B,  1, 21, WordOf(0x85845DD1)},
    {A,  8,  6, WordOf(0x6FA87E4F)},
    {D, 15, 10, WordOf(0xFE2CE6E0)},
    {C,  6, 15, WordOf(0xA3014314)},
    {B, 13, 21, WordOf(0x4E0811A1)},
    {A,  4,  6, WordOf(0xF7537E82)},
    {D, 11, 10, WordOf(0xBD3AF235)},
    {C,  2, 15, WordOf(0x2AD7D2BB)},
    {B,  9, 21, WordOf(0xEB86D391)},
}};
// clang-format on

constexpr std::size_t kRoundCount = kSteps.size() / kStepsPerRound;

// Each round's constants by the Word of the block that their step takes, as
// the preparation of x + t takes them, so that a block's x + t is worked out
// a round at a time over its Words in order.
template <Round R>
constexpr std::array<PreparedConstant, kBlockWords> RoundConstants()
{
    std::array<PreparedConstant, kBlockWords> byWord{};
    const auto round = static_cast<std::size_t>(R);
    for (std::size_t j = 0; j < kStepsPerRound; ++j) {
        const StepRow& row = kSteps[round * kStepsPerRound + j];
        byWord[row.word] = PrepareConstant<R>(row.constant);
    }
    return byWord;
}

// Every step's x + t of one block, by round and by Word of the block, each
// part in an array of its own: the steps load each part as one Word, and the
// loops below fill them four Words at a time where the processor has vector
// registers.
struct BlockInputs {
    std::array<std::array<Word, kBlockWords>, kRoundCount> withSignBit;
    std::array<std::array<Word, kBlockWords>, kRoundCount> sign;
};

template <Round R>
[[gnu::always_inline]] inline void PrepareRound(const Word* x, BlockInputs& inputs)
{
    static constexpr std::array<PreparedConstant, kBlockWords> kConstants = RoundConstants<R>();
    constexpr auto kRound = static_cast<std::size_t>(R);
    for (std::size_t k = 0; k < kBlockWords; ++k) {
        const StepInput input = PrepareStepInput(x[k], kConstants[k]);
        inputs.withSignBit[kRound][k] = input.withSignBit;
        inputs.sign[kRound][k] = input.sign;
    }
}

// Kept out of line: the steps then read their inputs from memory, where
// otherwise the compiler holds them in vector registers and moves each one
// out on its own, which costs more than the load.
[[nodiscard, gnu::noinline]] BlockInputs PrepareBlock(const Word* x)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): the four rounds below write every Word
    BlockInputs inputs;
    PrepareRound<Round::F>(x, inputs);
    PrepareRound<Round::G>(x, inputs);
    PrepareRound<Round::H>(x, inputs);
    PrepareRound<Round::I>(x, inputs);
    return inputs;
}

// Step I of the rounds, on the chaining Words w in a, b, c, d order.
template <std::size_t I>
[[gnu::always_inline]] inline void RunStep(std::array<ChainWord, 4>& w, const BlockInputs& inputs)
{
    constexpr StepRow kRow = kSteps[I];
    constexpr std::size_t kRound = I / kStepsPerRound;
    ChainWord& a = w[kRow.updates];
    const ChainWord& b = w[(kRow.updates + 1) % 4];
    const ChainWord& c = w[(kRow.updates + 2) % 4];
    const ChainWord& d = w[(kRow.updates + 3) % 4];
    const StepInput x = {inputs.withSignBit[kRound][kRow.word], inputs.sign[kRound][kRow.word]};
    Step<static_cast<Round>(kRound)>(a, b, c, d, x, kRow.shift);
}

// The steps one after the other, each written out with its own constants.
template <std::size_t... I>
[[gnu::always_inline]] inline void RunSteps(std::array<ChainWord, 4>& w, const BlockInputs& inputs,
                                            std::index_sequence<I...>)
{
    (RunStep<I>(w, inputs), ...);
}

[[nodiscard]] std::string DigestOfWords(const WordArray& X)
{
    const std::size_t N = X.size();

    std::array<Word, 4> abcd = {WordOf(0x67452301), WordOf(0xEFCDAB89), WordOf(0x98BADCFE), WordOf(0x10325476)};

    for (std::size_t k = 0; k < N; k += kBlockWords) {
        const BlockInputs inputs = PrepareBlock(&X[k]);
        std::array<ChainWord, 4> w = {ChainWord::Of(abcd[A]), ChainWord::Of(abcd[B]), ChainWord::Of(abcd[C]),
                                      ChainWord::Of(abcd[D])};
        RunSteps(w, inputs, std::make_index_sequence<kSteps.size()>());
        for (std::size_t i = 0; i < abcd.size(); ++i)
            abcd[i] = AddWords(w[i].Value(), abcd[i]);
    }

    std::string text =
        WordToHexText(abcd[A]) + WordToHexText(abcd[B]) + WordToHexText(abcd[C]) + WordToHexText(abcd[D]);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'F' ? static_cast<char>(ch - 'A' + 'a') : ch; });
    return text;
}

}  // namespace

std::string DigestText(std::string_view sMessage) { return DigestOfWords(PackMessage(sMessage)); }

std::string DigestText(PaddedMessage sMessage) { return DigestOfWords(std::move(sMessage).Finish()); }

}  // namespace zentavo

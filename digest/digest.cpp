#include "digest/digest.h"

#include "digest/digest_rounds.h"
#include "digest/message_packing.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace zentavo {

namespace {

[[nodiscard]] std::string DigestOfWords(const WordArray& X)
{
    const std::size_t N = X.size();

    Word a = WordOf(0x67452301);
    Word b = WordOf(0xEFCDAB89);
    Word c = WordOf(0x98BADCFE);
    Word d = WordOf(0x10325476);

    for (std::size_t k = 0; k < N; k += kBlockWords) {
        const Word* const x = &X[k];
        const Word AA = a;
        const Word BB = b;
        const Word CC = c;
        const Word DD = d;

        // The 64 steps as RFC 1321 lists them, in aligned columns.
        // clang-format off
        // Round 1: Word j of the block.
        FF(a, b, c, d, x[ 0],  7, WordOf(0xD76AA478));
        FF(d, a, b, c, x[ 1], 12, WordOf(0xE8C7B756));
        FF(c, d, a, b, x[ 2], 17, WordOf(0x242070DB));
        FF(b, c, d, a, x[ 3], 22, WordOf(0xC1BDCEEE));
        FF(a, b, c, d, x[ 4],  7, WordOf(0xF57C0FAF));
        FF(d, a, b, c, x[ 5], 12, WordOf(0x4787C62A));
        FF(c, d, a, b, x[ 6], 17, WordOf(0xA8304613));
        FF(b, c, d, a, x[ 7], 22, WordOf(0xFD469501));
        FF(a, b, c, d, x[ 8],  7, WordOf(0x698098D8));
        FF(d, a, b, c, x[ 9], 12, WordOf(0x8B44F7AF));
        FF(c, d, a, b, x[10], 17, WordOf(0xFFFF5BB1));
        FF(b, c, d, a, x[11], 22, WordOf(0x895CD7BE));
        FF(a, b, c, d, x[12],  7, WordOf(0x6B901122));
        FF(d, a, b, c, x[13], 12, WordOf(0xFD987193));
        FF(c, d, a, b, x[14], 17, WordOf(0xA679438E));
        FF(b, c, d, a, x[15], 22, WordOf(0x49B40821));

        // Round 2: Word (1 + 5j) mod 16.
        GG(a, b, c, d, x[ 1],  5, WordOf(0xF61E2562));
        GG(d, a, b, c, x[ 6],  9, WordOf(0xC040B340));
        GG(c, d, a, b, x[11], 14, WordOf(0x265E5A51));
        GG(b, c, d, a, x[ 0], 20, WordOf(0xE9B6C7AA));
        GG(a, b, c, d, x[ 5],  5, WordOf(0xD62F105D));
        GG(d, a, b, c, x[10],  9, WordOf(0x02441453));
        GG(c, d, a, b, x[15], 14, WordOf(0xD8A1E681));
        GG(b, c, d, a, x[ 4], 20, WordOf(0xE7D3FBC8));
        GG(a, b, c, d, x[ 9],  5, WordOf(0x21E1CDE6));
        GG(d, a, b, c, x[14],  9, WordOf(0xC33707D6));
        GG(c, d, a, b, x[ 3], 14, WordOf(0xF4D50D87));
        GG(b, c, d, a, x[ 8], 20, WordOf(0x455A14ED));
        GG(a, b, c, d, x[13],  5, WordOf(0xA9E3E905));
        GG(d, a, b, c, x[ 2],  9, WordOf(0xFCEFA3F8));
        GG(c, d, a, b, x[ 7], 14, WordOf(0x676F02D9));
        GG(b, c, d, a, x[12], 20, WordOf(0x8D2A4C8A));

        // Round 3: Word (5 + 3j) mod 16.
        HH(a, b, c, d, x[ 5],  4, WordOf(0xFFFA3942));
        HH(d, a, b, c, x[ 8], 11, WordOf(0x8771F681));
        HH(c, d, a, b, x[11], 16, WordOf(0x6D9D6122));
        HH(b, c, d, a, x[14], 23, WordOf(0xFDE5380C));
        HH(a, b, c, d, x[ 1],  4, WordOf(0xA4BEEA44));
        HH(d, a, b, c, x[ 4], 11, WordOf(0x4BDECFA9));
        HH(c, d, a, b, x[ 7], 16, WordOf(0xF6BB4B60));
        HH(b, c, d, a, x[10], 23, WordOf(0xBEBFBC70));
        HH(a, b, c, d, x[13],  4, WordOf(0x289B7EC6));
        HH(d, a, b, c, x[ 0], 11, WordOf(0xEAA127FA));
        HH(c, d, a, b, x[ 3], 16, WordOf(0xD4EF3085));
        HH(b, c, d, a, x[ 6], 23, WordOf(0x04881D05));
        HH(a, b, c, d, x[ 9],  4, WordOf(0xD9D4D039));
        HH(d, a, b, c, x[12], 11, WordOf(0xE6DB99E5));
        HH(c, d, a, b, x[15], 16, WordOf(0x1FA27CF8));
        HH(b, c, d, a, x[ 2], 23, WordOf(0xC4AC5665));

        // Round 4: Word 7j mod 16.
        II(a, b, c, d, x[ 0],  6, WordOf(0xF4292244));
        II(d, a, b, c, x[ 7], 10, WordOf(0x432AFF97));
        II(c, d, a, b, x[14], 15, WordOf(0xAB9423A7));
        II(b, c, d, a, x[ 5], 21, WordOf(0xFC93A039));
        II(a, b, c, d, x[12],  6, WordOf(0x655B59C3));
        II(d, a, b, c, x[ 3], 10, WordOf(0x8F0CCC92));
        II(c, d, a, b, x[10], 15, WordOf(0xFFEFF47D));
        II(b, c, d, a, x[ 1], 21, WordOf(0x85845DD1));
        II(a, b, c, d, x[ 8],  6, WordOf(0x6FA87E4F));
        II(d, a, b, c, x[15], 10, WordOf(0xFE2CE6E0));
        II(c, d, a, b, x[ 6], 15, WordOf(0xA3014314));
        II(b, c, d, a, x[13], 21, WordOf(0x4E0811A1));
        II(a, b, c, d, x[ 4],  6, WordOf(0xF7537E82));
        II(d, a, b, c, x[11], 10, WordOf(0xBD3AF235));
        II(c, d, a, b, x[ 2], 15, WordOf(0x2AD7D2BB));
        II(b, c, d, a, x[ 9], 21, WordOf(0xEB86D391));
        // clang-format on

        a = AddWords(a, AA);
        b = AddWords(b, BB);
        c = AddWords(c, CC);
        d = AddWords(d, DD);
    }

    std::string text = WordToHexText(a) + WordToHexText(b) + WordToHexText(c) + WordToHexText(d);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'F' ? static_cast<char>(ch - 'A' + 'a') : ch; });
    return text;
}

}  // namespace

std::string DigestText(std::string_view sMessage) { return DigestOfWords(PackMessage(sMessage)); }

std::string DigestText(PaddedMessage sMessage) { return DigestOfWords(std::move(sMessage).Finish()); }

}  // namespace zentavo

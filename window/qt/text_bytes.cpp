#include "window/qt/text_bytes.h"

#include <QStringEncoder>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

namespace zentavo {
namespace {

constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';

[[nodiscard]] constexpr bool IsBreakCharacter(char16_t ch)
{
    // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR differ in bit 0 only.
    return ch == kCarriageReturn || ch == kLineFeed || (ch | 1) == QChar::ParagraphSeparator;
}

// Texts run to many megabytes, so the scans look at four UTF-16 units at a
// time, packed into one 64-bit block.
using Block = std::uint64_t;
constexpr std::ptrdiff_t kUnitsPerBlock = sizeof(Block) / sizeof(char16_t);
constexpr Block kLowBits = 0x0001'0001'0001'0001;
constexpr Block kHighBits = 0x8000'8000'8000'8000;

[[nodiscard]] inline Block LoadBlock(const char16_t* in)
{
    Block block = 0;
    std::memcpy(&block, in, sizeof block);
    return block;
}

// Whether some unit of block is below limit, which must be at most 0x8000.
// A borrow can only run into the units above a true hit, so no false alarm.
[[nodiscard]] constexpr bool HasUnitBelow(Block block, char16_t limit)
{
    return ((block - kLowBits * limit) & ~block & kHighBits) != 0;
}

// Whether some unit of block may be a line break; a false alarm (a tab, say)
// only sends the block to the exact test.
[[nodiscard]] constexpr bool MayHoldBreak(Block block)
{
    constexpr char16_t kAboveBreakControls = kCarriageReturn + 1;
    const Block separators = (block | kLowBits) ^ (kLowBits * QChar::ParagraphSeparator);
    return HasUnitBelow(block, kAboveBreakControls) || HasUnitBelow(separators, 1);
}

// The first break character of [in, end), or end.
[[nodiscard]] const char16_t* FindBreak(const char16_t* in, const char16_t* end)
{
    for (; in != end; ++in) {
        while (end - in >= kUnitsPerBlock && !MayHoldBreak(LoadBlock(in)))
            in += kUnitsPerBlock;
        if (in == end || IsBreakCharacter(*in))
            break;
    }
    return in;
}

// The last break character of [begin, end), or nullptr.
[[nodiscard]] const char16_t* FindLastBreak(const char16_t* begin, const char16_t* end)
{
    while (end != begin) {
        while (end - begin >= kUnitsPerBlock && !MayHoldBreak(LoadBlock(end - kUnitsPerBlock)))
            end -= kUnitsPerBlock;
        if (end == begin)
            break;
        if (IsBreakCharacter(*--end))
            return end;
    }
    return nullptr;
}

[[nodiscard]] constexpr bool IsCrLf(const char16_t* ch, const char16_t* end)
{
    return ch[0] == kCarriageReturn && ch + 1 != end && ch[1] == kLineFeed;
}

// How many characters longer the text grows when every break is CR LF:
// one for each break but a CR LF already.
[[nodiscard]] qsizetype CrLfGrowth(const char16_t* in, const char16_t* end)
{
    qsizetype growth = 0;
    for (in = FindBreak(in, end); in != end; in = FindBreak(in + 1, end)) {
        if (IsCrLf(in, end))
            ++in;
        else
            ++growth;
    }
    return growth;
}

[[nodiscard]] constexpr bool IsAscii(char16_t ch) { return ch < 0x80; }

// A run of ASCII this long goes back to the plain copy; shorter ones, like
// the spaces and digits inside Chinese text, stay with the codec, which
// costs far less than calling it once more.
constexpr std::ptrdiff_t kAsciiRunWorthCopying = 16;

// Where the codec's piece that starts at in ends: before the first ASCII run
// worth copying, or at the end of the text.
[[nodiscard]] const char16_t* EndOfCodecRun(const char16_t* in, const char16_t* end)
{
    for (;;) {
        const char16_t* const asciiBegin = std::find_if(in, end, IsAscii);
        if (asciiBegin == end)
            return end;
        const char16_t* const asciiEnd =
            std::find_if_not(asciiBegin, std::min(end, asciiBegin + kAsciiRunWorthCopying), IsAscii);
        if (asciiEnd - asciiBegin == kAsciiRunWorthCopying)
            return asciiBegin;
        in = asciiEnd;
    }
}

// Copies ASCII code units as bytes up to the first other one; returns where
// both stopped.
[[nodiscard]] std::pair<const char16_t*, char*> CopyAscii(const char16_t* in, const char16_t* end, char* out)
{
    // A block at a time while all its units are ASCII: the low byte of each
    // unit moves down next to the one before.
    constexpr Block kNonAsciiBits = 0xFF80'FF80'FF80'FF80;
    while (end - in >= kUnitsPerBlock) {
        const Block block = LoadBlock(in);
        if ((block & kNonAsciiBits) != 0)
            break;
        const auto packed = static_cast<std::uint32_t>(
            (block & 0xFF) | (block >> 8 & 0xFF00) | (block >> 16 & 0xFF'0000) | (block >> 24 & 0xFF00'0000));
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &packed, sizeof packed);
        } else {
            for (std::ptrdiff_t i = 0; i < kUnitsPerBlock; ++i)
                out[i] = static_cast<char>(in[i]);
        }
        in += kUnitsPerBlock;
        out += kUnitsPerBlock;
    }
    for (; in != end && IsAscii(*in); ++in)
        *out++ = static_cast<char>(*in);
    return {in, out};
}

}  // namespace

QString WithCrLfLineBreaks(QString sText)
{
    const QStringView view(sText);
    const qsizetype growth = CrLfGrowth(view.utf16(), view.utf16() + view.size());
    if (growth == 0)
        return sText;

    // The text grows in its own buffer, moved from the back so that nothing is
    // overwritten before it is read: a text of many megabytes is then neither
    // copied to fresh memory nor held twice.
    const qsizetype oldSize = sText.size();
    sText.resize(oldSize + growth);
    char16_t* const begin = reinterpret_cast<char16_t*>(sText.data());
    const char16_t* in = begin + oldSize;
    char16_t* out = begin + sText.size();

    // Once the two ends meet, everything before them is in place already.
    while (out != in) {
        const char16_t* const lineBreak = FindLastBreak(begin, in);
        Q_ASSERT(lineBreak != nullptr);
        out = std::copy_backward(lineBreak + 1, in, out);
        in = lineBreak;
        if (*lineBreak == kLineFeed && lineBreak != begin && lineBreak[-1] == kCarriageReturn)
            --in;
        *--out = kLineFeed;
        *--out = kCarriageReturn;
    }
    return sText;
}

QByteArray TextBytes(QStringView sText)
{
    // GB18030 gives every ASCII character its own byte, so long ASCII runs
    // are copied here and only the rest goes through the codec, which is
    // several times slower than a copy. GB18030 is stateless and no run ends
    // inside a surrogate pair, so the pieces encode exactly as the whole text.
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    // A Qt built without ICU has no GB18030 codec; an invalid encoder writes
    // nothing, and a digest of the ASCII alone would pass for the right one.
    if (!encoder.isValid())
        qFatal("zentavo: this Qt has no GB18030 encoder, so no text can be digested");

    const char16_t* in = sText.utf16();
    const char16_t* const end = in + sText.size();

    QByteArray bytes(encoder.requiredSpace(sText.size()), Qt::Uninitialized);
    char* out = bytes.data();

    while (in != end) {
        std::tie(in, out) = CopyAscii(in, end, out);
        if (in == end)
            break;
        const char16_t* const runEnd = EndOfCodecRun(in, end);
        out = encoder.appendToBuffer(out, QStringView(in, runEnd));
        in = runEnd;
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

}  // namespace zentavo

#include "text/message_bytes.h"

#include "text/gb18030.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Long texts are scanned for runs of plain ASCII, which is most of a text of
// mostly English, code or numbers, many UTF-16 units at a time. On x86-64,
// where SSE2 is always there, sixteen units go in two 128-bit registers; other
// hosts, the 32-bit Windows build among them, pack four into one 64-bit block,
// as x86-64 does too when built with ZENTAVO_TEXT_PORTABLE, for the tests.
#if (defined(__x86_64__) || defined(_M_X64)) && !defined(ZENTAVO_TEXT_PORTABLE)
#define ZENTAVO_TEXT_SSE2 1
#include <emmintrin.h>
#else
#define ZENTAVO_TEXT_SSE2 0
#endif

namespace zentavo {
namespace {

constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kParagraphSeparator = u'\u2029';
// ASCII SUB, which each lone surrogate becomes.
constexpr char kSubstitute = 0x1A;

constexpr char16_t kFirstHighSurrogate = 0xD800;
constexpr char16_t kFirstLowSurrogate = 0xDC00;
constexpr char16_t kSurrogateMask = 0xFC00;     // keeps the bits that tell high from low
constexpr char16_t kAnySurrogateMask = 0xF800;  // keeps the bits all surrogates share

[[nodiscard]] constexpr bool IsHighSurrogate(char16_t unit) { return (unit & kSurrogateMask) == kFirstHighSurrogate; }
[[nodiscard]] constexpr bool IsLowSurrogate(char16_t unit) { return (unit & kSurrogateMask) == kFirstLowSurrogate; }
[[nodiscard]] constexpr bool IsSurrogate(char16_t unit) { return (unit & kAnySurrogateMask) == kFirstHighSurrogate; }

[[nodiscard]] constexpr char32_t CombineSurrogates(char16_t high, char16_t low)
{
    const char32_t highBits = char32_t{high} - kFirstHighSurrogate;
    const char32_t lowBits = char32_t{low} - kFirstLowSurrogate;
    return gb18030::kFirstSupplementary + (highBits << 10) + lowBits;
}

#if ZENTAVO_TEXT_SSE2

constexpr std::ptrdiff_t kUnitsPerBlock = 16;

// The units of a block as bytes, and which of them are plain ASCII (not CR or
// LF), as one bit a unit from bit 0 up. A unit that is not ASCII has a byte
// of no use, which a caller overwrites.
struct AsciiBlock {
    __m128i bytes;
    unsigned plain;
};

[[nodiscard]] inline AsciiBlock LoadBlock(const char16_t* in)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + kUnitsPerBlock / 2));
    // Narrowed with unsigned and with signed saturation, a unit gives the same
    // byte both ways exactly when it is below 0x80: from 0x80 up the unsigned
    // byte is 0x80 or more (or 0 from 0x8000), the signed one 0x7F (or 0x80).
    const __m128i bytes = _mm_packus_epi16(low, high);
    const __m128i ascii = _mm_cmpeq_epi8(bytes, _mm_packs_epi16(low, high));
    const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCarriageReturn)),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLineFeed)));
    return {bytes, static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(breaks, ascii)))};
}

constexpr unsigned kAllPlain = (1U << kUnitsPerBlock) - 1;

// How many units the block opens with that are plain ASCII.
[[nodiscard]] inline std::ptrdiff_t PlainPrefix(unsigned plain) { return std::countr_zero(~plain); }

// Writes the block's bytes, of which the first `plain` are the plain units'.
// The sixteen always fit: from any unit on, a text takes at least as many
// bytes as it has units (a break two, a pair four, anything else one or
// more), so the bytes past the plain ones fall where what follows goes.
[[nodiscard]] inline char* AppendAsciiBlock(const AsciiBlock& block, std::ptrdiff_t plain, char* out)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block.bytes);
    return out + plain;
}

#else

using Block = std::uint64_t;
constexpr std::ptrdiff_t kUnitsPerBlock = sizeof(Block) / sizeof(char16_t);
constexpr Block kLowBits = 0x0001'0001'0001'0001;

// Whether every unit of block is ASCII above the line-break controls
// (0x0E..0x7F), so that each unit is its own byte. Once every unit is below
// 0x80, adding 0x72 sets bit 7 of exactly those at 0x0E or above, and no sum
// carries into the next unit.
[[nodiscard]] constexpr bool IsPlainAscii(Block block)
{
    constexpr Block kNonAsciiBits = kLowBits * 0xFF80;
    constexpr char16_t kAboveBreakControls = kCarriageReturn + 1;
    constexpr Block kBit7 = kLowBits * 0x80;
    return (block & kNonAsciiBits) == 0 && ((block + kLowBits * (0x80 - kAboveBreakControls)) & kBit7) == kBit7;
}

// The four units of a block, and whether all of them are plain ASCII: a
// block is taken whole or not at all.
struct AsciiBlock {
    Block units;
    bool plain;
};

[[nodiscard]] inline AsciiBlock LoadBlock(const char16_t* in)
{
    Block block = 0;
    std::memcpy(&block, in, sizeof block);
    return {block, IsPlainAscii(block)};
}

constexpr bool kAllPlain = true;

[[nodiscard]] inline std::ptrdiff_t PlainPrefix(bool) { return 0; }

// Writes the four units of a plain ASCII block as bytes.
[[nodiscard]] inline char* AppendAsciiBlock(const AsciiBlock& block, std::ptrdiff_t plain, char* out)
{
    Block units = block.units;
    if constexpr (std::endian::native == std::endian::little) {
        // Each unit's high byte is zero, so ORing in the block moved down by a
        // byte, then by two, lays the units side by side in the low 32 bits.
        Block packed = (units | units >> 8) & 0x0000'FFFF'0000'FFFF;
        packed |= packed >> 16;
        const auto bytes = static_cast<std::uint32_t>(packed);
        std::memcpy(out, &bytes, sizeof bytes);
    } else {
        for (std::ptrdiff_t i = kUnitsPerBlock - 1; i >= 0; --i, units >>= 16)
            out[i] = static_cast<char>(units & 0xFF);
    }
    return out + plain;
}

#endif

// Where the bytes go: a writer that puts them in place, or a counter that
// only adds them up. Both see the same calls, so the count is the length of
// what the writer writes.
class ByteWriter {
public:
    explicit ByteWriter(char* out) : m_out(out) {}

    void Byte(char byte) { *m_out++ = byte; }
    void CrLf()
    {
        m_out[0] = '\r';
        m_out[1] = '\n';
        m_out += 2;
    }
    void Ascii(const AsciiBlock& block, std::ptrdiff_t plain) { m_out = AppendAsciiBlock(block, plain, m_out); }
    void BmpCode(char16_t codePoint) { m_out = gb18030::AppendBmpCode(codePoint, m_out); }
    void FourByteCode(char32_t scalarValue) { m_out = gb18030::AppendFourByteCode(scalarValue, m_out); }

    [[nodiscard]] const char* End() const { return m_out; }

private:
    char* m_out;
};

class ByteCounter {
public:
    void Byte(char) { ++m_count; }
    void CrLf() { m_count += 2; }
    void Ascii(const AsciiBlock&, std::ptrdiff_t plain) { m_count += static_cast<std::uint64_t>(plain); }
    void BmpCode(char16_t codePoint) { m_count += gb18030::HasTwoByteCode(codePoint) ? 2U : 4U; }
    void FourByteCode(char32_t) { m_count += 4; }

    [[nodiscard]] std::uint64_t Count() const { return m_count; }

private:
    std::uint64_t m_count = 0;
};

// Hands the bytes of the character at in, which ends before end, to sink and
// moves in past it: one unit, or two for a surrogate pair or a CR LF.
template <typename Sink>
void EncodeCharacter(const char16_t*& in, const char16_t* end, Sink& sink)
{
    const char16_t unit = *in++;
    if (unit < gb18030::kAsciiEnd) {
        if (unit == kCarriageReturn) {
            if (in != end && *in == kLineFeed)
                ++in;
            sink.CrLf();
        } else if (unit == kLineFeed) {
            sink.CrLf();
        } else {
            sink.Byte(static_cast<char>(unit));
        }
        return;
    }
    // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR differ in bit 0 only.
    if ((unit | 1) == kParagraphSeparator)
        sink.CrLf();
    else if (!IsSurrogate(unit))
        sink.BmpCode(unit);
    else if (IsHighSurrogate(unit) && in != end && IsLowSurrogate(*in))
        sink.FourByteCode(CombineSurrogates(unit, *in++));
    else
        sink.Byte(kSubstitute);
}

template <typename Sink>
void EncodeText(std::u16string_view sText, Sink& sink)
{
    const char16_t* in = sText.data();
    const char16_t* const end = in + sText.size();
    while (in != end) {
        // Runs of plain ASCII go a block at a time, with no look-up; a block
        // cut short by a break or other character gives the plain units it
        // opens with.
        while (end - in >= kUnitsPerBlock) {
            const AsciiBlock block = LoadBlock(in);
            if (block.plain == kAllPlain) {
                sink.Ascii(block, kUnitsPerBlock);
                in += kUnitsPerBlock;
                continue;
            }
            const std::ptrdiff_t plain = PlainPrefix(block.plain);
            if (plain != 0) {
                sink.Ascii(block, plain);
                in += plain;
            }
            break;
        }
        if (in == end)
            break;
        // Then one character at a time, as long as no ASCII comes: in
        // Chinese text the next block holds some Chinese all the same.
        do
            EncodeCharacter(in, end, sink);
        while (in != end && *in >= gb18030::kAsciiEnd);
    }
}

}  // namespace

int AsciiScanUnits() { return static_cast<int>(kUnitsPerBlock); }

std::uint64_t MessageBytesLength(std::u16string_view sText)
{
    ByteCounter counter;
    EncodeText(sText, counter);
    return counter.Count();
}

void WriteMessageBytes(std::u16string_view sText, std::span<char> out)
{
    ByteWriter writer(out.data());
    EncodeText(sText, writer);
    // A caller that gave the wrong size has already had its memory overrun;
    // stop before anything reads what was written.
    if (writer.End() != out.data() + out.size())
        std::abort();
}

std::string MessageBytes(std::u16string_view sText)
{
    std::string bytes(static_cast<std::size_t>(MessageBytesLength(sText)), '\0');
    WriteMessageBytes(sText, bytes);
    return bytes;
}

}  // namespace zentavo

#include "text/message_bytes.h"

#include "text/gb18030.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Long texts are scanned for runs of plain ASCII, which is most of a text of
// mostly English, code or numbers, many UTF-16 units at a time: with SSE2,
// sixteen units in two 128-bit registers; on the portable path, four packed
// into one 64-bit block. x86-64 always has SSE2. The 32-bit Windows build
// compiles the SSE2 scan alone for SSE2 and takes it where the processor has
// SSE2, which every processor that runs Windows 8 or later has; other hosts,
// and every host when built with ZENTAVO_TEXT_PORTABLE, take the portable path.
#if defined(ZENTAVO_TEXT_PORTABLE)
#define ZENTAVO_TEXT_SSE2 0
#elif defined(__x86_64__) || defined(_M_X64)
#define ZENTAVO_TEXT_SSE2 1
#elif defined(__i386__) && defined(__GNUC__)
#define ZENTAVO_TEXT_SSE2 1
#define ZENTAVO_TEXT_SSE2_IF_PRESENT 1
#else
#define ZENTAVO_TEXT_SSE2 0
#endif

#if ZENTAVO_TEXT_SSE2
#include <emmintrin.h>
#endif
#if defined(ZENTAVO_TEXT_SSE2_IF_PRESENT)
#include "text/processor_sse2.h"
// The SSE2 scan's functions alone are compiled for SSE2.
#define ZENTAVO_SSE2_FUNCTION gnu::target("sse2")
#else
#define ZENTAVO_SSE2_FUNCTION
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

// A scan reads a block of units at a time (Load) and tells which of them are
// plain ASCII, not CR or LF (AllPlain, PlainPrefix); a plain block's bytes
// are its units, which Append writes.

#if ZENTAVO_TEXT_SSE2

struct Sse2Scan {
    static constexpr std::ptrdiff_t kUnitsPerBlock = 16;

    // The units of a block as bytes, and which of them are plain ASCII, as
    // one bit a unit from bit 0 up. A unit that is not ASCII has a byte of no
    // use, which a caller overwrites.
    struct Block {
        __m128i bytes;
        unsigned plain;
    };

    [[nodiscard, ZENTAVO_SSE2_FUNCTION]] static inline Block Load(const char16_t* in)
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

    [[nodiscard, ZENTAVO_SSE2_FUNCTION]] static inline bool AllPlain(const Block& block)
    {
        return block.plain == (1U << kUnitsPerBlock) - 1;
    }

    // How many units the block opens with that are plain ASCII.
    [[nodiscard, ZENTAVO_SSE2_FUNCTION]] static inline std::ptrdiff_t PlainPrefix(const Block& block)
    {
        return std::countr_zero(~block.plain);
    }

    // Writes the block's bytes, of which the first `plain` are the plain units'.
    // The sixteen always fit: from any unit on, a text takes at least as many
    // bytes as it has units (a break two, a pair four, anything else one or
    // more), so the bytes past the plain ones fall where what follows goes.
    [[nodiscard, ZENTAVO_SSE2_FUNCTION]] static inline char* Append(const Block& block, std::ptrdiff_t plain, char* out)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block.bytes);
        return out + plain;
    }
};

#endif

#if !ZENTAVO_TEXT_SSE2 || defined(ZENTAVO_TEXT_SSE2_IF_PRESENT)

struct PortableScan {
    using Units = std::uint64_t;
    static constexpr std::ptrdiff_t kUnitsPerBlock = sizeof(Units) / sizeof(char16_t);
    static constexpr Units kLowBits = 0x0001'0001'0001'0001;

    // Whether every unit of block is ASCII above the line-break controls
    // (0x0E..0x7F), so that each unit is its own byte. Once every unit is below
    // 0x80, adding 0x72 sets bit 7 of exactly those at 0x0E or above, and no sum
    // carries into the next unit.
    [[nodiscard]] static constexpr bool IsPlainAscii(Units block)
    {
        constexpr Units kNonAsciiBits = kLowBits * 0xFF80;
        constexpr char16_t kAboveBreakControls = kCarriageReturn + 1;
        constexpr Units kBit7 = kLowBits * 0x80;
        return (block & kNonAsciiBits) == 0 && ((block + kLowBits * (0x80 - kAboveBreakControls)) & kBit7) == kBit7;
    }

    // The four units of a block, and whether all of them are plain ASCII: a
    // block is taken whole or not at all.
    struct Block {
        Units units;
        bool plain;
    };

    [[nodiscard]] static inline Block Load(const char16_t* in)
    {
        Units block = 0;
        std::memcpy(&block, in, sizeof block);
        return {block, IsPlainAscii(block)};
    }

    [[nodiscard]] static inline bool AllPlain(const Block& block) { return block.plain; }

    [[nodiscard]] static inline std::ptrdiff_t PlainPrefix(const Block&) { return 0; }

    // Writes the four units of a plain ASCII block as bytes.
    [[nodiscard]] static inline char* Append(const Block& block, std::ptrdiff_t plain, char* out)
    {
        Units units = block.units;
        if constexpr (std::endian::native == std::endian::little) {
            // Each unit's high byte is zero, so ORing in the block moved down by a
            // byte, then by two, lays the units side by side in the low 32 bits.
            Units packed = (units | units >> 8) & 0x0000'FFFF'0000'FFFF;
            packed |= packed >> 16;
            const auto bytes = static_cast<std::uint32_t>(packed);
            std::memcpy(out, &bytes, sizeof bytes);
        } else {
            for (std::ptrdiff_t i = kUnitsPerBlock - 1; i >= 0; --i, units >>= 16)
                out[i] = static_cast<char>(units & 0xFF);
        }
        return out + plain;
    }
};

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
    template <typename Scan>
    void Ascii(const typename Scan::Block& block, std::ptrdiff_t plain)
    {
        m_out = Scan::Append(block, plain, m_out);
    }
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
    template <typename Scan>
    void Ascii(const typename Scan::Block&, std::ptrdiff_t plain)
    {
        m_count += static_cast<std::uint64_t>(plain);
    }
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

template <typename Scan, typename Sink>
void EncodeText(std::u16string_view sText, Sink& sink)
{
    const char16_t* in = sText.data();
    const char16_t* const end = in + sText.size();
    while (in != end) {
        // Runs of plain ASCII go a block at a time, with no look-up; a block
        // cut short by a break or other character gives the plain units it
        // opens with.
        while (end - in >= Scan::kUnitsPerBlock) {
            const typename Scan::Block block = Scan::Load(in);
            if (Scan::AllPlain(block)) {
                sink.template Ascii<Scan>(block, Scan::kUnitsPerBlock);
                in += Scan::kUnitsPerBlock;
                continue;
            }
            const std::ptrdiff_t plain = Scan::PlainPrefix(block);
            if (plain != 0) {
                sink.template Ascii<Scan>(block, plain);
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

template <typename Scan>
std::uint64_t CountBytes(std::u16string_view sText)
{
    ByteCounter counter;
    EncodeText<Scan>(sText, counter);
    return counter.Count();
}

template <typename Scan>
const char* WriteBytes(std::u16string_view sText, char* out)
{
    ByteWriter writer(out);
    EncodeText<Scan>(sText, writer);
    return writer.End();
}

#if defined(ZENTAVO_TEXT_SSE2_IF_PRESENT)

// Compiled for SSE2 with everything they call inlined into them, so that the
// scan's loop is SSE2 code in them alone.
[[gnu::target("sse2"), gnu::flatten]] std::uint64_t CountBytesSse2(std::u16string_view sText)
{
    return CountBytes<Sse2Scan>(sText);
}

[[gnu::target("sse2"), gnu::flatten]] const char* WriteBytesSse2(std::u16string_view sText, char* out)
{
    return WriteBytes<Sse2Scan>(sText, out);
}

// Asked once: the answer cannot change while the process runs.
[[nodiscard]] bool TakesSse2()
{
    static const bool present = ProcessorHasSse2();
    return present;
}

#endif

}  // namespace

int AsciiScanUnits()
{
#if defined(ZENTAVO_TEXT_SSE2_IF_PRESENT)
    return static_cast<int>(TakesSse2() ? Sse2Scan::kUnitsPerBlock : PortableScan::kUnitsPerBlock);
#elif ZENTAVO_TEXT_SSE2
    return static_cast<int>(Sse2Scan::kUnitsPerBlock);
#else
    return static_cast<int>(PortableScan::kUnitsPerBlock);
#endif
}

std::uint64_t MessageBytesLength(std::u16string_view sText)
{
#if defined(ZENTAVO_TEXT_SSE2_IF_PRESENT)
    return TakesSse2() ? CountBytesSse2(sText) : CountBytes<PortableScan>(sText);
#elif ZENTAVO_TEXT_SSE2
    return CountBytes<Sse2Scan>(sText);
#else
    return CountBytes<PortableScan>(sText);
#endif
}

void WriteMessageBytes(std::u16string_view sText, std::span<char> out)
{
#if defined(ZENTAVO_TEXT_SSE2_IF_PRESENT)
    const char* const end =
        TakesSse2() ? WriteBytesSse2(sText, out.data()) : WriteBytes<PortableScan>(sText, out.data());
#elif ZENTAVO_TEXT_SSE2
    const char* const end = WriteBytes<Sse2Scan>(sText, out.data());
#else
    const char* const end = WriteBytes<PortableScan>(sText, out.data());
#endif
    // A caller that gave the wrong size has already had its memory overrun;
    // stop before anything reads what was written.
    if (end != out.data() + out.size())
        std::abort();
}

std::string MessageBytes(std::u16string_view sText)
{
    std::string bytes(static_cast<std::size_t>(MessageBytesLength(sText)), '\0');
    WriteMessageBytes(sText, bytes);
    return bytes;
}

}  // namespace zentavo

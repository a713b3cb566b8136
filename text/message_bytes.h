#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zentavo {

// The bytes the digest reads for a box's text, given as UTF-16:
// - every line break as the two bytes CR LF, whether the text spells it as
//   CR LF, a lone CR, a lone LF, U+2028 LINE SEPARATOR or U+2029 PARAGRAPH
//   SEPARATOR, so no break counts twice;
// - every other character as its GB18030-2022 code: one byte for ASCII, two
//   or four for the rest, the same on every platform and library version;
// - each lone surrogate as the single byte 0x1A (SUB), wherever it stands,
//   so that no two texts that differ in one give the same bytes.
[[nodiscard]] std::string MessageBytes(std::u16string_view sText);

// How many bytes MessageBytes gives for sText, found without writing them.
// A 64-bit count: on a 32-bit system four bytes a unit could pass size_t.
[[nodiscard]] std::uint64_t MessageBytesLength(std::u16string_view sText);

// Writes the bytes of sText into out, whose size must be exactly
// MessageBytesLength(sText): the caller owns the storage, so the bytes can go
// straight to where they are read next.
void WriteMessageBytes(std::u16string_view sText, std::span<char> out);

// How many UTF-16 units this process scans at a time for runs of plain ASCII:
// 16 with SSE2 (x86-64, and 32-bit x86 where the processor has SSE2), 4 on the
// portable path that other hosts take.
[[nodiscard]] int AsciiScanUnits();

}  // namespace zentavo

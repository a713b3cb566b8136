#pragma once

namespace zentavo::gb18030 {

// The longest code: a character outside the two-byte set takes four bytes.
inline constexpr int kMaxCodeBytes = 4;

// Writes the GB18030-2022 code of a Unicode scalar value (any code point but
// a surrogate) at out: one byte for ASCII, two or four for the rest. Returns
// the end of what it wrote; out must have room for kMaxCodeBytes.
[[nodiscard]] char* AppendCode(char32_t scalarValue, char* out);

}  // namespace zentavo::gb18030

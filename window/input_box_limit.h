#pragma once

// The input box's limit in the 32-bit Windows program, and what it tells the
// user there; the Linux program's box has none. Free of any toolkit, so that
// the tests of either tree know it too.

#include "window/grouped_number.h"
#include "window/notices.h"

#include <cstddef>

namespace zentavo {

// The most UTF-16 units the input box of the 32-bit Windows program takes.
// Its edit control lays out every line of what it holds, in an address space
// of 4 GiB at most, and Convert then needs the text's bytes once more.
inline constexpr std::size_t kInputBoxLimit = std::size_t{32} << 20;

// A paste, or typing, would take the input box past kInputBoxLimit. The box
// counts UTF-16 units: a line break (CR LF) and a character beyond the Basic
// Multilingual Plane (an emoji, say) take two each, and the notice says so.
inline constexpr Notice kInputBoxFullNotice{
    "文本太长，输入框放不下。",
    "输入框最多可容纳 33,554,432 个字符，每个换行和每个表情符号等补充字符按 2 个计。输入框的内容没有改动。",
};
static_assert(HoldsGroupedNumber(kInputBoxFullNotice.detail, kInputBoxLimit));

}  // namespace zentavo

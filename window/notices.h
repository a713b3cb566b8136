#pragma once

#include <string_view>

namespace zentavo {

// What a message box tells the user when the program leaves both boxes as
// they were: a headline and, below it, why.
struct Notice {
    std::string_view text;
    std::string_view detail;
};

// The message is longer than the digest's length field can count; the number
// is the longest message in bytes, the engine's own limit.
inline constexpr Notice kTooLongNotice{
    "文本太长，无法计算 MD5 摘要。",
    "按 GB18030 编码后，文本最多可有 2,147,483,639 个字节。",
};

// The memory for the message could not be had. Nothing was lost: both boxes
// keep their text.
inline constexpr Notice kOutOfMemoryNotice{
    "内存不足，无法计算 MD5 摘要。",
    "文本太大，现有内存不足以计算它的摘要。两个文本框的内容都没有改动。",
};

}  // namespace zentavo

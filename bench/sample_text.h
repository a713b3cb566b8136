#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentavo::bench {

// Lines of 80 characters, one in every eight in Chinese mixed with ASCII, as
// pasted text of mostly English with some Chinese; each line ends in
// `lineBreak`, and the text is cut to `length` UTF-16 units. Both programs'
// benchmarks take their large input from here, so their figures compare.
[[nodiscard]] inline std::u16string MixedSampleText(std::size_t length, std::u16string_view lineBreak)
{
    constexpr int kLinesPerChineseLine = 8;
    constexpr std::u16string_view kAscii =
        u"The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJKLMNOPQRSTUVWX";
    constexpr std::u16string_view kChinese =
        u"输入框中的文字转换为MD5摘要, MD5加密后显示在右边. 中文字符各占两个字节, 英文字符各占一个字节. 换行是回车加换行";
    std::u16string text;
    text.reserve(length + kChinese.size() + lineBreak.size());
    for (int line = 0; text.size() < length; ++line) {
        text += line % kLinesPerChineseLine == 0 ? kChinese : kAscii;
        text += lineBreak;
    }
    text.resize(length);
    return text;
}

}  // namespace zentavo::bench

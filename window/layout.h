#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "resources/version.h"

namespace zentavo {

// Positions and sizes are in twips, as the window's designer laid them out:
// a twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kDefaultDpi = 96;
inline constexpr int kTwipsPerPixel = kTwipsPerInch / kDefaultDpi;

// From this density up, any above the plain picture's own 96 DPI, the banner
// is drawn from its twin made at twice the size, scaled down: the plain
// picture stretched (1.25 times at 120 DPI) looks soft beside crisp text.
inline constexpr int kBanner2xFromDpi = kDefaultDpi + 1;
inline constexpr int kBanner2xScale = 2;

[[nodiscard]] constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }

inline constexpr int kClientWidthTwips = 6855;   // 457 px
inline constexpr int kClientHeightTwips = 4575;  // 305 px

inline constexpr std::string_view kWindowTitle = "Zentavo";
// The address keeps a line of its own rather than breaking after "https://".
inline constexpr std::string_view kCreditLine = "Zentavo 项目制作\n" ZENTAVO_WEB_ADDRESS;

enum class ControlKind { PushButton, Frame, TextBox, Label, Picture };

// Every control of the main window, in the order the window creates them.
enum class ControlId : std::size_t { Command3, Command2, Frame2, Text2, Frame1, Text1, Command1, Label1, Image1 };
inline constexpr std::size_t kControlCount = 9;

[[nodiscard]] constexpr std::size_t IndexOf(ControlId id) { return static_cast<std::size_t>(id); }

// One control of the main window. Left and Top are measured from the parent's
// top-left corner: the client area for controls of the window, the frame's own
// corner for the text boxes.
struct ControlLayout {
    ControlId id;
    std::string_view name;  // the control's name, as tests and screen readers know it
    ControlKind kind;
    std::optional<ControlId> parent;  // none for a control of the window itself
    std::string_view caption;         // UTF-8; a text box starts empty
    int left;
    int top;
    int width;
    int height;
    int tabIndex;  // -1 where the control has none
};

inline constexpr int kNoTabIndex = -1;
inline constexpr std::nullopt_t kWindow = std::nullopt;

// The controls in the order the window creates them.
// One row a control, in aligned columns.
// clang-format off
inline constexpr std::array<ControlLayout, kControlCount> kControls{{
    //  id                  name        kind                      parent             caption        left  top   width height tab
    {ControlId::Command3, "Command3", ControlKind::PushButton, kWindow,          "退出",        5760, 4080,  975,  375, 3},
    {ControlId::Command2, "Command2", ControlKind::PushButton, kWindow,          "清空",        4560, 4080,  975,  375, 2},
    {ControlId::Frame2,   "Frame2",   ControlKind::Frame,      kWindow,          "MD5加密后",   3360, 1200, 3495, 2775, 5},
    {ControlId::Text2,    "Text2",    ControlKind::TextBox,    ControlId::Frame2, "",             360,  360, 3015, 2175, 6},
    {ControlId::Frame1,   "Frame1",   ControlKind::Frame,      kWindow,          "输入框",         0, 1200, 3255, 2775, 4},
    {ControlId::Text1,    "Text1",    ControlKind::TextBox,    ControlId::Frame1, "",             120,  360, 3015, 2175, 0},
    {ControlId::Command1, "Command1", ControlKind::PushButton, kWindow,          "转换",        3360, 4080,  975,  375, 1},
    {ControlId::Label1,   "Label1",   ControlKind::Label,      kWindow,          kCreditLine,      0, 4080, 3255,  495, 7},
    {ControlId::Image1,   "Image1",   ControlKind::Picture,    kWindow,          "",               0,    0, 6840, 1140, kNoTabIndex},
}};
// clang-format on

[[nodiscard]] constexpr const ControlLayout& LayoutOf(ControlId id) { return kControls[IndexOf(id)]; }

// Each row stands at its id's index, so an id finds its row without a search.
[[nodiscard]] constexpr bool EachRowStandsAtItsIndex()
{
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (IndexOf(kControls[i].id) != i)
            return false;
    }
    return true;
}
static_assert(EachRowStandsAtItsIndex());

// What a message box tells the user when the program leaves both boxes as
// they were: a headline and, below it, why.
struct Notice {
    std::string_view text;
    std::string_view detail;
};

// Whether text holds number in decimal, as a notice that names a limit must.
[[nodiscard]] constexpr bool HoldsDecimal(std::string_view text, unsigned long long number)
{
    char digits[20] = {};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    for (std::size_t at = 0; at + count <= text.size(); ++at) {
        std::size_t same = 0;
        while (same < count && text[at + same] == digits[count - 1 - same])
            ++same;
        if (same == count)
            return true;
    }
    return false;
}

// The message is longer than the digest's length field can count; the number
// is the longest message in bytes, the engine's own limit.
inline constexpr Notice kTooLongNotice{
    "文本太长，无法计算 MD5 摘要。",
    "按 GB18030 编码后，文本最多可有 2147483639 个字节。",
};

// The memory for the message could not be had. Nothing was lost: both boxes
// keep their text.
inline constexpr Notice kOutOfMemoryNotice{
    "内存不足，无法计算 MD5 摘要。",
    "文本太大，现有内存不足以计算它的摘要。两个文本框的内容都没有改动。",
};

// The most UTF-16 units the input box of the 32-bit Windows program takes.
// Its edit control lays out every line of what it holds, in an address space
// of 4 GiB at most, and Convert then needs the text's bytes once more.
inline constexpr std::size_t kInputBoxLimit = std::size_t{32} << 20;

// A paste, or typing, would take the input box past kInputBoxLimit.
inline constexpr Notice kInputBoxFullNotice{
    "文本太长，输入框放不下。",
    "输入框最多可有 33554432 个字符。输入框的内容没有改动。",
};
static_assert(HoldsDecimal(kInputBoxFullNotice.detail, kInputBoxLimit));

}  // namespace zentavo

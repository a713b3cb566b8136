#pragma once

// What the window must show, written out by hand from its description rather
// than read from the layout table, so that a slip in the table cannot pass
// for the truth. The C++ tests of both front ends read these facts;
// expected_window.py beside this file tells the Python tests the same.

#include "window/layout.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace zentavo::expected {

inline constexpr std::string_view kTitle = "Zentavo";
inline constexpr std::string_view kWebAddress = "https://zentavo.example.org/";
// The maker, then the web address on a line of its own.
inline constexpr std::string_view kCreditLine = "Zentavo 项目制作\nhttps://zentavo.example.org/";
// What the banner says, which a screen reader speaks for it.
inline constexpr std::string_view kBannerName = "Zentavo：MD5 摘要工具 · 文本转换为 32 位十六进制摘要";

// The client area at 96 DPI, in pixels.
inline constexpr int kClientWidth = 457;
inline constexpr int kClientHeight = 305;

// One control: what it shows, what a screen reader calls it, and its place
// at 96 DPI in pixels, from its parent's top-left corner (the frame's, for a
// text box).
struct Control {
    ControlId id;
    std::string_view caption;  // empty for a text box and the banner
    std::string_view name;
    int left;
    int top;
    int width;
    int height;
};

// clang-format off
inline constexpr std::array<Control, 9> kControls{{
    //  id                  caption       name          left top  width height
    {ControlId::Command3, "退出",       "退出",         384, 272,  65,  25},
    {ControlId::Command2, "清空",       "清空",         304, 272,  65,  25},
    {ControlId::Frame2,   "MD5加密后",  "MD5加密后",    224,  80, 233, 185},
    {ControlId::Text2,    "",           "MD5加密后",     24,  24, 201, 145},
    {ControlId::Frame1,   "输入框",     "输入框",         0,  80, 217, 185},
    {ControlId::Text1,    "",           "输入框",         8,  24, 201, 145},
    {ControlId::Command1, "转换",       "转换",         224, 272,  65,  25},
    {ControlId::Label1,   kCreditLine,  kCreditLine,      0, 272, 217,  33},
    {ControlId::Image1,   "",           kBannerName,      0,   0, 456,  76},
}};
// clang-format on

[[nodiscard]] constexpr const Control& Of(ControlId id)
{
    for (const Control& control : kControls) {
        if (control.id == id)
            return control;
    }
    return kControls.front();  // every id has its row above
}

// Where the focus starts, then where each Tab takes it, round to the start.
inline constexpr std::array kTabChain{ControlId::Text1, ControlId::Command1, ControlId::Command2, ControlId::Command3,
                                      ControlId::Text2};

// The window's fixed colours as 0xRRGGBB, and the ink of text drawn on them.
inline constexpr std::uint32_t kWindowRgb = 0xFFFFFF;
inline constexpr std::uint32_t kFrameRgb = 0xFFFFFF;
inline constexpr std::uint32_t kButtonRgb = 0xE0E0E0;
inline constexpr std::uint32_t kInkRgb = 0x000000;

}  // namespace zentavo::expected

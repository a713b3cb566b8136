#pragma once

#include <array>
#include <string_view>

#include "resources/version.h"

namespace zentavo {

// Positions and sizes are in twips, as the window's designer laid them out:
// a twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kDefaultDpi = 96;
inline constexpr int kTwipsPerPixel = kTwipsPerInch / kDefaultDpi;

// From this density up (1.5 device pixels to the pixel) the banner is drawn
// from its twin made at twice the size.
inline constexpr int kBanner2xFromDpi = 144;
inline constexpr int kBanner2xScale = 2;

[[nodiscard]] constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }

inline constexpr int kClientWidthTwips = 6855;   // 457 px
inline constexpr int kClientHeightTwips = 4575;  // 305 px

inline constexpr std::string_view kWindowTitle = "Zentavo";
// The address keeps a line of its own rather than breaking after "https://".
inline constexpr std::string_view kCreditLine = "Zentavo 项目制作\n" ZENTAVO_WEB_ADDRESS;

enum class ControlKind { PushButton, Frame, TextBox, Label, Picture };

// One control of the main window. Left and Top are measured from the parent's
// top-left corner: the client area for controls of the window, the frame's own
// corner for the text boxes.
struct ControlLayout {
    std::string_view name;
    ControlKind kind;
    std::string_view parent;   // empty for the window itself
    std::string_view caption;  // UTF-8; a text box starts empty
    int left;
    int top;
    int width;
    int height;
    int tabIndex;              // -1 where the control has none
};

inline constexpr int kNoTabIndex = -1;

// The controls in the order the window creates them.
inline constexpr std::array<ControlLayout, 9> kControls{{
    //  name        kind                      parent    caption        left  top   width height tab
    {"Command3", ControlKind::PushButton, "",       "退出",        5760, 4080,  975,  375, 3},
    {"Command2", ControlKind::PushButton, "",       "清空",        4560, 4080,  975,  375, 2},
    {"Frame2",   ControlKind::Frame,      "",       "MD5加密后",   3360, 1200, 3495, 2775, 5},
    {"Text2",    ControlKind::TextBox,    "Frame2", "",             360,  360, 3015, 2175, 6},
    {"Frame1",   ControlKind::Frame,      "",       "输入框",         0, 1200, 3255, 2775, 4},
    {"Text1",    ControlKind::TextBox,    "Frame1", "",             120,  360, 3015, 2175, 0},
    {"Command1", ControlKind::PushButton, "",       "转换",        3360, 4080,  975,  375, 1},
    {"Label1",   ControlKind::Label,      "",       kCreditLine,      0, 4080, 3255,  495, 7},
    {"Image1",   ControlKind::Picture,    "",       "",               0,    0, 6840, 1140, kNoTabIndex},
}};

}  // namespace zentavo

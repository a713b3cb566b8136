#pragma once

#include "resources/version.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zentavo {

// Positions and sizes are in twips, as the window's designer laid them out:
// a twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kDefaultDpi = 96;
inline constexpr int kTwipsPerPixel = kTwipsPerInch / kDefaultDpi;

// The font the layout was drawn for: the user-interface font of 9 points at
// 96 dots per inch, 12 pixels to the em.
inline constexpr int kDesignFontPixels = 12;

// The density twips become pixels at, in pixels per inch: the screen's, or,
// where the user's font is larger against the screen than the one the layout
// was drawn for, as much denser as the font is larger, as dialog units follow
// the font; so every caption keeps the room it was given. fontPixels is the
// font's em in the pixels screenDpi counts.
[[nodiscard]] constexpr int LayoutDpi(int screenDpi, int fontPixels)
{
    return std::max(screenDpi, fontPixels * kDefaultDpi / kDesignFontPixels);
}

// Twips to pixels at a layout density. Each value is rounded down, so that
// no control reaches into the next one's place; every layout value times any
// real density stays far below the int range.
[[nodiscard]] constexpr int TwipsToPixels(int twips, int layoutDpi) { return twips * layoutDpi / kTwipsPerInch; }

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

// What a click on a control does; only the buttons run one.
enum class Command { None, Convert, Clear, Exit };

// A colour as 0x00BBGGRR: the blue byte highest, as Windows writes a COLORREF.
using Colour = std::uint32_t;

[[nodiscard]] constexpr int RedOf(Colour colour) { return static_cast<int>(colour & 0xFF); }
[[nodiscard]] constexpr int GreenOf(Colour colour) { return static_cast<int>((colour >> 8) & 0xFF); }
[[nodiscard]] constexpr int BlueOf(Colour colour) { return static_cast<int>((colour >> 16) & 0xFF); }

// The window's own fixed colours. Text drawn on them is black whatever the
// theme's text colour: 21:1 on the white, 15.9:1 on the buttons' grey, where
// a dark theme's white text would give 1:1 and 1.3:1.
inline constexpr Colour kWindowColour = 0x00FFFFFF;
inline constexpr Colour kFrameColour = 0x00FFFFFF;
inline constexpr Colour kButtonColour = 0x00E0E0E0;
inline constexpr Colour kInkOnFixedColours = 0x00000000;
// The edge of a text box, between the frame's white and the box's own
// background, whichever the theme makes it: 4.5:1 against white, 4.6:1
// against black, where an edge must stand out 3:1 from both.
inline constexpr Colour kBoxEdgeColour = 0x00767676;

// What the output box shows of a digest: 32 of these digits.
inline constexpr std::string_view kDigestDigits = "0123456789abcdef";
inline constexpr int kDigestLength = 32;

// What a screen reader calls the banner: what the picture says.
inline constexpr std::string_view kBannerName = "Zentavo：MD5 摘要工具 · 文本转换为 32 位十六进制摘要";

// One control of the main window. Left and Top are measured from the parent's
// top-left corner: the client area for controls of the window, the frame's own
// corner for the text boxes.
struct ControlLayout {
    ControlId id;
    std::string_view name;  // the control's designer name, as tests know it
    ControlKind kind;
    std::optional<ControlId> parent;  // none for a control of the window itself
    std::string_view caption;         // UTF-8; a text box starts empty
    std::string_view accessibleName;  // UTF-8, what a screen reader calls the control
    int left;
    int top;
    int width;
    int height;
    int tabIndex;     // -1 where the control has none
    Command command;  // what a click runs
};

inline constexpr int kNoTabIndex = -1;
inline constexpr std::nullopt_t kWindow = std::nullopt;

// The controls in the order the window creates them.
// One row a control, in aligned columns. A text box is known by its frame's
// caption, the others by what they show.
// clang-format off
inline constexpr std::array<ControlLayout, kControlCount> kControls{{
    //  id                  name        kind                      parent             caption       accessible name  left  top   width height tab command
    {ControlId::Command3, "Command3", ControlKind::PushButton, kWindow,          "退出",       "退出",         5760, 4080,  975,  375, 3, Command::Exit},
    {ControlId::Command2, "Command2", ControlKind::PushButton, kWindow,          "清空",       "清空",         4560, 4080,  975,  375, 2, Command::Clear},
    {ControlId::Frame2,   "Frame2",   ControlKind::Frame,      kWindow,          "MD5加密后",  "MD5加密后",    3360, 1200, 3495, 2775, 5, Command::None},
    {ControlId::Text2,    "Text2",    ControlKind::TextBox,    ControlId::Frame2, "",           "MD5加密后",     360,  360, 3015, 2175, 6, Command::None},
    {ControlId::Frame1,   "Frame1",   ControlKind::Frame,      kWindow,          "输入框",     "输入框",          0, 1200, 3255, 2775, 4, Command::None},
    {ControlId::Text1,    "Text1",    ControlKind::TextBox,    ControlId::Frame1, "",           "输入框",         120,  360, 3015, 2175, 0, Command::None},
    {ControlId::Command1, "Command1", ControlKind::PushButton, kWindow,          "转换",       "转换",         3360, 4080,  975,  375, 1, Command::Convert},
    {ControlId::Label1,   "Label1",   ControlKind::Label,      kWindow,          kCreditLine,  kCreditLine,       0, 4080, 3255,  495, 7, Command::None},
    {ControlId::Image1,   "Image1",   ControlKind::Picture,    kWindow,          "",           kBannerName,       0,    0, 6840, 1140, kNoTabIndex, Command::None},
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

// Each text box is known by the caption of the frame it sits in.
[[nodiscard]] constexpr bool EachBoxIsNamedByItsFrame()
{
    for (const ControlLayout& control : kControls) {
        if (control.kind == ControlKind::TextBox &&
            (!control.parent || control.accessibleName != LayoutOf(*control.parent).caption))
            return false;
    }
    return true;
}
static_assert(EachBoxIsNamedByItsFrame());

// Buttons and boxes take the focus; frames, the label and the banner do not.
[[nodiscard]] constexpr bool TakesFocus(ControlKind kind)
{
    return kind == ControlKind::PushButton || kind == ControlKind::TextBox;
}

// Whether Tab stops at the control: frames and the label keep their tab
// indexes but take no focus, so Tab passes them over.
[[nodiscard]] constexpr bool IsTabStop(const ControlLayout& control)
{
    return TakesFocus(control.kind) && control.tabIndex != kNoTabIndex;
}

inline constexpr auto kTabStopCount = static_cast<std::size_t>(std::ranges::count_if(kControls, IsTabStop));

// The controls Tab moves through, in the order of their tab indexes.
[[nodiscard]] constexpr std::array<ControlId, kTabStopCount> TabChainOf()
{
    std::array<ControlId, kTabStopCount> chain{};
    std::size_t count = 0;
    for (const ControlLayout& control : kControls) {
        if (IsTabStop(control))
            chain[count++] = control.id;
    }
    std::ranges::sort(chain, {}, [](ControlId id) { return LayoutOf(id).tabIndex; });
    return chain;
}
inline constexpr std::array<ControlId, kTabStopCount> kTabChain = TabChainOf();

}  // namespace zentavo

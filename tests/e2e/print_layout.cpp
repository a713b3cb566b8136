// Prints the main window's layout table as JSON, so that the end-to-end script
// clicks and inspects controls where the window really puts them.
#include <iostream>
#include <string>
#include <string_view>

#include "window/input_box_limit.h"
#include "window/layout.h"

namespace {

std::string_view KindName(zentavo::ControlKind kind)
{
    switch (kind) {
    case zentavo::ControlKind::PushButton:
        return "button";
    case zentavo::ControlKind::Frame:
        return "frame";
    case zentavo::ControlKind::TextBox:
        return "textbox";
    case zentavo::ControlKind::Label:
        return "label";
    case zentavo::ControlKind::Picture:
        return "picture";
    }
    return "unknown";
}

// Captions are UTF-8 and hold no quote, backslash or control character, but
// escape those anyway so the output stays valid JSON whatever the table holds.
std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + '"';
}

}  // namespace

int main()
{
    using namespace zentavo;
    std::cout << "{\n"
              << "  \"twipsPerPixel\": " << kTwipsPerPixel << ",\n"
              << "  \"title\": " << Quoted(kWindowTitle) << ",\n"
              << "  \"clientWidth\": " << TwipsToPixels(kClientWidthTwips) << ",\n"
              << "  \"clientHeight\": " << TwipsToPixels(kClientHeightTwips) << ",\n"
              << "  \"inputBoxLimit\": " << kInputBoxLimit << ",\n"
              << "  \"controls\": [\n";
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlLayout& c = kControls[i];
        std::cout << "    {\"name\": " << Quoted(c.name) << ", \"kind\": " << Quoted(KindName(c.kind))
                  << ", \"parent\": " << Quoted(c.parent ? LayoutOf(*c.parent).name : "")
                  << ", \"caption\": " << Quoted(c.caption) << ", \"left\": " << TwipsToPixels(c.left)
                  << ", \"top\": " << TwipsToPixels(c.top) << ", \"width\": " << TwipsToPixels(c.width)
                  << ", \"height\": " << TwipsToPixels(c.height) << ", \"tabIndex\": " << c.tabIndex << "}"
                  << (i + 1 < kControls.size() ? "," : "") << "\n";
    }
    std::cout << "  ]\n}\n";
    return 0;
}

// Prints the main window's layout table as JSON, so that the end-to-end script
// clicks and inspects controls where the window really puts them: in pixels at
// 96 DPI, or, with --font-pixels EM, where a font of that em puts them there.
//
// Usage: print_layout [--font-pixels EM]
#include "window/input_box_limit.h"
#include "window/layout.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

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

int main(int argc, char** argv)
{
    using namespace zentavo;
    int fontPixels = kDesignFontPixels;
    if (argc == 3 && std::string_view(argv[1]) == "--font-pixels") {
        fontPixels = static_cast<int>(std::strtol(argv[2], nullptr, 10));
    } else if (argc != 1) {
        std::cerr << "usage: print_layout [--font-pixels EM]\n";
        return 2;
    }
    const int dpi = LayoutDpi(kDefaultDpi, fontPixels);
    const auto pixels = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
    std::cout << "{\n"
              << "  \"layoutDpi\": " << dpi << ",\n"
              << "  \"title\": " << Quoted(kWindowTitle) << ",\n"
              << "  \"clientWidth\": " << pixels(kClientWidthTwips) << ",\n"
              << "  \"clientHeight\": " << pixels(kClientHeightTwips) << ",\n"
              << "  \"inputBoxLimit\": " << kInputBoxLimit << ",\n"
              << "  \"controls\": [\n";
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlLayout& c = kControls[i];
        std::cout << "    {\"name\": " << Quoted(c.name) << ", \"kind\": " << Quoted(KindName(c.kind))
                  << ", \"parent\": " << Quoted(c.parent ? LayoutOf(*c.parent).name : "")
                  << ", \"caption\": " << Quoted(c.caption) << ", \"left\": " << pixels(c.left)
                  << ", \"top\": " << pixels(c.top) << ", \"width\": " << pixels(c.width)
                  << ", \"height\": " << pixels(c.height) << ", \"tabIndex\": " << c.tabIndex << "}"
                  << (i + 1 < kControls.size() ? "," : "") << "\n";
    }
    std::cout << "  ]\n}\n";
    return 0;
}

// Draws caption texts the way Zentavo.exe's controls do, with the system's
// message font on a white or button-coloured ground, and prints where the ink
// falls as JSON, like render_caption does for the Qt program. Runs under wine
// beside the program, so the reference comes from the same fonts and renderer.
//
// Usage: render_caption_gdi.exe <background RRGGBB> <text>...
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Ink is what a glyph darkens past half way; the script uses the same threshold.
constexpr int kInkLuma = 128;
constexpr int kPad = 8;

int Luma(COLORREF rgb) { return (299 * GetRValue(rgb) + 587 * GetGValue(rgb) + 114 * GetBValue(rgb)) / 1000; }

std::string Utf8(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::string InkRows(HDC dc, const std::wstring& text, COLORREF background)
{
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const int width = extent.cx + 2 * kPad;
    const int height = extent.cy + 2 * kPad;
    // A 32-bit picture, as the window surfaces wine draws the program into.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, kPad, kPad, text.c_str(), static_cast<int>(text.size()));
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows += y == 0 ? "\"" : ", \"";
        for (int x = 0; x < width; ++x)
            rows += Luma(GetPixel(dc, x, y)) < kInkLuma ? '#' : '.';
        rows += '"';
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    return rows;
}

}  // namespace

int main()
{
    // The fonts at the display's own density, as the program, which is DPI aware, gets them.
    SetProcessDPIAware();
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_caption_gdi <background RRGGBB> <text>...\n");
        return 2;
    }
    const unsigned long rrggbb = std::wcstoul(argv[1], nullptr, 16);
    const COLORREF background = RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    SelectObject(dc, font);

    std::string out = "[\n";
    for (int i = 2; i < argc; ++i) {
        out += "  {\"text\": \"" + Utf8(argv[i]) + "\", \"rows\": [" + InkRows(dc, argv[i], background) + "]}";
        out += i + 1 < argc ? ",\n" : "\n";
    }
    out += "]\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    LocalFree(argv);
    return 0;
}

// The wine prefix the Windows tests run in must behave like a Chinese (PRC)
// Windows: code page 936, the Chinese locale, and the interface fonts of such a
// Windows, the system's message font among them, drawn with WenQuanYi Micro Hei.
#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WinePrefix, RunsInTheChineseLocaleWithCodePage936)
{
    EXPECT_EQ(GetACP(), 936u);
    EXPECT_EQ(GetOEMCP(), 936u);
    EXPECT_EQ(GetUserDefaultLCID(), 0x0804u);
}

// The bytes of the font file's naming table, which tell one font from another
// whatever name it was asked for by.
std::vector<char> NamingTableOfFont(const LOGFONTW& request)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&request);
    HGDIOBJ previous = SelectObject(dc, font);
    constexpr DWORD kNameTable = 0x656D616E;  // 'name', stored lowest byte first
    std::vector<char> table;
    const DWORD size = GetFontData(dc, kNameTable, 0, nullptr, 0);
    if (size != GDI_ERROR) {
        table.resize(size);
        GetFontData(dc, kNameTable, 0, table.data(), size);
    }
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return table;
}

LOGFONTW MessageFontNamed(const std::wstring& face)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    LOGFONTW font = metrics.lfMessageFont;
    if (!face.empty())
        wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return font;
}

TEST(WinePrefix, ChineseInterfaceFontsAreWenQuanYiMicroHei)
{
    const std::vector<char> wenQuanYi = NamingTableOfFont(MessageFontNamed(L"WenQuanYi Micro Hei"));
    ASSERT_FALSE(wenQuanYi.empty()) << "WenQuanYi Micro Hei (fonts-wqy-microhei) is not installed";
    // An empty name stands for the system's message font itself.
    for (const std::wstring face : {L"", L"SimSun", L"宋体", L"NSimSun", L"新宋体", L"SimHei", L"黑体",
                                    L"Microsoft YaHei", L"微软雅黑", L"MS Shell Dlg", L"MS Shell Dlg 2"}) {
        SCOPED_TRACE(testing::PrintToString(face));
        EXPECT_EQ(NamingTableOfFont(MessageFontNamed(face)), wenQuanYi);
    }
}

}  // namespace

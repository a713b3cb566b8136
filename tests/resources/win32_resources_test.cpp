// Reads this program's own resources back through the Windows API, the way the
// system and the window find them: the same object as Zentavo.exe links, read
// by the version API, the resource loader and the manifest's activation context.
#define STRICT
#define WIN32_LEAN_AND_MEAN
#include "resources/resource_ids.h"
#include "resources/version.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::wstring OwnPath()
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

std::wstring Widened(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::vector<std::uint8_t> OwnVersionBlock()
{
    const std::wstring path = OwnPath();
    DWORD ignored = 0;
    std::vector<std::uint8_t> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    EXPECT_FALSE(block.empty()) << "no version block";
    EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    return block;
}

std::wstring VersionString(std::vector<std::uint8_t>& block, std::wstring_view key)
{
    const std::wstring query = L"\\StringFileInfo\\080404B0\\" + std::wstring(key);
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
        return L"(missing)";
    return std::wstring(text);
}

TEST(Win32Resources, VersionBlockCarriesTheVersionAndWebAddressOfTheBuild)
{
    std::vector<std::uint8_t> block = OwnVersionBlock();
    ASSERT_FALSE(block.empty());

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    const std::string version =
        std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
        std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(version, ZENTAVO_VERSION);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size));
    EXPECT_EQ(translation->language, 0x0804);  // Chinese (Simplified, PRC)
    EXPECT_EQ(translation->codePage, 1200);    // Unicode

    EXPECT_EQ(VersionString(block, L"FileVersion"), Widened(ZENTAVO_DISPLAY_VERSION));
    EXPECT_EQ(VersionString(block, L"ProductVersion"), Widened(ZENTAVO_DISPLAY_VERSION));
    EXPECT_EQ(VersionString(block, L"CompanyName"), Widened(ZENTAVO_WEB_ADDRESS));
    EXPECT_EQ(VersionString(block, L"Comments"), Widened(ZENTAVO_WEB_ADDRESS));
    EXPECT_NE(VersionString(block, L"FileDescription").find(L"摘要"), std::wstring::npos);
}

TEST(Win32Resources, BannersAreJpegsUnderTheirIds)
{
    for (const int id : {IDR_BANNER, IDR_BANNER_2X}) {
        SCOPED_TRACE(id);
        HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
        ASSERT_NE(found, nullptr);
        const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
        const DWORD size = SizeofResource(nullptr, found);
        ASSERT_GT(size, 4u);
        EXPECT_EQ(bytes[0], 0xFF);  // start of image
        EXPECT_EQ(bytes[1], 0xD8);
        EXPECT_EQ(bytes[size - 2], 0xFF);  // end of image
        EXPECT_EQ(bytes[size - 1], 0xD9);
    }
}

TEST(Win32Resources, IconGroupOffersEveryStandardSize)
{
    HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(IDI_ZENTAVO), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(nullptr, group)));
    for (const int size : {16, 24, 32, 48, 64, 256}) {
        SCOPED_TRACE(size);
        // The image Windows picks for that size must be one of that size, in colour.
        const int image = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(image, 0);
        HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(image), MAKEINTRESOURCEW(3));  // RT_ICON
        ASSERT_NE(found, nullptr);
        HICON icon =
            CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(LoadResource(nullptr, found))),
                                     SizeofResource(nullptr, found), TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        EXPECT_EQ(bitmap.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// The manifest asks for version 6 of the common controls, which Windows keeps in
// its side-by-side store; without it the process gets version 5 from system32.
// (Wine's version 6 reports itself as 5.81 from DllGetVersion, so the path tells.)
TEST(Win32Resources, ManifestBringsCommonControlsSix)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(comctl, path.data(), static_cast<DWORD>(path.size())));
    CharLowerW(path.data());
    EXPECT_NE(path.find(L"\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << "comctl32 loaded from " << std::string(path.begin(), path.end());
}

// The settings as the loader parsed them from the manifest into the process's
// activation context, which is what DPI scaling and version checks consult.
std::wstring ManifestSetting(const wchar_t* settingsNamespace, const wchar_t* name)
{
    wchar_t value[128] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, nullptr, settingsNamespace, name, value, std::size(value), &written))
        return L"(missing)";
    return value;
}

TEST(Win32Resources, ManifestAsksForPerMonitorDpiAwareness)
{
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
}

TEST(Win32Resources, ManifestNamesWindows7To11)
{
    SIZE_T size = 0;
    QueryActCtxW(0, nullptr, nullptr, CompatibilityInformationInActivationContext, nullptr, 0, &size);
    ASSERT_GE(size, sizeof(DWORD));
    std::vector<std::uint8_t> buffer(size);
    ASSERT_TRUE(
        QueryActCtxW(0, nullptr, nullptr, CompatibilityInformationInActivationContext, buffer.data(), size, &size));
    DWORD count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    ASSERT_EQ(count, 4u);
    // Windows 10 appends a 64-bit MaxVersionTested to each element, which also
    // aligns the array to 8 bytes; Windows 7 and 8 have the GUID and type alone.
    const bool withMaxVersion = size == 8 + count * 32;
    ASSERT_TRUE(withMaxVersion || size == 4 + count * 20) << size << " bytes";
    const std::size_t first = withMaxVersion ? 8 : 4;
    const std::size_t stride = withMaxVersion ? 32 : 20;
    std::vector<std::wstring> ids;
    for (DWORD i = 0; i < count; ++i) {
        GUID id;
        std::memcpy(&id, buffer.data() + first + i * stride, sizeof id);
        wchar_t text[40] = {};
        StringFromGUID2(id, text, static_cast<int>(std::size(text)));
        ids.emplace_back(text);
    }
    std::sort(ids.begin(), ids.end());
    const std::vector<std::wstring> windows7To11 = {
        L"{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // 8.1
        L"{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // 7
        L"{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // 8
        L"{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // 10 and 11
    };
    EXPECT_EQ(ids, windows7To11);
}

}  // namespace

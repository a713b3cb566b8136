#include "window/win32/banner_picture.h"

#include <wincodec.h>

#include <cstdint>
#include <span>

namespace zentavo::win32 {
namespace {

[[nodiscard]] std::span<const BYTE> ResourceBytes(HINSTANCE instance, int resourceId)
{
    // Resource memory stays mapped as long as the module is loaded; nothing to free.
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
    if (!found)
        return {};
    const HGLOBAL loaded = LoadResource(instance, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return {static_cast<const BYTE*>(data), SizeofResource(instance, found)};
}

// The first frame of an encoded image as 32-bit BGR pixels, through the
// Windows Imaging Component (every Windows since XP SP3, and wine).
[[nodiscard]] ComPointer<IWICBitmapSource> DecodeImage(std::span<const BYTE> encoded)
{
    IWICImagingFactory* rawFactory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&rawFactory))))
        return nullptr;
    const ComPointer<IWICImagingFactory> factory(rawFactory);

    IWICStream* rawStream = nullptr;
    if (FAILED(factory->CreateStream(&rawStream)))
        return nullptr;
    const ComPointer<IWICStream> stream(rawStream);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): WIC only reads the buffer, whatever its type says
    if (FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(encoded.data()), static_cast<DWORD>(encoded.size()))))
        return nullptr;

    IWICBitmapDecoder* rawDecoder = nullptr;
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, &rawDecoder)))
        return nullptr;
    const ComPointer<IWICBitmapDecoder> decoder(rawDecoder);

    IWICBitmapFrameDecode* rawFrame = nullptr;
    if (FAILED(decoder->GetFrame(0, &rawFrame)))
        return nullptr;
    const ComPointer<IWICBitmapFrameDecode> frame(rawFrame);

    IWICFormatConverter* rawConverter = nullptr;
    if (FAILED(factory->CreateFormatConverter(&rawConverter)))
        return nullptr;
    ComPointer<IWICFormatConverter> converter(rawConverter);
    if (FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return nullptr;
    // The converter holds the frame, and the frame its decoder and stream.
    return ComPointer<IWICBitmapSource>(converter.release());
}

}  // namespace

BannerPicture::BannerPicture(HINSTANCE instance, int resourceId)
{
    const std::span<const BYTE> encoded = ResourceBytes(instance, resourceId);
    if (encoded.empty())
        return;
    const ComPointer<IWICBitmapSource> image = DecodeImage(encoded);
    UINT width = 0;
    UINT height = 0;
    if (!image || FAILED(image->GetSize(&width, &height)) || width == 0 || height == 0)
        return;

    // A top-down DIB section (negative height) whose rows WIC fills directly.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!bitmap)
        return;
    constexpr UINT kBytesPerPixel = 4;
    const UINT stride = width * kBytesPerPixel;
    if (FAILED(image->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels))))
        return;

    m_bitmap = std::move(bitmap);
    m_size = {static_cast<LONG>(width), static_cast<LONG>(height)};
}

void BannerPicture::Draw(HDC dc, const RECT& target) const
{
    if (Empty())
        return;
    const MemoryDc source(dc);
    const SelectedObject selected(source.Get(), m_bitmap.get());
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    if (width == m_size.cx && height == m_size.cy) {
        BitBlt(dc, target.left, target.top, width, height, source.Get(), 0, 0, SRCCOPY);
        return;
    }
    // Between the two pictures' densities the nearer one is resampled;
    // halftone averages the pixels instead of dropping them.
    const int previousMode = SetStretchBltMode(dc, HALFTONE);
    POINT previousOrigin{};
    SetBrushOrgEx(dc, 0, 0, &previousOrigin);
    StretchBlt(dc, target.left, target.top, width, height, source.Get(), 0, 0, m_size.cx, m_size.cy, SRCCOPY);
    SetBrushOrgEx(dc, previousOrigin.x, previousOrigin.y, nullptr);
    SetStretchBltMode(dc, previousMode);
}

}  // namespace zentavo::win32

#include "toolkit/image_win.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "base/error.h"
#include "base/handles_win.h"
#include "base/text_win.h"
#include "base/win_error_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/widget_win.h"

using Microsoft::WRL::ComPtr;

namespace qm {

namespace {

ComPtr<IWICImagingFactory> wic_factory() {
    ComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    if (FAILED(hr)) throw Error("WIC を初期化できません。 " + failure_text(hr));
    return factory;
}

// Why a picture could not be read: in words when the decoder found no picture
// in the bytes (WIC's own codes have no text of the system's), with the code.
std::string decode_failure_text(HRESULT hr) {
    constexpr int kFacilityWincodec = 0x898;
    // A code such as 0x88982F07 carries facility 0x898 in its upper half and gets the fixed
    // sentence; other failures, such as a missing file, go to failure_text.
    if (HRESULT_FACILITY(hr) != kFacilityWincodec) return failure_text(hr);
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    return std::string("読み取れる画像ではありません。 (") + code + ")";
}

// Converts a source to 32-bit BGRA with straight alpha, optionally scaled.
std::vector<unsigned char> to_bgra(IWICImagingFactory* factory, IWICBitmapSource* source, UINT width, UINT height,
                                   HRESULT& hr) {
    ComPtr<IWICBitmapSource> input = source;
    UINT own_width = 0, own_height = 0;
    source->GetSize(&own_width, &own_height);
    if (own_width != width || own_height != height) {
        ComPtr<IWICBitmapScaler> scaler;
        hr = factory->CreateBitmapScaler(&scaler);
        if (SUCCEEDED(hr)) hr = scaler->Initialize(source, width, height, WICBitmapInterpolationModeFant);
        // The failure itself is in hr; callers test that before they touch the pixels, as the
        // vector is empty here.
        if (FAILED(hr)) return {};
        input = scaler;
    }
    ComPtr<IWICFormatConverter> converter;
    hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(input.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    // Rows are packed without padding, 4 bytes a pixel: 100 by 50 pixels take 400 bytes a row and
    // 20000 in all.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    if (SUCCEEDED(hr)) hr = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data());
    if (FAILED(hr)) return {};
    return pixels;
}

HBITMAP make_dib(int width, int height, const unsigned char* bgra, bool premultiply) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows top-down, the order WIC delivers; a positive one would show
    // the picture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    auto* out = static_cast<unsigned char*>(bits);
    size_t n = static_cast<size_t>(width) * height;
    // 32-bit rows have no padding, so one index runs through the whole picture. Premultiplying
    // scales each colour by its alpha: 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    for (size_t i = 0; i < n; ++i) {
        unsigned a = bgra[i * 4 + 3];
        for (int c = 0; c < 3; ++c)
            out[i * 4 + c] = premultiply ? static_cast<unsigned char>(bgra[i * 4 + c] * a / 255) : bgra[i * 4 + c];
        out[i * 4 + 3] = static_cast<unsigned char>(a);
    }
    return bitmap;
}

// The first frame of a picture as straight-alpha BGRA.
struct Decoded {
    UINT width = 0;
    UINT height = 0;
    std::vector<unsigned char> pixels;
};

HRESULT decode_first_frame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, Decoded& out) {
    ComPtr<IWICBitmapFrameDecode> frame;
    // Just frame 0 is taken, so an animated GIF becomes a still picture.
    HRESULT hr = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(hr)) hr = frame->GetSize(&out.width, &out.height);
    if (SUCCEEDED(hr)) out.pixels = to_bgra(factory, frame.Get(), out.width, out.height, hr);
    return hr;
}

}  // namespace

Image::Image(int width, int height, std::vector<unsigned char> bgra)
    : width_(width), height_(height), bgra_(std::move(bgra)) {}

Image::~Image() = default;

namespace {

// What a picture file is at the moment: a file that was changed, replaced
// or removed since it was decoded is decoded again.
struct FileStamp {
    ULONGLONG size = 0;
    ULONGLONG written = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stamp_of(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Without a stamp load_file passes the table by, and decode_file meets the failure and throws
    // with the path.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return FileStamp{(static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                     (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                         data.ftLastWriteTime.dwLowDateTime};
}

// The pictures decoded so far, while someone holds them: the pages that show
// the same file share one decode.
struct Decodes {
    FileStamp stamp;
    std::weak_ptr<Image> image;
};

// The entries hold weak references: a picture is freed with its last user, while its entry stays
// until the same path is loaded again and overwrites it.
std::map<std::wstring, Decodes>& decodes() {
    static std::map<std::wstring, Decodes> table;
    return table;
}

// The pictures decode_ahead decodes: each taken by the first load_file of
// its path, after the thread has ended, while the file is as it was decoded.
struct Ahead {
    struct Picture {
        std::string path;
        std::optional<FileStamp> stamp;
        std::shared_ptr<Image> image;
        std::exception_ptr failure;
        bool taken = false;
    };
    std::vector<Picture> pictures;
    HANDLE thread = nullptr;
    std::shared_ptr<Image> (*decode)(const std::string&) = nullptr;

    void wait() {
        if (!thread) return;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
    ~Ahead() { wait(); }
};

std::unique_ptr<Ahead>& ahead() {
    static std::unique_ptr<Ahead> pending;
    return pending;
}

DWORD WINAPI decode_ahead_thread(void* data) {
    auto* work = static_cast<Ahead*>(data);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (auto& picture : work->pictures) {
        try {
            picture.stamp = stamp_of(widen(picture.path));
            picture.image = work->decode(picture.path);
        } catch (...) {
            picture.failure = std::current_exception();
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}

// The picture decoded ahead for `path`, waiting for the thread; null when
// none was asked for or the file has changed since (`stamp` is the file now).
std::shared_ptr<Image> take_decoded_ahead(const std::string& path, const std::optional<FileStamp>& stamp) {
    Ahead* work = ahead().get();
    if (!work) return nullptr;
    for (auto& picture : work->pictures) {
        if (picture.taken || picture.path != path) continue;
        work->wait();
        picture.taken = true;
        if (picture.stamp != stamp) return nullptr;
        if (picture.failure) std::rethrow_exception(picture.failure);
        return picture.image;
    }
    return nullptr;
}

}  // namespace

void Image::decode_ahead(std::vector<std::string> paths) {
    auto work = std::make_unique<Ahead>();
    for (auto& path : paths) work->pictures.push_back({std::move(path), std::nullopt, nullptr, nullptr, false});
    work->decode = &Image::decode_file;
    work->thread =
        CreateThread(nullptr, 256 * 1024, decode_ahead_thread, work.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    // Without a thread each picture is decoded where it is loaded.
    ahead() = work->thread ? std::move(work) : nullptr;
}

std::shared_ptr<Image> Image::load_file(const std::string& path) {
    const std::wstring wide = widen(path);
    const std::optional<FileStamp> stamp = stamp_of(wide);
    if (stamp) {
        if (auto it = decodes().find(wide); it != decodes().end() && it->second.stamp == *stamp)
            if (auto image = it->second.image.lock()) return image;
    }
    auto image = take_decoded_ahead(path, stamp);
    if (!image) image = decode_file(path);
    if (stamp) decodes()[wide] = Decodes{*stamp, image};
    return image;
}

std::shared_ptr<Image> Image::decode_file(const std::string& path) {
    auto factory = wic_factory();
    ComPtr<IWICBitmapDecoder> decoder;
    HRESULT hr = factory->CreateDecoderFromFilename(widen(path).c_str(), nullptr, GENERIC_READ,
                                                    WICDecodeMetadataCacheOnDemand, &decoder);
    Decoded picture;
    if (SUCCEEDED(hr)) hr = decode_first_frame(factory.Get(), decoder.Get(), picture);
    if (FAILED(hr)) throw Error("画像ファイルを読み込めません: " + path + "\n" + decode_failure_text(hr));
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<Image>(
        new Image(static_cast<int>(picture.width), static_cast<int>(picture.height), std::move(picture.pixels)));
}

std::shared_ptr<Image> Image::load_memory(const std::vector<unsigned char>& bytes) {
    auto factory = wic_factory();
    ComPtr<IWICStream> stream;
    HRESULT hr = factory->CreateStream(&stream);
    // The stream reads the caller's bytes in place, without a copy. That suffices because the
    // pixels are copied out before this function returns.
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    ComPtr<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnLoad, &decoder);
    Decoded picture;
    if (SUCCEEDED(hr)) hr = decode_first_frame(factory.Get(), decoder.Get(), picture);
    if (FAILED(hr)) throw Error("画像を読み込めません。\n" + decode_failure_text(hr));
    return std::shared_ptr<Image>(
        new Image(static_cast<int>(picture.width), static_cast<int>(picture.height), std::move(picture.pixels)));
}

// The handle stays owned by bitmaps_, so callers must not delete it; it can be null.
HBITMAP Image::bitmap_for(int dpi) const {
    if (auto it = bitmaps_.find(dpi); it != bitmaps_.end()) return it->second.get();
    int w = scale(width_, dpi), h = scale(height_, dpi);
    HBITMAP bitmap = nullptr;
    // An unchanged size, as at 96 DPI, needs no WIC. Otherwise the straight-alpha pixels are
    // resampled first, 16 wide to 24 at 144 DPI, and make_dib premultiplies the result.
    if (w == width_ && h == height_) {
        bitmap = make_dib(w, h, bgra_.data(), true);
    } else {
        auto factory = wic_factory();
        ComPtr<IWICBitmap> source;
        HRESULT hr = factory->CreateBitmapFromMemory(
            static_cast<UINT>(width_), static_cast<UINT>(height_), GUID_WICPixelFormat32bppBGRA,
            static_cast<UINT>(width_ * 4), static_cast<UINT>(bgra_.size()), const_cast<BYTE*>(bgra_.data()), &source);
        std::vector<unsigned char> scaled;
        if (SUCCEEDED(hr))
            scaled = to_bgra(factory.Get(), source.Get(), static_cast<UINT>(w), static_cast<UINT>(h), hr);
        if (SUCCEEDED(hr)) bitmap = make_dib(w, h, scaled.data(), true);
    }
    bitmaps_.emplace(dpi, UniqueBitmap(bitmap));
    return bitmap;
}

void Image::draw_on(HDC dc, int x, int y, int dpi, COLORREF background) const {
    const int w = scale(width_, dpi), h = scale(height_, dpi);
    auto it = blended_.find({dpi, background});
    if (it == blended_.end()) {
        HBITMAP picture = bitmap_for(dpi);
        if (!picture) return;
        UniqueBitmap blended(CreateCompatibleBitmap(dc, w, h));
        UniqueDc target(CreateCompatibleDC(dc));
        UniqueDc source(CreateCompatibleDC(dc));
        // Nothing is stored in blended_ here, so the next paint tries again.
        if (!blended || !target || !source) return;
        {
            // The inner block limits both selections, since GDI allows a bitmap in one DC at a
            // time and the blended one is selected again below.
            SelectedObject into(target.get(), blended.get());
            SelectedObject from(source.get(), picture);
            RECT all{0, 0, w, h};
            FillRect(target.get(), &all, brush_for(background));
            // Constant alpha 255 leaves the per-pixel alpha alone in force. AC_SRC_ALPHA expects
            // premultiplied colours, as bitmap_for makes them.
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(target.get(), 0, 0, w, h, source.get(), 0, 0, w, h, blend);
        }
        it = blended_.emplace(std::make_pair(dpi, background), std::move(blended)).first;
    }
    UniqueDc source(CreateCompatibleDC(dc));
    if (!source) return;
    SelectedObject selected(source.get(), it->second.get());
    BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCCOPY);
}

// The picture is stretched to a square whatever its proportions: 32 by 16 at size 16 is squeezed
// to half its width. Failed conversions and bitmaps give null, but a failing wic_factory throws.
HICON Image::make_icon(int size) const {
    auto factory = wic_factory();
    ComPtr<IWICBitmap> source;
    HRESULT hr = factory->CreateBitmapFromMemory(
        static_cast<UINT>(width_), static_cast<UINT>(height_), GUID_WICPixelFormat32bppBGRA,
        static_cast<UINT>(width_ * 4), static_cast<UINT>(bgra_.size()), const_cast<BYTE*>(bgra_.data()), &source);
    std::vector<unsigned char> scaled;
    if (SUCCEEDED(hr))
        scaled = to_bgra(factory.Get(), source.Get(), static_cast<UINT>(size), static_cast<UINT>(size), hr);
    if (FAILED(hr)) return nullptr;
    // Icons take straight alpha, so the colours are not premultiplied here.
    UniqueBitmap color(make_dib(size, size, scaled.data(), false));
    // The mask stands where the alpha channel is not used: set bits are the
    // transparent pixels. Rows of a monochrome bitmap are WORD-aligned.
    size_t stride = ((static_cast<size_t>(size) + 15) / 16) * 2;
    // Zero bits mean opaque. At size 20 a row takes 4 bytes, and a transparent pixel at x = 10
    // sets 0x20 in byte 1 of its row.
    std::vector<unsigned char> mask(stride * static_cast<size_t>(size), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (scaled[(static_cast<size_t>(y) * size + x) * 4 + 3] == 0)
                mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    UniqueBitmap mask_bitmap(CreateBitmap(size, size, 1, 1, mask.data()));
    if (!color || !mask_bitmap) return nullptr;
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color.get();
    info.hbmMask = mask_bitmap.get();
    // The system copies both bitmaps into the icon, so they may be released on return.
    return CreateIconIndirect(&info);
}

}  // namespace qm

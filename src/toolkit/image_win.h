#pragma once
// PNG and GIF pictures decoded through WIC, drawn scaled to the window's DPI.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/handles_win.h"

namespace qm {

class Image {
public:
    // Throws qm::Error naming the file when it cannot be loaded. A file that
    // is decoded already, unchanged since, gives the same picture again.
    static std::shared_ptr<Image> load_file(const std::string& path);
    static std::shared_ptr<Image> load_memory(const std::vector<unsigned char>& bytes);
    // Starts decoding the files on a thread of its own, while the caller
    // goes on (building a window): load_file of one of them then takes that
    // picture, or throws that failure, instead of decoding the file itself.
    static void decode_ahead(std::vector<std::string> paths);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Size at 96 DPI: the picture's own pixels.
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws the picture at (x, y), scaled from 96 DPI to `dpi`, where what
    // lies below is one colour: the picture blended on that colour once, then
    // copied on every paint.
    void draw_on(HDC dc, int x, int y, int dpi, COLORREF background) const;
    // An icon of the given size in pixels; the caller destroys it.
    HICON make_icon(int size) const;

private:
    Image(int width, int height, std::vector<unsigned char> bgra);
    static std::shared_ptr<Image> decode_file(const std::string& path);
    HBITMAP bitmap_for(int dpi) const;  // premultiplied, cached per DPI

    int width_;
    int height_;
    std::vector<unsigned char> bgra_;  // straight alpha, top-down rows
    mutable std::map<int, UniqueBitmap> bitmaps_;
    mutable std::map<std::pair<int, COLORREF>, UniqueBitmap> blended_;
};

}  // namespace qm

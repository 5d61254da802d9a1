#pragma once
// Frames: a plain child frame, and one with a caption on its border.
#include <windows.h>

#include <string>

#include "toolkit/container_win.h"
#include "toolkit/fonts_win.h"

namespace qm {

// A plain child frame.
class Frame : public Container {
public:
    explicit Frame(Container& parent);
};

// A frame with a caption on its border; children are placed below the caption.
class GroupFrame : public Container {
public:
    struct Args {
        std::string text;
        FontSpec font = kCaptionFont;
    };
    GroupFrame(Container& parent, Args args);
    POINT content_origin() const override;
    SIZE natural_size() const override;

protected:
    void paint(HDC dc, const RECT& client) override;

private:
    int caption_height() const;  // at 96 DPI
};

}  // namespace qm

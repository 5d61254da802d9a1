/*
 * Creates the child windows that hold other widgets: a bare one, and one with an etched border
 * broken by its caption. The caption's height sets where children start and where the border runs;
 * its width sets a least natural width.
 */
#include "toolkit/frames_win.h"

#include <algorithm>

#include "base/handles_win.h"
#include "base/text_win.h"
#include "toolkit/dpi_win.h"

namespace qm {

Frame::Frame(Container& parent) : Container(&parent) {
    create(&parent, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, L"", nullptr);
}

GroupFrame::GroupFrame(Container& parent, Args args) : Container(&parent) {
    font_ = args.font;
    create(&parent, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, widen(args.text), nullptr);
}

// An empty caption is measured as a space, so the height of one line stays reserved.
int GroupFrame::caption_height() const {
    SIZE text = text_extent(this->text().empty() ? " " : this->text());
    return unscale(text.cy, dpi());
}

POINT GroupFrame::content_origin() const { return {4, caption_height() + 2}; }

SIZE GroupFrame::natural_size() const {
    // A size that was asked for is the frame's whole size, border and
    // caption included; otherwise the frame has room for its children, its
    // border and its caption.
    SIZE size = Container::natural_size();
    const SIZE requested = requested_size();
    SIZE caption = text_extent(text());
    // Negative means no width was asked for. A caption 60 wide then needs at least 84.
    if (requested.cx < 0) size.cx = std::max(size.cx + 4, static_cast<LONG>(unscale(caption.cx, dpi()) + 24));
    if (requested.cy < 0) size.cy += 4;
    return size;
}

void GroupFrame::paint(HDC dc, const RECT& client) {
    std::wstring caption = widen(text());
    SelectedObject font(dc, font_for(font_, dpi()));
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    RECT border = client;
    // The top edge runs through the middle of the caption.
    border.top += extent.cy / 2;
    DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
        // Erases the border behind the caption: at 96 DPI a 60 pixel text spans 10 to 70 and the
        // gap 8 to 72.
        RECT text_rect{scale(8), 0, scale(8) + extent.cx + scale(4), extent.cy};
        FillRect(dc, &text_rect, background_brush());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TextOutW(dc, scale(10), 0, caption.c_str(), static_cast<int>(caption.size()));
    }
}

}  // namespace qm

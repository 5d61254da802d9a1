#include "toolkit/button_win.h"

#include <algorithm>

#include "base/handles_win.h"
#include "base/text_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/menu_win.h"

namespace qm {

Button::Button(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    font_ = args_.font;
    // An access letter is marked in the window's text, as a dialog's are.
    create_control(L"BUTTON",
                   args_.access_letter ? narrow(Menu::item_text(args_.text, "")) : args_.text,
                   WS_TABSTOP | BS_OWNERDRAW);
}

// The size at 96 DPI: text is measured in pixels and scaled back, while image sizes already count
// at 96 DPI. At 192 DPI a text of 100 by 32 pixels counts as 50 by 16; with a 16 by 16 image and
// the gap of 4 that makes 70 by 16, and 84 by 24 with the margins.
SIZE Button::natural_size() const {
    int d = dpi();
    SIZE text = text_extent(args_.text);
    int w = unscale(text.cx, d), h = unscale(text.cy, d);
    if (args_.image) {
        w += args_.image->width() + (args_.text.empty() ? 0 : 4);
        h = std::max(h, args_.image->height());
    }
    return {w + 14, h + 8};
}

void Button::on_command(WORD code) {
    // An owner-drawn button reports a quick second click as a double click:
    // for the user it is one more click.
    if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && args_.on_click) args_.on_click();
}

void Button::click() {
    if (enabled()) SendMessageW(ensure_window(), BM_CLICK, 0, 0);
}

bool Button::on_dialog_key(UINT vk) {
    if (vk != VK_RETURN) return false;
    // A disabled button ignores this, yet the key still counts as handled.
    click();
    return true;
}

void Button::set_default(bool on) {
    default_ = on;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

bool Button::on_draw_item(DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    RECT rect = item->rcItem;
    bool pressed = item->itemState & ODS_SELECTED;
    bool disabled = item->itemState & ODS_DISABLED;
    int d = dpi();
    const COLORREF face = args_.bg.or_else(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &rect, brush_for(face));
    if (default_) {
        // A dialog's default button: a dark frame round the edge.
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&rect, -1, -1);
    }
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    std::wstring text;
    {
        // The window's text is drawn, not args_.text: with an access letter it is the window's
        // text that holds the mark.
        int n = GetWindowTextLengthW(hwnd_);
        text.resize(static_cast<size_t>(n) + 1);
        text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), n + 1)));
    }
    SelectedObject font(dc, font_for(font_, d));
    RECT measure{0, 0, 0, 0};
    // Without an access letter an "&" is drawn as it stands. With one, the mark is never shown as
    // a character, and ODS_NOACCEL hides the underline too. Measuring and drawing share the flag,
    // so that their widths agree.
    UINT prefix = args_.access_letter ? ((item->itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0) : DT_NOPREFIX;
    if (!text.empty()) DrawTextW(dc, text.c_str(), -1, &measure, DT_CALCRECT | prefix);
    int image_w = args_.image ? qm::scale(args_.image->width(), d) : 0;
    int image_h = args_.image ? qm::scale(args_.image->height(), d) : 0;
    int gap = args_.image && !text.empty() ? qm::scale(4, d) : 0;
    int content_w = image_w + gap + measure.right;
    int shift = pressed ? 1 : 0;
    // Centres image, gap and text as one block: 16 + 4 + 40 in a width of 100 starts at 20, or at
    // 21 while pressed.
    int x = rect.left + (rect.right - rect.left - content_w) / 2 + shift;
    int mid = (rect.top + rect.bottom) / 2 + shift;
    if (args_.image) args_.image->draw_on(dc, x, mid - image_h / 2, d, face);
    if (!text.empty()) {
        RECT text_rect{x + image_w + gap, mid - measure.bottom / 2, x + content_w + 1, mid + measure.bottom};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : args_.fg.or_else(GetSysColor(COLOR_BTNTEXT)));
        DrawTextW(dc, text.c_str(), -1, &text_rect, DT_LEFT | prefix);
    }
    if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT)) {
        RECT focus = rect;
        InflateRect(&focus, -qm::scale(3, d), -qm::scale(3, d));
        DrawFocusRect(dc, &focus);
    }
    return true;
}

}  // namespace qm

#include "toolkit/label_win.h"

#include <algorithm>

#include "base/handles_win.h"
#include "base/text_win.h"
#include "toolkit/dpi_win.h"

namespace qm {

namespace {
constexpr wchar_t kLabelClass[] = L"QmLabel";
}

Label::Label(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    font_ = args_.font;
    create_own_control(kLabelClass, args_.text, WS_CHILD);
}

LRESULT Label::control_proc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PaintDc dc(hwnd_);
        if (dc) paint(dc.get());
        return 0;
    }
    case WM_SETTEXT: {
        LRESULT result = default_proc(msg, wp, lp);
        InvalidateRect(hwnd_, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE:
        // A disabled label draws its text grey: the state shows at once.
        InvalidateRect(hwnd_, nullptr, TRUE);
        return default_proc(msg, wp, lp);
    default: return default_proc(msg, wp, lp);
    }
}

void Label::paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    COLORREF bg = args_.bg ? *args_.bg.value : (parent_ ? parent_->background_color() : GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &client, brush_for(bg));
    int d = dpi();
    int x = qm::scale(1, d);
    if (args_.image) {
        int h = qm::scale(args_.image->height(), d);
        args_.image->draw_on(dc, x, (client.bottom - h) / 2, d, bg);
        x += qm::scale(args_.image->width(), d);
    }
    std::wstring text = widen(this->text());
    if (text.empty()) return;
    SelectedObject font(dc, font_for(font_, d));
    RECT measure{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_NOPREFIX);
    RECT rect{x, (client.bottom - measure.bottom) / 2, client.right, client.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc,
                 IsWindowEnabled(hwnd_) ? args_.fg.or_else(GetSysColor(COLOR_BTNTEXT)) : GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), -1, &rect, DT_LEFT | DT_NOPREFIX);
}

std::string field_name_of(const std::string& caption) {
    std::string name = caption;
    const std::string bullet = "\u25CF\u3000";
    if (name.rfind(bullet, 0) == 0) name.erase(0, bullet.size());
    if (!name.empty() && name.back() == ':') name.pop_back();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

SIZE Label::natural_size() const {
    int d = dpi();
    SIZE text = this->text().empty() ? SIZE{0, 0} : text_extent(this->text());
    int w = unscale(text.cx, d), h = unscale(text.cy, d);
    if (args_.image) {
        w += args_.image->width();
        h = std::max(h, args_.image->height());
    }
    return {w + 2, h + 2};
}

}  // namespace qm

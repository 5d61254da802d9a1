#include "toolkit/spin_box_win.h"

#include <algorithm>

#include "toolkit/char_button_win.h"
#include "toolkit/dpi_win.h"

namespace qm {

namespace {
constexpr int kUpDownWidth = 17;  // at 96 DPI

bool parse_int(const std::string& text, int& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t start = i;
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 1000000000) v = v * 10 + (text[i++] - '0');
    if (i == start) return false;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return false;
    value = static_cast<int>(negative ? -v : v);
    return true;
}
}  // namespace

SpinBox::SpinBox(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    font_ = args_.font;
    create_control(L"EDIT", args_.text, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
}

SIZE SpinBox::window_size(SIZE layout) const {
    // The arrows take the right end of the layout's rectangle.
    return {std::max(0L, layout.cx - scale(kUpDownWidth)), layout.cy};
}

void SpinBox::window_made() {
    // The arrows are shown with the field, beside it, made where they stand
    // when the field has its place already.
    RECT field{};
    GetWindowRect(hwnd_, &field);
    MapWindowPoints(nullptr, parent_->window(), reinterpret_cast<POINT*>(&field), 2);
    const bool placed = field.right > field.left;
    const DWORD visible = (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) ? WS_VISIBLE : 0;
    updown_ = CreateWindowExW(
        0, UPDOWN_CLASSW, L"", WS_CHILD | UDS_ARROWKEYS | UDS_NOTHOUSANDS | (placed ? visible : 0),
        placed ? field.right : 0, placed ? field.top : 0, placed ? scale(kUpDownWidth) : 0,
        placed ? field.bottom - field.top : 0, parent_->window(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!updown_ || !IsWindow(updown_)) {
        updown_ = nullptr;
        check_window(nullptr, UPDOWN_CLASSW);
    }
    bind_companion(updown_);
    // The arrows always have room to move; every step is computed here.
    SendMessageW(updown_, UDM_SETRANGE32, 0, 2);
    SendMessageW(updown_, UDM_SETPOS32, 0, 1);
    if (placed) {
        set_buddy();
        // Taking the buddy gives the arrows the system's width again.
        place_updown();
    }
}

void SpinBox::set_buddy() {
    // Set once the field stands where it stays: the arrows' hold on their
    // buddy costs a look-up on each of the buddy's moves.
    if (has_buddy_ || !updown_) return;
    has_buddy_ = true;
    SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd_), 0);
}

SpinBox::~SpinBox() {
    // The arrows go with their parent window; a handle that no longer names
    // them is left alone.
    if (updown_ && from(updown_) == this) DestroyWindow(updown_);
}

SIZE SpinBox::natural_size() const {
    int d = dpi();
    SIZE line = text_extent("");
    const int text_width =
        args_.width_chars > 0 ? char_width(font_, args_.width_chars, d) : unscale(average_char_width() * 20, d);
    return {text_width + 6 + kUpDownWidth, unscale(line.cy, d) + 6};
}

LRESULT SpinBox::control_proc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_NOSIZE)) pos->cx = std::max(0, pos->cx - scale(kUpDownWidth));
    } else if (msg == WM_WINDOWPOSCHANGED) {
        LRESULT result = default_proc(msg, wp, lp);
        place_updown();
        return result;
    } else if (msg == WM_ENABLE && updown_ && from(updown_) == this) {
        // The arrows are a window of their own: they follow the field, so
        // that a disabled spin box cannot be stepped either.
        EnableWindow(updown_, wp ? TRUE : FALSE);
    }
    return default_proc(msg, wp, lp);
}

void SpinBox::place_updown() {
    if (!updown_ || !hwnd_ || !parent_ || from(updown_) != this) return;
    RECT rect;
    GetWindowRect(hwnd_, &rect);
    MapWindowPoints(nullptr, parent_->window(), reinterpret_cast<POINT*>(&rect), 2);
    // The field's own state, not whether its parent is seen yet: a page is
    // built hidden, or without drawing, and shown afterwards.
    const bool shown = GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE;
    RECT now{};
    GetWindowRect(updown_, &now);
    MapWindowPoints(nullptr, parent_->window(), reinterpret_cast<POINT*>(&now), 2);
    const RECT wanted{rect.right, rect.top, rect.right + scale(kUpDownWidth), rect.bottom};
    const bool arrows_shown = GetWindowLongW(updown_, GWL_STYLE) & WS_VISIBLE;
    if (EqualRect(&now, &wanted) && shown == arrows_shown && GetWindow(hwnd_, GW_HWNDNEXT) == updown_) {
        if (rect.right > rect.left) set_buddy();
        return;
    }
    SetWindowPos(updown_, hwnd_, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top,
                 SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    if (rect.right > rect.left) set_buddy();
}

void SpinBox::apply_dpi() {
    Widget::apply_dpi();
    place_updown();
}

LRESULT SpinBox::on_notify(NMHDR* header) {
    if (header->code == UDN_DELTAPOS) {
        auto* change = reinterpret_cast<NMUPDOWN*>(header);
        step(change->iDelta > 0 ? 1 : -1);
        return TRUE;  // the control's own position stays
    }
    return 0;
}

void SpinBox::step(int direction) {
    int value = 0;
    if (!parse_int(text(), value)) {
        value = args_.from;
    } else {
        value += direction;
        if (value > args_.to) value = args_.wrap ? args_.from : args_.to;
        if (value < args_.from) value = args_.wrap ? args_.to : args_.from;
    }
    set_text(std::to_string(value));
}

}  // namespace qm

#include "toolkit/toggle_buttons_win.h"

#include <algorithm>
#include <vector>

#include "toolkit/dpi_win.h"

namespace qm {

namespace {
constexpr int kBoxAndGap = 16;     // at 96 DPI
constexpr int kRoomAfterText = 4;  // at 96 DPI
}  // namespace

// ---------------------------------------------------------------- ToggleButton

ToggleButton::ToggleButton(Container& parent, const std::string& text, const FontSpec& font, Color bg, DWORD style)
    : Widget(&parent), text_(text), bg_(bg) {
    font_ = font;
    create_control(L"BUTTON", text, WS_TABSTOP | style);
}

SIZE ToggleButton::natural_size() const {
    // The circle or box and the gap after it, then the text and some room.
    const SIZE text = text_extent(text_);
    const int d = dpi();
    return {unscale(text.cx, d) + kBoxAndGap + kRoomAfterText, std::max(unscale(text.cy, d), 13) + 4};
}

SIZE ToggleButton::covered_size(SIZE placed) const {
    // The circle or box and the text, without the room left after it.
    return {std::min(placed.cx, measured_size().cx - kRoomAfterText), placed.cy};
}

HBRUSH ToggleButton::on_ctl_color(HDC dc) {
    if (!bg_) return parent_background(dc);
    SetBkColor(dc, *bg_.value);
    return brush_for(*bg_.value);
}

bool ToggleButton::checked() const { return SendMessageW(ensure_window(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void ToggleButton::set_checked(bool on) {
    if (hwnd_) SendMessageW(hwnd_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---------------------------------------------------------------- RadioButton

RadioButton::RadioButton(Container& parent, Args args)
    : ToggleButton(parent, args.text, args.font, args.bg, BS_RADIOBUTTON), args_(std::move(args)) {
    if (args_.variable) listener_ = args_.variable->listen([this] { sync(); });
}

RadioButton::~RadioButton() {
    if (args_.variable) args_.variable->forget(listener_);
}

void RadioButton::sync() {
    if (args_.variable) set_checked(args_.variable->get() == args_.value);
}

void RadioButton::on_command(WORD code) {
    if (code != BN_CLICKED) return;
    if (args_.variable) args_.variable->set(args_.value);
    if (args_.on_select) args_.on_select();
}

void RadioButton::select() {
    if (enabled()) SendMessageW(ensure_window(), BM_CLICK, 0, 0);
}

LRESULT RadioButton::control_proc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETDLGCODE) return default_proc(msg, wp, lp) | DLGC_WANTARROWS;
    if (msg == WM_KEYDOWN && (wp == VK_LEFT || wp == VK_UP || wp == VK_RIGHT || wp == VK_DOWN)) {
        select_neighbour(wp == VK_LEFT || wp == VK_UP ? -1 : 1);
        return 0;
    }
    return ToggleButton::control_proc(msg, wp, lp);
}

void RadioButton::select_neighbour(int direction) {
    if (!parent_ || !args_.variable) return;
    std::vector<RadioButton*> group;
    for (const auto& child : parent_->children()) {
        auto* radio = dynamic_cast<RadioButton*>(child.get());
        if (radio && radio->args_.variable == args_.variable && (radio == this || radio->enabled()))
            group.push_back(radio);
    }
    const auto at = std::find(group.begin(), group.end(), this);
    if (at == group.end() || group.size() < 2) return;
    const auto n = static_cast<int>(group.size());
    RadioButton* next = group[static_cast<size_t>((static_cast<int>(at - group.begin()) + direction + n) % n)];
    next->focus();
    next->select();
}

// ---------------------------------------------------------------- CheckButton

CheckButton::CheckButton(Container& parent, Args args)
    : ToggleButton(parent, args.text, args.font, args.bg, BS_AUTOCHECKBOX), args_(std::move(args)) {
    if (args_.variable) listener_ = args_.variable->listen([this] { sync(); });
}

CheckButton::~CheckButton() {
    if (args_.variable) args_.variable->forget(listener_);
}

void CheckButton::sync() {
    if (args_.variable) set_checked(args_.variable->get());
}

void CheckButton::on_command(WORD code) {
    if (code == BN_CLICKED && args_.variable) args_.variable->set(checked());
}

}  // namespace qm

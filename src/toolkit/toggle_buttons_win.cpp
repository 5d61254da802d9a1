#include "toolkit/toggle_buttons_win.h"

#include <algorithm>

#include "toolkit/dpi_win.h"

namespace qm {

// ---------------------------------------------------------------- ToggleButton

ToggleButton::ToggleButton(Container& parent, const std::string& text, const FontSpec& font, Color bg, DWORD style)
    : Widget(&parent), text_(text), bg_(bg) {
    font_ = font;
    create_control(L"BUTTON", text, WS_TABSTOP | style);
}

SIZE ToggleButton::natural_size() const {
    // The circle or box, then the text.
    const SIZE text = text_extent(text_);
    const int d = dpi();
    return {unscale(text.cx, d) + 20, std::max(unscale(text.cy, d), 13) + 4};
}

HBRUSH ToggleButton::on_ctl_color(HDC dc) {
    if (!bg_) return Widget::on_ctl_color(dc);
    SetBkColor(dc, *bg_.value);
    return brush_for(*bg_.value);
}

bool ToggleButton::checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void ToggleButton::set_checked(bool on) {
    if (hwnd_) SendMessageW(hwnd_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---------------------------------------------------------------- RadioButton

RadioButton::RadioButton(Container& parent, Args args)
    : ToggleButton(parent, args.text, args.font, args.bg, BS_RADIOBUTTON), args_(std::move(args)) {
    if (args_.variable) listener_ = args_.variable->listen([this] { sync(); });
    sync();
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
    if (enabled()) SendMessageW(hwnd_, BM_CLICK, 0, 0);
}

// ---------------------------------------------------------------- CheckButton

CheckButton::CheckButton(Container& parent, Args args)
    : ToggleButton(parent, args.text, args.font, args.bg, BS_AUTOCHECKBOX), args_(std::move(args)) {
    if (args_.variable) listener_ = args_.variable->listen([this] { sync(); });
    sync();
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

#include "toolkit/char_button_win.h"

#include "base/handles_win.h"
#include "toolkit/dpi_win.h"

namespace qm {

int char_width(const FontSpec& font, int chars, int dpi) {
    const HDC dc = measuring_dc();
    SelectedObject selected(dc, font_for(font, dpi));
    SIZE zero{0, 0};
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    return unscale(zero.cx * chars, dpi);
}

CharButton::CharButton(Container& parent, Args args)
    : Button(parent, args.button),
      width_chars_(args.width_chars),
      char_font_(args.button.font),
      on_press_(std::move(args.on_press)) {}

SIZE CharButton::natural_size() const {
    SIZE size = Button::natural_size();
    if (width_chars_ > 0) size.cx = char_width(char_font_, width_chars_, dpi()) + 8;
    return size;
}

void CharButton::press() {
    if (!ensure_window() || !enabled()) return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom / 2));
    if (hwnd_) SendMessageW(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
}

bool CharButton::on_dialog_key(UINT vk) {
    if (!on_press_ || (vk != VK_SPACE && vk != VK_RETURN)) return Button::on_dialog_key(vk);
    if (enabled()) {
        auto action = on_press_;  // the action may destroy this button's window
        action();
    }
    return true;
}

LRESULT CharButton::control_proc(UINT msg, WPARAM wp, LPARAM lp) {
    // A second press soon after the first is a press like any other, not a
    // double click that the button would not count as a click.
    if (msg == WM_LBUTTONDBLCLK) msg = WM_LBUTTONDOWN;
    if (msg == WM_LBUTTONDOWN && on_press_) {
        auto action = on_press_;  // the action may destroy this button's window
        action();
        if (!hwnd_) return 0;
    }
    return Button::control_proc(msg, wp, lp);
}

}  // namespace qm

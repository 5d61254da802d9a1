#include "toolkit/combo_box_win.h"

#include "base/text_win.h"
#include "toolkit/dpi_win.h"

namespace qm {

namespace {
constexpr int kDropDownHeight = 220;  // the list below the field, at 96 DPI
}

ComboBox::ComboBox(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    font_ = args_.font;
    create_control(L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
}

void ComboBox::window_made() {
    for (const auto& value : args_.values)
        SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(value).c_str()));
    set_current(args_.current);
}

SIZE ComboBox::window_size(SIZE layout) const {
    // The window's height includes the list it drops down.
    return {layout.cx, layout.cy + scale(kDropDownHeight)};
}

SIZE ComboBox::natural_size() const {
    int d = dpi();
    SIZE line = text_extent("");
    return {unscale(average_char_width() * 20, d) + 24, unscale(line.cy, d) + 8};
}

LRESULT ComboBox::control_proc(UINT msg, WPARAM wp, LPARAM lp) {
    // The window's height includes the list it drops down; the control's
    // own move to the height of its field, while it handles its new size,
    // is left as it is.
    if (msg == WM_WINDOWPOSCHANGING && !resizing_itself_) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_NOSIZE)) pos->cy += scale(kDropDownHeight);
    }
    if (msg == WM_SIZE) {
        resizing_itself_ = true;
        LRESULT result = default_proc(msg, wp, lp);
        resizing_itself_ = false;
        return result;
    }
    return default_proc(msg, wp, lp);
}

void ComboBox::on_command(WORD code) {
    if (code == CBN_SELCHANGE && args_.on_select) args_.on_select();
}

int ComboBox::current() const { return static_cast<int>(SendMessageW(ensure_window(), CB_GETCURSEL, 0, 0)); }

void ComboBox::set_current(int index) { SendMessageW(ensure_window(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

std::string ComboBox::value() const {
    int index = current();
    return index >= 0 && static_cast<size_t>(index) < args_.values.size() ? args_.values[static_cast<size_t>(index)]
                                                                          : std::string();
}

}  // namespace qm

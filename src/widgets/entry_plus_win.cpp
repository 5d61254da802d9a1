#include "widgets/entry_plus_win.h"

#include <windowsx.h>

namespace qm {

EntryPlus::EntryPlus(Container& parent, Entry::Args args) : Entry(parent, std::move(args)) { install_context_menu(*this); }

void install_context_menu(EntryPlus& w) {
    auto menu = std::make_unique<Menu>(Menu::Kind::popup);
    menu->add_command(
        "切り取り(X)", [&w] { w.edit_with_focus(WM_CUT); }, "Ctrl+X");
    menu->add_command(
        "コピー(C)", [&w] { w.edit_with_focus(WM_COPY); }, "Ctrl+C");
    menu->add_command(
        "貼り付け(V)", [&w] { w.edit_with_focus(WM_PASTE); }, "Ctrl+V");
    menu->add_separator();
    menu->add_command(
        "全て選択(A)", [&w] { w.event_select_all(); }, "Ctrl+A");
    w.menu_ = std::move(menu);
}

void EntryPlus::edit_with_focus(UINT message) {
    if (!hwnd_) return;
    SetFocus(hwnd_);
    SendMessageW(hwnd_, message, 0, 0);
}

void EntryPlus::event_select_all() {
    if (hwnd_) SendMessageW(hwnd_, EM_SETSEL, 0, -1);
}

void EntryPlus::show_menu(POINT screen) {
    if (!hwnd_ || !menu_) return;
    // The top-level window owns the menu: it is the foreground window while
    // the menu is open, and the entry's focus and selection stay as they are.
    menu_->popup(GetAncestor(hwnd_, GA_ROOT), screen.x, screen.y);
}

POINT EntryPlus::caret_point() const {
    POINT at{0, 0};
    if (!hwnd_) return at;
    if (GetFocus() == hwnd_) {
        GetCaretPos(&at);
    } else {
        // The insertion point is at the end of the selection; past the last
        // character the edit control gives no position: the last one's then.
        DWORD start = 0, end = 0;
        SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        LRESULT pos = SendMessageW(hwnd_, EM_POSFROMCHAR, end, 0);
        if (pos == -1 && end > 0) pos = SendMessageW(hwnd_, EM_POSFROMCHAR, end - 1, 0);
        if (pos != -1) at = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    }
    at.y += text_extent("").cy;
    ClientToScreen(hwnd_, &at);
    return at;
}

LRESULT EntryPlus::control_proc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
        if (wp != VK_APPS) break;
        show_menu(caret_point());
        return 0;
    case WM_KEYUP:
        if (wp == VK_APPS) return 0;  // the system would open its own menu on the release
        break;
    case WM_SYSKEYDOWN:
        if (wp != VK_F10 || GetKeyState(VK_SHIFT) >= 0) break;
        show_menu(caret_point());
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:  // a quick second press is a press like the first
        // The edit control does not see the right button: it would move
        // neither focus nor selection, but would open its own menu.
        right_pressed_ = true;
        SetCapture(hwnd_);  // the release may come anywhere
        return 0;
    case WM_RBUTTONUP: {
        if (!right_pressed_) return 0;
        right_pressed_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
        POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(hwnd_, &at);
        show_menu(at);
        return 0;
    }
    case WM_CAPTURECHANGED: right_pressed_ = false; break;
    case WM_CONTEXTMENU:
        // The system's own menu of the edit control is not offered.
        return 0;
    default: break;
    }
    return Entry::control_proc(msg, wp, lp);
}

FieldSetter setter_of(Entry& field) {
    return [&field](const std::string& path) { field.set_text(path); };
}

Widget* refuse_field_texts(MessageBoxes& boxes, std::initializer_list<NamedField> fields) {
    for (const NamedField& f : fields) {
        if (!f.field || !f.field->text_holds_unpaired_surrogate()) continue;
        boxes.show_warning(std::string("「") + f.name + "」に使用できない文字が含まれています。\n入力し直してください。");
        return f.field;
    }
    return nullptr;
}

}  // namespace qm

#include "toolkit/top_level_win.h"

#include <utility>

#include "base/text_win.h"
#include "toolkit/dpi_win.h"

namespace qm {

namespace {
HWND& main_window() {
    static HWND window = nullptr;
    return window;
}

// The outer size of a window whose client area (below a one-line menu bar,
// when it has one) is width x height pixels at `dpi`.
SIZE outer_size(int width, int height, DWORD style, DWORD ex_style, bool menu, int dpi) {
    using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    // Looked up at run time: older Windows has only the system DPI's.
    static const auto adjust_for_dpi = reinterpret_cast<AdjustForDpiFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT rect{0, 0, width, height};
    if (adjust_for_dpi)
        adjust_for_dpi(&rect, style, menu, ex_style, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&rect, style, menu, ex_style);
    return {rect.right - rect.left, rect.bottom - rect.top};
}
}  // namespace

HWND dialog_owner() {
    if (HWND active = GetActiveWindow()) return active;
    HWND main = main_window();
    return main && IsWindow(main) ? main : nullptr;
}

TopLevel::TopLevel(Args args) : Container(nullptr) {
    quit_on_destroy_ = args.quit_on_destroy;
    DWORD style = WS_CLIPCHILDREN |
                  (args.resizable ? WS_OVERLAPPEDWINDOW : (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    DWORD ex_style = args.topmost ? WS_EX_TOPMOST : 0;
    // Made at its size, with its menu bar: measured afterwards, and fitted
    // again only where the guess was wrong (a menu bar on two lines, another DPI).
    SIZE size{CW_USEDEFAULT, CW_USEDEFAULT};
    const bool sized = args.width > 0 && args.height > 0;
    if (sized) {
        const int dpi = system_dpi();
        size = outer_size(qm::scale(args.width, dpi), qm::scale(args.height, dpi), style,
                          ex_style | WS_EX_CONTROLPARENT, args.menu != nullptr, dpi);
    }
    create(nullptr, style, ex_style, widen(args.title), args.owner, args.menu, size);
    if (quit_on_destroy_) main_window() = hwnd_;
    if (sized) set_client_size(args.width, args.height);
}

TopLevel::~TopLevel() {
    if (hwnd_) {
        SetMenu(hwnd_, nullptr);
        if (main_window() == hwnd_) main_window() = nullptr;
    }
    clear();
    if (hwnd_) {
        HWND hwnd = hwnd_;
        Widget::detach();
        DestroyWindow(hwnd);
    }
}

void TopLevel::set_client_size(int width, int height) {
    client_width_ = width;
    client_height_ = height;
    if (!hwnd_) return;
    // Adjust by what the frame and the menu bar take, measured on the window
    // itself: the menu bar may wrap onto two lines.
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT window, client;
        GetWindowRect(hwnd_, &window);
        GetClientRect(hwnd_, &client);
        int dw = scale(width) - client.right, dh = scale(height) - client.bottom;
        if (!dw && !dh) break;
        SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left + dw, window.bottom - window.top + dh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

SIZE TopLevel::client_size() const {
    RECT client{0, 0, 0, 0};
    if (hwnd_) GetClientRect(hwnd_, &client);
    return {client.right, client.bottom};
}

void TopLevel::set_icons(HICON big, HICON small_icon) {
    // The window lets go of the old icons before they are destroyed.
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
    big_icon_.reset(big);
    small_icon_.reset(small_icon);
}

void TopLevel::show_window() {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
}

void TopLevel::move_to(int x, int y) {
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TopLevel::destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT TopLevel::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
        if (on_close)
            on_close();
        else
            destroy();
        return 0;
    case WM_DESTROY:
        // The menu bar belongs to its Menu object, not to the window.
        SetMenu(hwnd_, nullptr);
        if (main_window() == hwnd_) main_window() = nullptr;
        if (on_destroy) on_destroy();
        if (quit_on_destroy_) PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus)) focus_to_restore_ = focus;
            return 0;
        }
        if (const HWND restore = std::exchange(focus_to_restore_, nullptr);
            restore && IsWindow(restore) && IsChild(hwnd_, restore) && IsWindowVisible(restore) &&
            IsWindowEnabled(restore)) {
            SetFocus(restore);
            return 0;
        }
        return Container::handle(msg, wp, lp);
    case WM_MOVE:
        if (on_configure) on_configure();
        return 0;
    case WM_SIZE:
        layout();
        if (on_configure) on_configure();
        return 0;
    case WM_DPICHANGED: {
        auto* suggested = reinterpret_cast<RECT*>(lp);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        apply_dpi();
        if (client_width_ > 0) set_client_size(client_width_, client_height_);
        return 0;
    }
    default: return Container::handle(msg, wp, lp);
    }
}

}  // namespace qm

#include "toolkit/widget_win.h"

#include <exception>
#include <map>
#include <unordered_map>

#include "base/error.h"
#include "base/handles_win.h"
#include "base/text_win.h"
#include "base/win_error_win.h"
#include "toolkit/accessible_win.h"
#include "toolkit/command_ids_win.h"
#include "toolkit/container_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/window_class_win.h"

namespace qm {

namespace {

// Every window the toolkit runs, from its creation to WM_NCDESTROY: the
// widget it belongs to (null once the widget has let it go) and the
// procedure of its class for a standard control (null for the project's own
// classes, which end in DefWindowProc).
struct Binding {
    Widget* widget;
    WNDPROC original;
};

std::unordered_map<HWND, Binding>& bindings() {
    static std::unordered_map<HWND, Binding> table;
    return table;
}

LRESULT call_original(const Binding& binding, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return binding.original ? CallWindowProcW(binding.original, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

// Runs one message's handling; a failure is reported instead of unwinding
// through the system's code.
template <class Handler>
LRESULT guarded(Handler&& handler) {
    try {
        return handler();
    } catch (const std::exception& failure) {
        report_failure(failure.what());
    } catch (...) {
        report_failure("unknown failure");
    }
    return 0;
}

}  // namespace

void clip_siblings(HWND hwnd) {
    SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_CLIPSIBLINGS);
}

void check_window(HWND hwnd, const wchar_t* cls) {
    // The creation's own error code, before IsWindow sets another.
    const DWORD code = hwnd ? 0 : GetLastError();
    // A failed creation may also come back as a handle that names no window.
    if (hwnd && IsWindow(hwnd)) return;
    const std::string what = "ウィンドウ (" + narrow(cls) + ") を作成できません";
    if (code) throw_win32(code, what.c_str());
    throw Error(what + "。");
}

namespace {}  // namespace

HBRUSH brush_for(COLORREF color) {
    static std::map<COLORREF, HBRUSH> brushes;
    auto it = brushes.find(color);
    if (it != brushes.end()) return it->second;
    HBRUSH brush = CreateSolidBrush(color);
    brushes.emplace(color, brush);
    return brush;
}

// ---------------------------------------------------------------- binding

Widget::~Widget() {
    if (!hwnd_) return;
    HWND hwnd = hwnd_;
    detach();
    DestroyWindow(hwnd);
}

Widget* Widget::from(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = bindings().find(hwnd);
    return it == bindings().end() ? nullptr : it->second.widget;
}

void Widget::bind(HWND hwnd, WNDPROC original) { bindings()[hwnd] = Binding{this, original}; }

LRESULT CALLBACK Widget::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto& table = bindings();
    if (msg == WM_NCCREATE) {
        // A window of the project's own classes: bound from its first message.
        auto* self = static_cast<Widget*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        if (self && table.find(hwnd) == table.end()) {
            self->hwnd_ = hwnd;
            self->bind(hwnd, nullptr);
        }
    }
    auto it = table.find(hwnd);
    if (it == table.end()) return DefWindowProcW(hwnd, msg, wp, lp);
    const Binding binding = it->second;
    Widget* self = binding.widget;
    if (msg == WM_NCDESTROY) {
        LRESULT result = self && self->hwnd_ == hwnd ? guarded([&] { return self->control_proc(msg, wp, lp); })
                                                     : call_original(binding, hwnd, msg, wp, lp);
        table.erase(hwnd);
        if (self && self->hwnd_ == hwnd) self->detach();
        return result;
    }
    // A companion window, or one whose widget has gone: its class handles it.
    if (!self || self->hwnd_ != hwnd) return call_original(binding, hwnd, msg, wp, lp);
    if (msg == WM_SETTEXT || msg == WM_SETFONT) self->forget_measure();
    if (msg == WM_GETOBJECT && !self->accessible_name_.empty()) {
        LRESULT answer = 0;
        if (answer_accessible_object(hwnd, wp, lp, self->accessible_name_, answer)) return answer;
    }
    return guarded([&] { return self->control_proc(msg, wp, lp); });
}

void Widget::create_control(const wchar_t* cls, const std::string& text, DWORD style, DWORD ex_style) {
    id_ = acquire_command_id();
    SetLastError(0);
    HWND hwnd =
        CreateWindowExW(ex_style, cls, widen(text).c_str(), WS_CHILD | (style & ~WS_VISIBLE), 0, 0, 0, 0,
                        parent_ ? parent_->hwnd() : nullptr, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id_)),
                        GetModuleHandleW(nullptr), nullptr);
    if (!hwnd || !IsWindow(hwnd)) {
        release_command_id(id_);
        id_ = 0;
        hwnd_ = nullptr;
        check_window(hwnd, cls);
    }
    hwnd_ = hwnd;
    // Buttons and static texts stand on their parent's background; entries
    // and lists keep the system's.
    stands_on_parent_ = lstrcmpiW(cls, L"BUTTON") == 0 || lstrcmpiW(cls, L"STATIC") == 0;
    auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Widget::window_proc)));
    bind(hwnd, original);
    original_proc_ = original;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), FALSE);
}

void Widget::create_own(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD ex_style, HWND parent) {
    register_window_class(cls, &Widget::window_proc);
    if (style & WS_CHILD) style &= ~WS_VISIBLE;
    SetLastError(0);
    HWND hwnd = CreateWindowExW(ex_style, cls, text.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                (style & WS_CHILD) ? 0 : CW_USEDEFAULT, (style & WS_CHILD) ? 0 : CW_USEDEFAULT, parent,
                                nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd || !IsWindow(hwnd)) {
        if (hwnd_) detach();
        check_window(hwnd, cls);
    }
    hwnd_ = hwnd;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), FALSE);
}

void Widget::bind_companion(HWND hwnd) {
    auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Widget::window_proc)));
    bind(hwnd, original);
}

void Widget::detach() {
    if (!hwnd_) return;
    // The window keeps its entry until WM_NCDESTROY, so that its messages
    // still reach its class; it no longer names this widget.
    for (auto& [window, binding] : bindings())
        if (binding.widget == this) binding.widget = nullptr;
    release_command_id(id_);
    id_ = 0;
    hwnd_ = nullptr;
}

LRESULT Widget::control_proc(UINT msg, WPARAM wp, LPARAM lp) { return default_proc(msg, wp, lp); }

LRESULT Widget::default_proc(UINT msg, WPARAM wp, LPARAM lp) {
    return original_proc_ ? CallWindowProcW(original_proc_, hwnd_, msg, wp, lp) : DefWindowProcW(hwnd_, msg, wp, lp);
}

// ---------------------------------------------------------------- geometry

int Widget::dpi() const { return dpi_of(hwnd_ ? hwnd_ : (parent_ ? parent_->hwnd() : nullptr)); }

int Widget::scale(int px) const { return qm::scale(px, dpi()); }

void Widget::place(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    placed_ = true;
    apply_geometry();
    if (parent_) parent_->request_give_way();
}

void Widget::apply_geometry() {
    if (!hwnd_ || !placed_ || !parent_) return;
    SIZE natural{0, 0};
    if (width_ < 0 || height_ < 0) natural = measured_size();
    int w = width_ >= 0 ? width_ : natural.cx;
    int h = height_ >= 0 ? height_ : natural.cy;
    // Each edge is scaled on its own, so that widgets that meet at 96 DPI
    // meet at every DPI, neither overlapping nor leaving a gap.
    const POINT origin = parent_->content_origin();
    const int d = dpi();
    const int left = origin.x + x_ + given_way_, top = origin.y + y_;
    const int px_left = qm::scale(left, d), px_top = qm::scale(top, d);
    move_window(px_left, px_top, qm::scale(left + w, d) - px_left, qm::scale(top + h, d) - px_top);
}

void Widget::move_window(int x, int y, int width, int height) {
    if (!hwnd_) return;
    const RECT wanted{x, y, x + width, y + height};
    const bool first_show = wants_visible_ && !shown_once_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD);
    if (!first_show && bounds_known_ && EqualRect(&bounds_, &wanted)) return;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (first_show) {
        flags |= SWP_SHOWWINDOW;
        shown_once_ = true;
    }
    bounds_ = wanted;
    bounds_known_ = true;
    SetWindowPos(hwnd_, nullptr, x, y, width, height, flags);
}

SIZE Widget::text_extent(const std::string& text) const {
    WindowDc dc(hwnd_);
    SelectedObject font(dc.get(), font_for(font_, dpi()));
    std::wstring wide = widen(text);
    SIZE size{0, 0};
    RECT rect{0, 0, 0, 0};
    if (!wide.empty()) {
        DrawTextW(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &rect, DT_CALCRECT | DT_NOPREFIX);
        size = {rect.right - rect.left, rect.bottom - rect.top};
    } else {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        size.cy = metrics.tmHeight;
    }
    return size;
}

int Widget::average_char_width() const {
    WindowDc dc(hwnd_);
    SelectedObject font(dc.get(), font_for(font_, dpi()));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return metrics.tmAveCharWidth;
}

SIZE Widget::natural_size() const {
    SIZE text = text_extent(this->text());
    int d = dpi();
    return {unscale(text.cx, d) + 4, unscale(text.cy, d) + 4};
}

SIZE Widget::measured_size() const {
    if (!keeps_measure_) return natural_size();
    if (!measured_) {
        measure_ = natural_size();
        measured_ = true;
    }
    return measure_;
}

// ---------------------------------------------------------------- state

void Widget::set_enabled(bool enabled) {
    if (hwnd_) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

bool Widget::enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

void Widget::set_text(const std::string& text) {
    if (!hwnd_) return;
    SetWindowTextW(hwnd_, widen(text).c_str());
    forget_measure();
    if (placed_ && (width_ < 0 || height_ < 0)) {
        apply_geometry();
        if (parent_) parent_->request_give_way();
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

namespace {

std::wstring window_text(HWND hwnd) {
    if (!hwnd) return {};
    int n = GetWindowTextLengthW(hwnd);
    std::wstring buffer(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd, buffer.data(), n + 1);
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

}  // namespace

std::string Widget::text() const { return narrow(window_text(hwnd_)); }

bool Widget::text_holds_unpaired_surrogate() const { return holds_unpaired_surrogate(window_text(hwnd_)); }

void Widget::focus() {
    if (hwnd_) SetFocus(hwnd_);
}

void Widget::set_font(const FontSpec& font) {
    font_ = font;
    forget_measure();
    if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), TRUE);
    apply_geometry();
    if (placed_ && parent_) parent_->request_give_way();
}

void Widget::show(bool visible) {
    wants_visible_ = visible;
    if (!hwnd_) return;
    if (auto* container = dynamic_cast<Container*>(this); container && container->defer_show(visible)) {
        shown_once_ = true;
        return;
    }
    if (visible) shown_once_ = true;
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Widget::visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

HBRUSH Widget::on_ctl_color(HDC dc) {
    if (!parent_ || !hwnd_ || !stands_on_parent_) return nullptr;
    SetBkColor(dc, parent_->background_color());
    return parent_->background_brush();
}

void Widget::apply_dpi() {
    if (!hwnd_) return;
    forget_measure();
    // The window may have been moved by the system meanwhile.
    bounds_known_ = false;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), TRUE);
    apply_geometry();
}

}  // namespace qm

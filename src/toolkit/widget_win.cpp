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
    // Reached after a failure: the message is answered with 0. For WM_NCCREATE that answer makes
    // the system abandon the window, so CreateWindowExW returns null and the caller's check
    // throws.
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
    // The code is 0 for a dead non-null handle, and also when creation failed without setting one,
    // because make_window and create_own clear the last error first. The message then goes out
    // without the system's text.
    if (code) throw_win32(code, what.c_str());
    throw Error(what + "。");
}

HDC measuring_dc() {
    // One context serves all measuring here, so a caller has to select its own font before it
    // measures.
    static const HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

HBRUSH brush_for(COLORREF color) {
    // Equal colours get the same handle, so a caller must not delete the brush it receives.
    static std::map<COLORREF, HBRUSH> brushes;
    auto it = brushes.find(color);
    if (it != brushes.end()) return it->second;
    HBRUSH brush = CreateSolidBrush(color);
    brushes.emplace(color, brush);
    return brush;
}

// ---------------------------------------------------------------- binding

Widget::~Widget() {
    // A recipe still present means the window was not made yet, so the batch has to drop its
    // reference to this widget before the object goes.
    if (recipe_) LayoutBatch::forget_window(*this);
    if (!hwnd_) return;
    HWND hwnd = hwnd_;
    // Detaching comes before DestroyWindow because destruction sends messages synchronously. They
    // would otherwise reach control_proc on an object whose derived parts are already destroyed.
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
        // lpCreateParams is the `this` given to CreateWindowExW. Setting hwnd_ here, before that
        // call returns, lets handlers of WM_CREATE and other creation messages use the widget's
        // window.
        if (self && table.find(hwnd) == table.end()) {
            self->hwnd_ = hwnd;
            self->bind(hwnd, nullptr);
        }
    }
    auto it = table.find(hwnd);
    // Messages sent before WM_NCCREATE, as WM_GETMINMAXINFO can be for a top-level window, find no
    // entry yet.
    if (it == table.end()) return DefWindowProcW(hwnd, msg, wp, lp);
    // A copy, because the handler may destroy this window or create others, which erases the entry
    // or rehashes the table and leaves the iterator invalid.
    const Binding binding = it->second;
    Widget* self = binding.widget;
    if (msg == WM_NCDESTROY) {
        LRESULT result = self && self->hwnd_ == hwnd ? guarded([&] { return self->control_proc(msg, wp, lp); })
                                                     : call_original(binding, hwnd, msg, wp, lp);
        table.erase(hwnd);
        // detach follows the handling, since default_proc still needs hwnd_ for this last message.
        // A companion's end fails the test and leaves the widget bound to its main window.
        if (self && self->hwnd_ == hwnd) self->detach();
        return result;
    }
    // A companion window, or one whose widget has gone: its class handles it.
    if (!self || self->hwnd_ != hwnd) return call_original(binding, hwnd, msg, wp, lp);
    // Catches text and font changes sent straight to the window, not just those made through
    // set_text and set_font.
    if (msg == WM_SETTEXT || msg == WM_SETFONT) self->forget_measure();
    if (msg == WM_GETOBJECT && !self->accessible_name_.empty()) {
        LRESULT answer = 0;
        if (answer_accessible_object(hwnd, wp, lp, self->accessible_name_, answer)) return answer;
    }
    return guarded([&] { return self->control_proc(msg, wp, lp); });
}

void Widget::create_control(const wchar_t* cls, const std::string& text, DWORD style, DWORD ex_style) {
    // WS_VISIBLE is taken out here and put back by make_window if the place is known by then. The
    // recipe keeps the bare `cls` pointer, so the name must outlive it, as a string literal does.
    recipe_ = std::make_unique<Recipe>(Recipe{cls, widen(text), WS_CHILD | (style & ~WS_VISIBLE), ex_style, false});
    LayoutBatch::await_window(*this);
}

void Widget::create_own_control(const wchar_t* cls, const std::string& text, DWORD style) {
    register_window_class(cls, &Widget::window_proc);
    recipe_ = std::make_unique<Recipe>(Recipe{cls, widen(text), WS_CHILD | (style & ~WS_VISIBLE), 0, true});
    LayoutBatch::await_window(*this);
}

HWND Widget::make_window_now() const {
    // Creation is lazy behind const getters, hence the cast. With neither recipe nor window the
    // result is null.
    if (recipe_) const_cast<Widget*>(this)->make_window();
    return hwnd_;
}

bool Widget::meant_to_be_seen() const {
    switch (showing_) {
    case Showing::awaiting_place: return true;
    case Showing::held_hidden: return false;
    case Showing::settled: break;
    }
    // Reads the window's own style bit; IsWindowVisible would also say no while a parent is
    // hidden.
    return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE);
}

void Widget::make_window() {
    if (!recipe_) return;
    // Windows are stacked, and reached by Tab, in the order their widgets
    // were made: the earlier siblings' windows come first.
    if (parent_) parent_->make_earlier_windows(*this);
    if (!recipe_) return;
    const Recipe recipe = *recipe_;
    recipe_.reset();
    LayoutBatch::forget_window(*this);
    DWORD style = recipe.style;
    int x = 0, y = 0, width = 0, height = 0;
    if (const std::optional<RECT> at = bounds_) {
        const SIZE size = window_size({at->right - at->left, at->bottom - at->top});
        x = at->left;
        y = at->top;
        width = size.cx;
        height = size.cy;
        if (showing_ == Showing::awaiting_place) {
            style |= WS_VISIBLE;
            showing_ = Showing::settled;
        }
    }
    const HWND parent = parent_ ? parent_->window() : nullptr;
    SetLastError(0);
    if (recipe.own) {
        HWND hwnd = CreateWindowExW(recipe.ex_style, recipe.cls, recipe.text.c_str(), style, x, y, width, height,
                                    parent, nullptr, GetModuleHandleW(nullptr), this);
        if (!hwnd || !IsWindow(hwnd)) {
            if (hwnd_) detach();
            check_window(hwnd, recipe.cls);
        }
        hwnd_ = hwnd;
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), FALSE);
    } else {
        id_ = acquire_command_id();
        HWND hwnd = CreateWindowExW(recipe.ex_style, recipe.cls, recipe.text.c_str(), style, x, y, width, height,
                                    parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id_)),
                                    GetModuleHandleW(nullptr), nullptr);
        if (!hwnd || !IsWindow(hwnd)) {
            release_command_id(id_);
            id_ = 0;
            hwnd_ = nullptr;
            check_window(hwnd, recipe.cls);
        }
        // The control takes its font before it is bound: its own handling of
        // the font (a combo box sizes itself anew) is the control's alone.
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), FALSE);
        hwnd_ = hwnd;
        auto original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Widget::window_proc)));
        bind(hwnd, original);
        original_proc_ = original;
    }
    window_made();
}

void Widget::create_own(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD ex_style, HWND parent,
                        HMENU menu, SIZE size) {
    register_window_class(cls, &Widget::window_proc);
    // The state stays awaiting_place, and move_window shows the child with its first rectangle.
    // Until then it has no size.
    if (style & WS_CHILD) style &= ~WS_VISIBLE;
    SetLastError(0);
    HWND hwnd = CreateWindowExW(ex_style, cls, text.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                (style & WS_CHILD) ? 0 : size.cx, (style & WS_CHILD) ? 0 : size.cy, parent, menu,
                                GetModuleHandleW(nullptr), this);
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
    // hwnd_ is left alone. That difference is how window_proc recognises a companion and hands its
    // messages to its class, while from() still leads to this widget.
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

int Widget::dpi() const { return dpi_of(hwnd_ ? hwnd_ : (parent_ ? parent_->window() : nullptr)); }

int Widget::scale(int px) const { return qm::scale(px, dpi()); }

void Widget::place(int x, int y, int width, int height) {
    // Stored before it is applied, because later changes of text, font or DPI compute the
    // rectangle from it again.
    placement_ = Placement{x, y, width, height};
    apply_geometry();
    if (parent_) parent_->request_give_way();
}

void Widget::apply_geometry() {
    // A widget without a stored placement, or without a parent, is left where it is.
    if ((!hwnd_ && !recipe_) || !placement_ || !parent_) return;
    const Placement& at = *placement_;
    SIZE natural{0, 0};
    if (at.width < 0 || at.height < 0) natural = measured_size();
    int w = at.width >= 0 ? at.width : natural.cx;
    int h = at.height >= 0 ? at.height : natural.cy;
    // Each edge is scaled on its own, so that widgets that meet at 96 DPI
    // meet at every DPI, neither overlapping nor leaving a gap.
    const POINT origin = parent_->content_origin();
    const int d = dpi();
    const int left = origin.x + at.x + given_way_, top = origin.y + at.y;
    // With no origin or shift, x 10 and width 10 at 120 DPI end at scale(20) = 25 pixels, where a
    // neighbour at x 20 begins. Scaling position and width apart would round 12.5 twice and give
    // 24 or 26.
    const int px_left = qm::scale(left, d), px_top = qm::scale(top, d);
    move_window(px_left, px_top, qm::scale(left + w, d) - px_left, qm::scale(top + h, d) - px_top);
}

void Widget::move_window(int x, int y, int width, int height) {
    const RECT wanted{x, y, x + width, y + height};
    if (recipe_) {
        // Inside a build the window is made at the end, once its row has
        // given way; the rectangle is kept till then.
        bounds_ = wanted;
        if (!LayoutBatch::under_way()) make_window();
        return;
    }
    if (!hwnd_) return;
    const bool first_show =
        showing_ == Showing::awaiting_place && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD);
    // An unchanged rectangle needs no move, but a first show must go on even then, or the window
    // would stay hidden.
    if (!first_show && bounds_ && EqualRect(&*bounds_, &wanted)) return;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (first_show) {
        flags |= SWP_SHOWWINDOW;
        showing_ = Showing::settled;
    }
    // Recorded before SetWindowPos, which sends messages synchronously: a handler asking for the
    // same rectangle then returns at once.
    bounds_ = wanted;
    SetWindowPos(hwnd_, nullptr, x, y, width, height, flags);
}

SIZE Widget::text_extent(const std::string& text) const {
    const HDC dc = measuring_dc();
    SelectedObject font(dc, font_for(font_, dpi()));
    std::wstring wide = widen(text);
    SIZE size{0, 0};
    RECT rect{0, 0, 0, 0};
    if (!wide.empty()) {
        // DT_CALCRECT measures without drawing, and DT_NOPREFIX counts an ampersand as an ordinary
        // character. Line breaks count, so the height covers all lines and the width is that of
        // the widest.
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, DT_CALCRECT | DT_NOPREFIX);
        size = {rect.right - rect.left, rect.bottom - rect.top};
    } else {
        // Empty text has no width but keeps the height of one line, so an empty label does not
        // collapse.
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    return size;
}

int Widget::average_char_width() const {
    const HDC dc = measuring_dc();
    SelectedObject font(dc, font_for(font_, dpi()));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return metrics.tmAveCharWidth;
}

SIZE Widget::natural_size() const {
    SIZE text = text_extent(this->text());
    int d = dpi();
    // The 4 units are added after unscaling and so grow with the DPI: text of 90 by 30 pixels at
    // 144 DPI gives 60 + 4 by 20 + 4.
    return {unscale(text.cx, d) + 4, unscale(text.cy, d) + 4};
}

SIZE Widget::measured_size() const {
    if (!keeps_measure()) return natural_size();
    // Whatever alters the natural size must call forget_measure, or the old size is used for
    // layout.
    if (!measure_) measure_ = natural_size();
    return *measure_;
}

// ---------------------------------------------------------------- state

void Widget::set_enabled(bool enabled) {
    if (HWND window = ensure_window()) EnableWindow(window, enabled ? TRUE : FALSE);
}

bool Widget::enabled() const {
    HWND window = ensure_window();
    return window && IsWindowEnabled(window);
}

void Widget::set_text(const std::string& text) {
    if (recipe_) {
        // Changing the text does not force the window into being; the recipe's text is what it
        // will be created with.
        recipe_->text = widen(text);
        forget_measure();
        return;
    }
    if (!hwnd_) return;
    SetWindowTextW(hwnd_, widen(text).c_str());
    forget_measure();
    // A size fixed in both directions does not depend on the text, so the window and its row stay
    // as they are.
    if (placement_ && (placement_->width < 0 || placement_->height < 0)) {
        apply_geometry();
        if (parent_) parent_->request_give_way();
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

namespace {

std::wstring window_text(HWND hwnd) {
    if (!hwnd) return {};
    int n = GetWindowTextLengthW(hwnd);
    // One more character for the terminator. The length asked for can exceed the real one, so the
    // buffer is cut to the count copied: "abc" takes a buffer of 4 and ends at 3. A failed read
    // gives an empty string.
    std::wstring buffer(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd, buffer.data(), n + 1);
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

}  // namespace

std::string Widget::text() const { return recipe_ ? narrow(recipe_->text) : narrow(window_text(hwnd_)); }

bool Widget::text_holds_unpaired_surrogate() const {
    return holds_unpaired_surrogate(recipe_ ? recipe_->text : window_text(hwnd_));
}

void Widget::focus() {
    if (HWND window = ensure_window()) SetFocus(window);
}

void Widget::focus_selecting_text() {
    HWND window = ensure_window();
    if (!window) return;
    SetFocus(window);
    if (SendMessageW(window, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(window, EM_SETSEL, 0, -1);
}

void Widget::set_font(const FontSpec& font) {
    font_ = font;
    forget_measure();
    // Before the window exists the font is just stored; make_window sends it.
    if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), TRUE);
    apply_geometry();
    if (placement_ && parent_) parent_->request_give_way();
}

void Widget::show(bool visible) {
    if (!visible) {
        if (showing_ == Showing::awaiting_place) showing_ = Showing::held_hidden;
        defer_show(false);  // a show waiting for the build's end is withdrawn
        if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    if (showing_ == Showing::held_hidden) showing_ = Showing::awaiting_place;
    if (!ensure_window()) return;
    if (defer_show(true)) {
        showing_ = Showing::settled;
        return;
    }
    showing_ = Showing::settled;
    ShowWindow(hwnd_, SW_SHOWNA);
}

// True only if the parents are visible too; asking does not make a pending window.
bool Widget::visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

HBRUSH Widget::parent_background(HDC dc) const {
    if (!parent_) return nullptr;
    // Text drawn by the control fills its cells with this colour, so it has to match the brush
    // returned for the rest.
    SetBkColor(dc, parent_->background_color());
    return parent_->background_brush();
}

void Widget::apply_dpi() {
    if (!hwnd_) {
        forget_measure();
        return;
    }
    forget_measure();
    // The window may have been moved by the system meanwhile.
    bounds_.reset();
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), TRUE);
    // Geometry comes after the font, since a control may resize itself on WM_SETFONT, as a combo
    // box does, and the placed rectangle has to win.
    apply_geometry();
}

}  // namespace qm

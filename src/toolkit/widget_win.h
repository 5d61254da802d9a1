#pragma once
// The toolkit's core: a widget bound to its window. Every window of a widget
// (a standard control or one of the project's own classes) runs the
// toolkit's one window procedure, which finds the widget through from().
//
// A page is written like its widget table:
//     auto& title = add<Label>(Label::Args{.text = " 環境設定", .image = img, .font = kTitleFont});
//     title.place(10, 10);
//     add<Button>(Button::Args{.text = "設定する", .fg = colors::red, .on_click = [this] { save(); }})
//         .place(10, 400, 100, 30);
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "toolkit/colors_win.h"
#include "toolkit/fonts_win.h"

namespace qm {

class Container;

// Where a widget stands on its way to the screen.
enum class Showing : unsigned char {
    // Not shown yet; shown when it gets its place. A control whose window
    // is not made yet is made there, already shown.
    awaiting_place,
    // Hidden on request before it was ever shown: a place leaves it hidden.
    held_hidden,
    // Shown once: from now on only show() changes whether it is seen.
    settled,
};

// An absolute place in the parent's content area, at 96 DPI; a size of -1 is
// the widget's natural size.
struct Placement {
    int x = 0;
    int y = 0;
    int width = -1;
    int height = -1;
};

class Widget {
public:
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // The widget's window; one that is not made yet is made now.
    HWND ensure_window() const { return hwnd_ ? hwnd_ : make_window_now(); }
    // The widget's window as it is: null while it is not made (a control
    // until it is placed or needed) and once it is destroyed. A container's
    // window is made with it.
    HWND window() const { return hwnd_; }
    Container* parent() const { return parent_; }
    // The widget a window belongs to, or null.
    static Widget* from(HWND hwnd);

    int dpi() const;
    int scale(int px) const;

    // Absolute placement at (x, y) in the parent's content area; a size of -1
    // is the widget's natural size. Positions and sizes are at 96 DPI. A
    // child widget is shown once it has its place.
    void place(int x, int y, int width = -1, int height = -1);
    // The natural size at 96 DPI.
    virtual SIZE natural_size() const;
    // The natural size, measured once and kept until the text, the font or
    // the DPI changes.
    SIZE measured_size() const;
    // How far the row this widget stands in has moved it right of its given
    // x, at 96 DPI (Container::give_way).
    int given_way() const { return given_way_; }

    void set_enabled(bool enabled);
    bool enabled() const;
    void set_text(const std::string& text);
    std::string text() const;
    // Whether the text holds what text() cannot give as typed: a surrogate
    // without its partner.
    bool text_holds_unpaired_surrogate() const;
    void focus();
    // The focus as a dialog gives it to the control that Tab moves to: an
    // edit field's whole text selected.
    void focus_selecting_text();
    void set_font(const FontSpec& font);
    void show(bool visible);
    bool visible() const;

    // Messages the parent hands on to the child they concern.
    virtual void on_command(WORD /*code*/) {}
    virtual LRESULT on_notify(NMHDR* /*header*/) { return 0; }
    virtual bool on_draw_item(DRAWITEMSTRUCT* /*item*/) { return false; }
    // The brush for WM_CTLCOLOR*; null for the default.
    virtual HBRUSH on_ctl_color(HDC /*dc*/) { return nullptr; }

    // Re-applies fonts and geometry after a DPI change.
    virtual void apply_dpi();

    // A key pressed while the focus is in this widget's window or in one
    // inside it, before the window's own handling: true when it was handled
    // here. The focused widget is asked first, then its containers outwards.
    virtual bool on_dialog_key(UINT /*vk*/) { return false; }

    // The name that screen readers give the widget's window; empty for the
    // one the system derives (a button's or a check button's text).
    void set_accessible_name(std::string name) { accessible_name_ = std::move(name); }
    const std::string& accessible_name() const { return accessible_name_; }

protected:
    explicit Widget(Container* parent) : parent_(parent) {}
    // A standard control of `cls` as a child of the parent, with an id of
    // its own, bound to this widget. Its window is made when the widget gets
    // its place, or when it is needed before (then hidden until placed);
    // outside a LayoutBatch at once, when Container::add has made the widget.
    void create_control(const wchar_t* cls, const std::string& text, DWORD style, DWORD ex_style = 0);
    // Creates a window of one of the project's own classes at once, bound to
    // this widget from its first message on. A child (WS_CHILD) is hidden
    // until it is placed.
    // A top-level window may come with its menu bar and its size in pixels.
    void create_own(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD ex_style, HWND parent,
                    HMENU menu = nullptr, SIZE size = {CW_USEDEFAULT, CW_USEDEFAULT});
    // A child window of one of the project's own classes, made as a
    // standard control's is (create_control).
    void create_own_control(const wchar_t* cls, const std::string& text, DWORD style);
    // What a control does once its window is made (fills its list, sets its
    // state); its own calls before then are kept in its Args.
    virtual void window_made() {}
    // The window's size for a layout size, both in pixels: a control whose
    // window is larger or smaller than what it shows.
    virtual SIZE window_size(SIZE layout) const { return layout; }
    // Binds a further window (a control's companion) to this widget: the
    // parent's notifications from it reach this widget, its own messages go
    // to its class.
    void bind_companion(HWND hwnd);
    // Every message of the widget's window.
    virtual LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp);
    // The window's own handling: the standard control's, or DefWindowProc.
    LRESULT default_proc(UINT msg, WPARAM wp, LPARAM lp);
    void apply_geometry();
    // The part of the widget that nothing may cover, at 96 DPI, relative to
    // its place: its whole box but for a radio or check button's blank part
    // past its text.
    virtual SIZE covered_size(SIZE placed) const { return placed; }
    // Moves the window to a rectangle of the parent's client area in pixels,
    // unless it is there already; shows it the first time. A window not made
    // yet is made there.
    void move_window(int x, int y, int width, int height);
    SIZE text_extent(const std::string& text) const;  // at the current DPI
    // The average character width of the widget's font, at the current DPI.
    int average_char_width() const;
    // The natural size has changed (text, font, DPI).
    void forget_measure() { measure_.reset(); }
    // Only widgets without children keep their natural size.
    virtual bool keeps_measure() const { return true; }
    // A container shown while it is built waits for the end of the build;
    // true when it does.
    virtual bool defer_show(bool /*visible*/) { return false; }
    // The parent's background for a control that stands on it.
    HBRUSH parent_background(HDC dc) const;
    // Forgets the window (it is being destroyed).
    void detach();

    HWND hwnd_ = nullptr;
    Container* parent_ = nullptr;
    FontSpec font_{};
    // Where place() put the widget; none while it is not placed that way.
    std::optional<Placement> placement_;
    int given_way_ = 0;  // set by the parent's give_way

private:
    friend class Container;
    friend class LayoutBatch;
    // What is needed to make the window later.
    struct Recipe {
        const wchar_t* cls;
        std::wstring text;
        DWORD style;
        DWORD ex_style;
        bool own;  // one of the project's own classes
    };
    static LRESULT CALLBACK window_proc(HWND, UINT, WPARAM, LPARAM);
    void bind(HWND hwnd, WNDPROC original);
    HWND make_window_now() const;
    // Makes the window of a control where it was placed (bounds_, shown
    // unless held hidden), or hidden at no place when it was not.
    void make_window();
    // Whether the widget is to be seen once its parent is: not held hidden,
    // nor hidden since it was shown.
    bool meant_to_be_seen() const;
    WNDPROC original_proc_ = nullptr;
    UINT id_ = 0;
    Showing showing_ = Showing::awaiting_place;
    std::unique_ptr<Recipe> recipe_;
    // The rectangle the window was last moved to, or is to be made at, in
    // pixels; none when the system may have moved it since.
    std::optional<RECT> bounds_;
    mutable std::optional<SIZE> measure_;
    std::string accessible_name_;
};

// Throws qm::Error naming the class when a window of `cls` was not created:
// a null handle (with the system's text of the creation's error), or a
// handle that names no window.
void check_window(HWND hwnd, const wchar_t* cls);

// Lets a window leave alone what the siblings above it cover, so that
// overlapping siblings are drawn in their stacking order.
void clip_siblings(HWND hwnd);

// A brush of a colour, shared and kept until the program ends.
HBRUSH brush_for(COLORREF color);

// A device context for measuring text, like the screen's, kept until the
// program ends: measuring needs no window's (which the system would have to
// find the visible part of).
HDC measuring_dc();

}  // namespace qm

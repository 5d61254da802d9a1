#pragma once
// What a page shows, read back from its windows: the table that a page's
// layout test compares with the page's own table of widgets, and how a
// button looks when drawn.
#include <windows.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/text_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/fonts_win.h"
#include "toolkit/list_view_win.h"
#include "toolkit/top_level_win.h"

namespace qm {

// One widget as the page shows it.
struct Shown {
    std::string kind;  // "label", "entry", "button", "check", "radio", "spin", "combo", "list", "frame" or "group"
    std::string text;
    int x, y, width, height;  // -1: the widget's natural size
    friend bool operator==(const Shown&, const Shown&) = default;
};

inline void PrintTo(const Shown& w, std::ostream* out) {
    *out << "{" << w.kind << " \"" << w.text << "\" " << w.x << "," << w.y << " " << w.width << "x" << w.height << "}";
}

inline std::string kind_of(const Widget& widget) {
    if (dynamic_cast<const Label*>(&widget)) return "label";
    if (dynamic_cast<const CheckButton*>(&widget)) return "check";
    if (dynamic_cast<const RadioButton*>(&widget)) return "radio";
    if (dynamic_cast<const Button*>(&widget)) return "button";
    if (dynamic_cast<const Entry*>(&widget)) return "entry";
    if (dynamic_cast<const SpinBox*>(&widget)) return "spin";
    if (dynamic_cast<const ComboBox*>(&widget)) return "combo";
    if (dynamic_cast<const GroupFrame*>(&widget)) return "group";
    if (dynamic_cast<const ListView*>(&widget)) return "list";
    if (dynamic_cast<const Frame*>(&widget)) return "frame";
    return typeid(widget).name();
}

// A spin box's place includes its arrows, which are a window of their own.
inline RECT rect_in_parent(const Widget& widget) {
    RECT r{};
    GetWindowRect(widget.ensure_window(), &r);
    if (const auto* spin = dynamic_cast<const SpinBox*>(&widget); spin && spin->updown()) {
        RECT arrows{};
        GetWindowRect(spin->updown(), &arrows);
        UnionRect(&r, &r, &arrows);
    }
    MapWindowPoints(HWND_DESKTOP, GetParent(widget.ensure_window()), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The page's widgets in the order they were created, with the places their
// tables give them at 96 DPI (less what their row moved them where it gave
// way: the layout test checks those moves); a size equal to the natural one
// is reported as -1.
inline std::vector<Shown> shown_widgets(const Container& page) {
    std::vector<Shown> result;
    for (const auto& child : page.children()) {
        const RECT r = rect_in_parent(*child);
        const SIZE natural = child->natural_size();
        const int w = r.right - r.left, h = r.bottom - r.top;
        const int dpi = child->dpi();
        result.push_back({kind_of(*child), child->text(), unscale(r.left, dpi) - child->given_way(),
                          unscale(r.top, dpi), w == child->scale(natural.cx) ? -1 : unscale(w, dpi),
                          h == child->scale(natural.cy) ? -1 : unscale(h, dpi)});
    }
    return result;
}

// Every widget below `root`, depth first, each before its children, in the
// order of creation.
inline std::vector<Widget*> widgets_below(const Container& root) {
    std::vector<Widget*> result;
    for (const auto& child : root.children()) {
        result.push_back(child.get());
        if (const auto* inner = dynamic_cast<const Container*>(child.get())) {
            for (Widget* w : widgets_below(*inner)) result.push_back(w);
        }
    }
    return result;
}

// How a test finds a widget: by the text it shows (a button, a label, a
// check button, a group frame), or as a widget of its type after a row's
// caption (the entry of a row, the row's button). The `nth` match counts
// from 0. widget_by_text and widget_after give none for a widget that is not
// there; find_by_text and find_after fail the test.
template <class W = Widget>
W* widget_by_text(const Container& root, const std::string& text, int nth = 0) {
    for (Widget* w : widgets_below(root)) {
        if (auto* typed = dynamic_cast<W*>(w); typed && w->text() == text && nth-- == 0) return typed;
    }
    return nullptr;
}

template <class W = Widget>
W* widget_after(const Container& root, const std::string& caption, int nth = 0) {
    bool past_caption = false;
    for (Widget* w : widgets_below(root)) {
        if (!past_caption) {
            past_caption = !dynamic_cast<Container*>(w) && w->text() == caption;
            continue;
        }
        if (auto* typed = dynamic_cast<W*>(w); typed && nth-- == 0) return typed;
    }
    return nullptr;
}

template <class W = Widget>
W& find_by_text(const Container& root, const std::string& text, int nth = 0) {
    if (W* w = widget_by_text<W>(root, text, nth)) return *w;
    throw std::runtime_error("no " + std::string(typeid(W).name()) + " shows \"" + text + "\"");
}

template <class W = Widget>
W& find_after(const Container& root, const std::string& caption, int nth = 0) {
    if (W* w = widget_after<W>(root, caption, nth)) return *w;
    throw std::runtime_error("no " + std::string(typeid(W).name()) + " after \"" + caption + "\"");
}

// The container that holds a widget.
inline Container& holder_of(const Container& root, const Widget& widget) {
    for (Widget* w : widgets_below(root)) {
        if (auto* c = dynamic_cast<Container*>(w)) {
            for (const auto& child : c->children())
                if (child.get() == &widget) return *c;
        }
    }
    for (const auto& child : root.children())
        if (child.get() == &widget) return const_cast<Container&>(root);
    throw std::runtime_error("the widget is not below the root");
}

// The size of a text in a font at 96 DPI.
inline SIZE text_size(const std::string& text, const FontSpec& font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_for(font, 96));
    const std::wstring wide = widen(text);
    RECT rect{0, 0, 0, 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

inline int text_width(const std::string& text, const FontSpec& font) { return text_size(text, font).cx; }

// What a button looks like when drawn: its background at a corner inside the
// edge, and whether any of its text is drawn in red.
struct ButtonLook {
    COLORREF background;
    bool red_text;
};

inline ButtonLook look_of(Widget& button) {
    RECT client{};
    GetClientRect(button.ensure_window(), &client);
    HDC screen = GetDC(button.ensure_window());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = button.ensure_window();
    item.hDC = dc;
    item.rcItem = client;
    button.on_draw_item(&item);
    ButtonLook look{GetPixel(dc, 4, 4), false};
    for (int y = 0; y < client.bottom && !look.red_text; ++y)
        for (int x = 0; x < client.right && !look.red_text; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            look.red_text = GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
        }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(button.ensure_window(), screen);
    return look;
}

}  // namespace qm

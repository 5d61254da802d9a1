#pragma once
// Containers: windows that own their children and lay them out, by absolute
// place or in a grid with weights, stretching, padding and minimum sizes.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/colors_win.h"
#include "toolkit/widget_win.h"

namespace qm {

class Button;

// The sides of its cell that a gridded child sticks to: a child that
// sticks to two opposite sides stretches between them, one that sticks to
// one side stands at it, one that sticks to neither stands in the middle.
enum class Sticky : unsigned { none = 0, n = 1, s = 2, e = 4, w = 8 };
constexpr Sticky operator|(Sticky a, Sticky b) {
    return static_cast<Sticky>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool sticks_to(Sticky sticky, Sticky side) {
    return (static_cast<unsigned>(sticky) & static_cast<unsigned>(side)) != 0;
}
namespace sticky {
inline constexpr Sticky ew = Sticky::e | Sticky::w;
inline constexpr Sticky nsew = Sticky::n | Sticky::s | Sticky::e | Sticky::w;
}  // namespace sticky

// Grid placement of a child in its container's grid.
struct GridCell {
    int row = 0;
    int column = 0;
    Sticky sticky = Sticky::none;
    int padx = 0;
    int pady = 0;
};

// While one lives, grid changes only mark their container, a hidden
// container that is shown waits, and a container that is cleared is not
// drawn; when the outermost ends, each marked container lays itself out
// once, the waiting ones are shown and each cleared one is drawn once. A
// page's build runs inside one.
class LayoutBatch {
public:
    LayoutBatch();
    ~LayoutBatch();
    LayoutBatch(const LayoutBatch&) = delete;
    LayoutBatch& operator=(const LayoutBatch&) = delete;

    static bool under_way();

private:
    friend class Widget;
    // A control whose window waits for its place; those still waiting when
    // the batch ends are made then, hidden.
    static void await_window(Widget& widget);
    static void forget_window(Widget& widget);
};

// A window that holds children: the frames, the group frames and the top-level windows.
class Container : public Widget {
public:
    ~Container() override;

    template <class W, class... Args>
    W& add(Args&&... args) {
        auto widget = std::make_unique<W>(*this, std::forward<Args>(args)...);
        W& ref = *widget;
        children_.push_back(std::move(widget));
        // Outside a build a control's window is made at once; inside one it
        // waits for its place.
        if (!LayoutBatch::under_way()) static_cast<Widget&>(ref).make_window_now();
        return ref;
    }
    // Destroys every child widget (and its window). Inside a LayoutBatch the
    // container is not drawn again until the batch ends.
    void clear();
    // Destroys one child widget.
    void remove(Widget& child);
    const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }

    void grid(Widget& child, const GridCell& cell);
    // Takes a child out of the grid; a child that goes while it is in the
    // grid of a container that does not own it must be taken out first.
    void grid_forget(Widget& child);
    // The widgets in the grid, in the order they were put there.
    std::vector<Widget*> grid_slaves() const;
    void row_configure(int row, int weight, int minsize = 0);
    void column_configure(int column, int weight, int minsize = 0);

    // The top-left corner of the content area at 96 DPI (below a caption).
    virtual POINT content_origin() const { return {0, 0}; }
    // The requested size at 96 DPI: the explicit size, else what the grid or the
    // placed children need.
    SIZE natural_size() const override;
    void set_requested_size(int width, int height);

    Color background;
    COLORREF background_color() const;
    HBRUSH background_brush() const;

    void apply_dpi() override;
    // Lays the grid out now: each child measured once, moved only when its
    // place has changed.
    void layout();

    // Rows that give way. Children placed at absolute positions keep their
    // given places wherever nothing overlaps. A row is the children whose
    // boxes share some height. Where a child at its given x (plus what the
    // row has moved already) would lie over one before it in its row, as
    // measured at the current font and DPI, it moves right by just enough to
    // leave kGiveWayGap, and everything after it in the row moves with it.
    // Runs by itself whenever a child is placed or its natural size changes,
    // and after a DPI change; inside a LayoutBatch once, at its end.
    void give_way();
    static constexpr int kGiveWayGap = 4;  // at 96 DPI

    // The buttons that Enter and Esc press while the focus is inside this
    // container, as in a dialog (either may be null).
    void set_dialog_buttons(Button* main_button, Button* cancel_button);
    bool on_dialog_key(UINT vk) override;

protected:
    // What set_requested_size asked for; -1 where nothing was asked.
    SIZE requested_size() const { return {requested_width_, requested_height_}; }
    explicit Container(Container* parent) : Widget(parent) {}
    bool keeps_measure() const override { return false; }
    // Creates the container's window of the project's own class.
    void create(Container* parent, DWORD style, DWORD ex_style, const std::wstring& title, HWND owner,
                HMENU menu = nullptr, SIZE size = {CW_USEDEFAULT, CW_USEDEFAULT});
    virtual LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    virtual void paint(HDC dc, const RECT& client);
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) final { return handle(msg, wp, lp); }

private:
    friend class LayoutBatch;
    friend class Widget;
    struct GridEntry {
        Widget* widget;
        GridCell cell;
    };
    struct LineConfig {
        int weight = 0;
        int minsize = 0;
    };
    // Lays out now, or at the end of the batch under way.
    void request_layout();
    void request_give_way();
    SIZE grid_request() const;
    void suspend_drawing();
    // Inside a batch a hidden container is shown at its end; true when so.
    bool defer_show(bool visible) override;
    // Makes the windows still waiting of the children made before `child`.
    void make_earlier_windows(const Widget& child);
    void resume_drawing();
    std::vector<std::unique_ptr<Widget>> children_;
    std::vector<GridEntry> grid_;
    std::vector<LineConfig> rows_, columns_;
    int requested_width_ = -1, requested_height_ = -1;
    bool layout_pending_ = false;
    bool give_way_pending_ = false;
    bool drawing_suspended_ = false;
    // The dialog buttons: a button counts while it is still one of this
    // container's widgets (a page built anew sets them again).
    Widget* main_button_ = nullptr;
    Widget* cancel_button_ = nullptr;

private:
    bool holds(const Widget* widget) const;
};

}  // namespace qm

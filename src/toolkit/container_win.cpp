/*
 * Owns child widgets and places their windows, either at absolute positions, where overlapping
 * children are pushed right, or in a weighted grid. Changes ask for a layout through
 * request_layout or request_give_way, which act at once outside a LayoutBatch and otherwise queue
 * the container in one shared set of lists. The end of the outermost batch works through those
 * lists in a fixed order: rows, grids, windows still to be made, containers to show, then
 * redrawing. Sizes are computed at 96 DPI and turned into pixels late, so that rounding does not
 * add up. The window procedure also passes on to the child concerned the notifications that
 * Windows sends to a parent.
 */
#include "toolkit/container_win.h"

#include <algorithm>
#include <exception>

#include "base/handles_win.h"
#include "toolkit/button_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/menu_win.h"

namespace qm {

namespace {
constexpr wchar_t kContainerClass[] = L"QmContainer";
constexpr wchar_t kTopLevelClass[] = L"QmTopLevel";


// One set of lists serves all containers and nested batches. The lists hold plain pointers and own
// nothing.
struct Batches {
    int depth = 0;
    std::vector<Container*> give_way;  // rows to settle, before any layout
    std::vector<Container*> pending;
    std::vector<Container*> undrawn;  // rebuilt without drawing; drawn once at the end
    std::vector<Container*> to_show;  // shown once built
    std::vector<Widget*> unmade;      // controls whose windows wait for their place
};

Batches& batches() {
    static Batches state;
    return state;
}
}  // namespace

// ---------------------------------------------------------------- LayoutBatch

LayoutBatch::LayoutBatch() { ++batches().depth; }

bool LayoutBatch::under_way() { return batches().depth > 0; }

// Outside a batch this does nothing, since no batch end would come to make the window.
void LayoutBatch::await_window(Widget& widget) {
    if (under_way()) batches().unmade.push_back(&widget);
}

void LayoutBatch::forget_window(Widget& widget) { std::erase(batches().unmade, &widget); }

// Only the outermost batch does the work; an inner one just lowers the count. The depth is already
// 0 while the lists are worked through, so a layout requested by one of these steps runs at once
// instead of being queued.
LayoutBatch::~LayoutBatch() {
    Batches& state = batches();
    if (--state.depth > 0) return;
    // The rows first: a container's natural size follows them.
    while (!state.give_way.empty()) {
        Container* container = state.give_way.front();
        state.give_way.erase(state.give_way.begin());
        // The entry and its flag go before the call, so that a batch opened during it can queue
        // the same container again.
        container->give_way_pending_ = false;
        container->give_way();
    }
    // A layout may destroy nothing, but a container that goes meanwhile
    // takes itself off the list.
    while (!state.pending.empty()) {
        Container* container = state.pending.front();
        state.pending.erase(state.pending.begin());
        container->layout_pending_ = false;
        container->layout();
    }
    // The windows still waiting are made now: where they were placed, else
    // hidden.
    while (!state.unmade.empty()) {
        Widget* widget = state.unmade.front();
        try {
            // A control that cannot be made is reported and the others still get their windows. An
            // exception that left this destructor would end the program.
            widget->make_window();
        } catch (const std::exception& failure) {
            report_failure(failure.what());
        }
        // Erasing by value also ends the loop after a failure, and does no harm if the widget was
        // taken off the list meanwhile; popping the front could then drop a different one.
        std::erase(state.unmade, widget);
    }
    // Showing comes after the layouts and the making of windows, so that the container appears
    // with its children in place. SW_SHOWNA leaves the active window as it is.
    while (!state.to_show.empty()) {
        Container* container = state.to_show.front();
        state.to_show.erase(state.to_show.begin());
        if (container->hwnd_) ShowWindow(container->hwnd_, SW_SHOWNA);
    }
    while (!state.undrawn.empty()) {
        Container* container = state.undrawn.back();
        state.undrawn.pop_back();
        container->resume_drawing();
    }
}

// ---------------------------------------------------------------- Container

Container::~Container() {
    if (layout_pending_) std::erase(batches().pending, this);
    if (give_way_pending_) std::erase(batches().give_way, this);
    if (drawing_suspended_) std::erase(batches().undrawn, this);
    // Unlike the other lists, to_show has no flag in the container, so it is always searched.
    std::erase(batches().to_show, this);
    drawing_suspended_ = false;
    // The children go while this container is still whole, and newest first; leaving it to the
    // destruction of the vector would not fix their order.
    clear();
}

// Does nothing for a container already suspended, which keeps it on the list once, or outside a
// batch, where nothing would turn drawing on again.
void Container::suspend_drawing() {
    // A rebuild inside a batch: the windows that go and come are neither
    // drawn nor make their parent draw; the whole is drawn once at the end.
    if (drawing_suspended_ || batches().depth == 0 || !hwnd_ || !IsWindowVisible(hwnd_)) return;
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    drawing_suspended_ = true;
    batches().undrawn.push_back(this);
}

// The latest call counts: an earlier wish to be shown is dropped first, so hiding cancels it and
// showing twice leaves one entry. False means that nothing was deferred and the change of
// visibility is still to be made.
bool Container::defer_show(bool visible) {
    Batches& state = batches();
    std::erase(state.to_show, this);
    // A container shown while it is built is shown with its new children:
    // the old ones go while it is hidden.
    if (!visible || state.depth == 0 || !hwnd_ || IsWindowVisible(hwnd_)) return false;
    state.to_show.push_back(this);
    return true;
}

// Goes through the children in the order they were added and stops at the given one, so the
// windows are made in that order even when a later child gets its place first.
void Container::make_earlier_windows(const Widget& child) {
    for (const auto& sibling : children_) {
        if (sibling.get() == &child) return;
        if (sibling->recipe_) sibling->make_window();
    }
}

void Container::resume_drawing() {
    if (!drawing_suspended_) return;
    drawing_suspended_ = false;
    if (!hwnd_) return;
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    // What changed while drawing was off was never painted, so the frame, the background and all
    // the children are marked invalid. Without RDW_UPDATENOW the painting itself waits for the
    // next paint messages.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The owner counts only for a window without a parent. WS_EX_CONTROLPARENT lets dialog navigation,
// such as the Tab key, go into the container's children.
void Container::create(Container* parent, DWORD style, DWORD ex_style, const std::wstring& title, HWND owner,
                       HMENU menu, SIZE size) {
    const wchar_t* cls = parent ? kContainerClass : kTopLevelClass;
    create_own(cls, title, style, ex_style | WS_EX_CONTROLPARENT, parent ? parent->window() : owner, menu, size);
}

LRESULT Container::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        // A control sends its window handle in lp and its notification code in the high word of
        // wp. A menu command has neither; an accelerator has 1 in the high word and is ignored
        // here.
        if (lp) {
            if (Widget* child = from(reinterpret_cast<HWND>(lp))) child->on_command(HIWORD(wp));
        } else if (HIWORD(wp) == 0) {
            Menu::dispatch(LOWORD(wp));
        }
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        if (Widget* child = from(header->hwndFrom)) return child->on_notify(header);
        break;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (Widget* child = from(item->hwndItem); child && child->on_draw_item(item)) return TRUE;
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
        Widget* child = from(reinterpret_cast<HWND>(lp));
        // A null brush means the child has no colours of its own, and the default handling chooses
        // them.
        if (HBRUSH brush = child ? child->on_ctl_color(reinterpret_cast<HDC>(wp)) : nullptr)
            return reinterpret_cast<LRESULT>(brush);
        break;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd_, &client);
        // The whole client area is filled here, and returning 1 tells Windows that no further
        // erasing is needed.
        FillRect(reinterpret_cast<HDC>(wp), &client, background_brush());
        return 1;
    }
    case WM_PAINT: {
        PaintDc dc(hwnd_);
        RECT client;
        GetClientRect(hwnd_, &client);
        if (dc) paint(dc.get(), client);
        return 0;
    }
    // A change of size lays out at once, even inside a batch; a layout already queued still runs
    // at the batch's end.
    case WM_SIZE: layout(); return 0;
    default: break;
    }
    return default_proc(msg, wp, lp);
}

void Container::paint(HDC, const RECT&) {}

// Drawing is suspended before the first child goes, and the grid is emptied first because its
// entries point at the children. Row and column settings and the requested size stay for the next
// content.
void Container::clear() {
    if (!children_.empty()) suspend_drawing();
    grid_.clear();
    // Destroy the newest first, as the windows were stacked.
    while (!children_.empty()) children_.pop_back();
}

void Container::remove(Widget& child) {
    // The grid entry must go before the widget it points at. No layout is requested, so the other
    // children stay where they are until the next one.
    std::erase_if(grid_, [&](const GridEntry& e) { return e.widget == &child; });
    std::erase_if(children_, [&](const std::unique_ptr<Widget>& w) { return w.get() == &child; });
}

// Putting a child in the grid again changes its cell but keeps its position in the order of
// entries.
void Container::grid(Widget& child, const GridCell& cell) {
    auto it = std::find_if(grid_.begin(), grid_.end(), [&](const GridEntry& e) { return e.widget == &child; });
    if (it != grid_.end())
        it->cell = cell;
    else
        grid_.push_back({&child, cell});
    // A child is either gridded or placed: with its placement left set, give_way would go on
    // moving it.
    child.placement_.reset();
    request_layout();
}

void Container::grid_forget(Widget& child) {
    std::erase_if(grid_, [&](const GridEntry& e) { return e.widget == &child; });
}

// The list is a copy, so a caller can change the grid while going through it.
std::vector<Widget*> Container::grid_slaves() const {
    std::vector<Widget*> out;
    for (const auto& entry : grid_) out.push_back(entry.widget);
    return out;
}

// The row must not be negative. Rows up to it are created as needed: configuring row 3 first also
// makes rows 0 to 2, with weight and minimum size 0.
void Container::row_configure(int row, int weight, int minsize) {
    if (rows_.size() <= static_cast<size_t>(row)) rows_.resize(static_cast<size_t>(row) + 1);
    rows_[static_cast<size_t>(row)] = {weight, minsize};
    request_layout();
}

void Container::column_configure(int column, int weight, int minsize) {
    if (columns_.size() <= static_cast<size_t>(column)) columns_.resize(static_cast<size_t>(column) + 1);
    columns_[static_cast<size_t>(column)] = {weight, minsize};
    request_layout();
}

// A negative value means that no size is asked for in that direction. The parent lays out again
// because its grid measures this container.
void Container::set_requested_size(int width, int height) {
    requested_width_ = width;
    requested_height_ = height;
    apply_geometry();
    if (parent_) parent_->request_layout();
}

void Container::request_give_way() {
    Batches& state = batches();
    if (state.depth == 0) {
        give_way();
        return;
    }
    if (give_way_pending_) return;
    give_way_pending_ = true;
    state.give_way.push_back(this);
}

// For example, at 96 DPI one row holds boxes at x 10, 40 and 100, with widths 50, 30 and 20. The
// second would start before 60, where the first ends, so it shifts by 10 + 50 + 4 - 40 = 24 and
// covers 64 to 94. The third takes over the shift of 24 and stands at 124, clear of the second.
void Container::give_way() {
    if (!hwnd_) return;
    const int d = dpi();
    const POINT origin = content_origin();
    // The placed children that are seen, from left to right; at the same x
    // in the order they were made.
    struct Box {
        Widget* widget;
        int x, width;     // at 96 DPI, the given x and the part nothing may cover
        int top, bottom;  // in pixels
        int shift = 0;    // at 96 DPI
    };
    std::vector<Box> boxes;
    for (const auto& child : children_) {
        Widget& w = *child;
        // A widget whose window has gone, or that is kept hidden, stands nowhere.
        if (!w.placement_ || !w.meant_to_be_seen() || (!w.hwnd_ && !w.recipe_)) continue;
        const Placement& at = *w.placement_;
        SIZE natural{0, 0};
        // A negative width or height stands for the natural one; the child is measured only when
        // one of them is needed.
        if (at.width < 0 || at.height < 0) natural = w.measured_size();
        const SIZE placed{at.width >= 0 ? at.width : natural.cx, at.height >= 0 ? at.height : natural.cy};
        const SIZE covered = w.covered_size(placed);
        boxes.push_back({&w, at.x, static_cast<int>(covered.cx), qm::scale(origin.y + at.y, d),
                         qm::scale(origin.y + at.y + placed.cy, d)});
    }
    std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.x < b.x; });
    // In pixels as apply_geometry places them.
    auto left_px = [&](const Box& b) { return qm::scale(origin.x + b.x + b.shift, d); };
    auto right_px = [&](const Box& b) { return qm::scale(origin.x + b.x + b.shift + b.width, d); };
    for (size_t i = 0; i < boxes.size(); ++i) {
        Box& box = boxes[i];
        // What the row has moved so far moves this one too; then it clears
        // each one before it that it would still lie over.
        for (size_t j = 0; j < i; ++j)
            if (boxes[j].top < box.bottom && box.top < boxes[j].bottom) box.shift = std::max(box.shift, boxes[j].shift);
        for (size_t j = 0; j < i; ++j) {
            const Box& before = boxes[j];
            // The comparisons are strict, so boxes that only touch, such as 0 to 20 and 20 to 40,
            // do not share a row.
            if (!(before.top < box.bottom && box.top < before.bottom)) continue;
            if (left_px(box) < right_px(before) && left_px(before) < right_px(box))
                box.shift = before.x + before.shift + before.width + kGiveWayGap - box.x;
        }
    }
    // Every shift is known before any window moves (or is made): a window
    // is made where it stays.
    std::vector<Widget*> shifted;
    for (const Box& box : boxes) {
        // Shifts are worked out from zero on each run, so a child goes back to its given place
        // once nothing overlaps it. Only those whose shift differs from the last run are moved.
        if (box.widget->given_way_ == box.shift) continue;
        box.widget->given_way_ = box.shift;
        shifted.push_back(box.widget);
    }
    for (Widget* widget : shifted) widget->apply_geometry();
    const bool moved = !shifted.empty();
    // natural_size counts the shifts, so a moved row can change the room this container needs.
    if (moved && parent_) parent_->request_layout();
}

void Container::set_dialog_buttons(Button* main_button, Button* cancel_button) {
    if (main_button) main_button->set_default(true);
    main_button_ = main_button;
    cancel_button_ = cancel_button;
}

// Searches nested containers too. The pointer is only compared, never followed, so it may belong
// to a button that has already been destroyed.
bool Container::holds(const Widget* widget) const {
    for (const auto& child : children_) {
        if (child.get() == widget) return true;
        if (const auto* container = dynamic_cast<const Container*>(child.get()); container && container->holds(widget))
            return true;
    }
    return false;
}

bool Container::on_dialog_key(UINT vk) {
    Widget* button = vk == VK_RETURN ? main_button_ : vk == VK_ESCAPE ? cancel_button_ : nullptr;
    // The holds test must come first, because the stored pointer can outlive its button. False
    // leaves the key to the caller.
    if (!button || !holds(button) || !button->ensure_window()) return false;
    // As a click: a disabled or hidden button is not pressed, but the key
    // goes no further.
    if (IsWindowEnabled(button->ensure_window()) && IsWindowVisible(button->ensure_window()))
        SendMessageW(button->ensure_window(), BM_CLICK, 0, 0);
    return true;
}

// Inside a batch, any number of changes queue the container once, thanks to the flag.
void Container::request_layout() {
    Batches& state = batches();
    if (state.depth == 0) {
        layout();
        return;
    }
    if (layout_pending_) return;
    layout_pending_ = true;
    state.pending.push_back(this);
}

// Follows the same measuring rules as layout. A column with minimum 40 and a child 50 wide with
// padx 4 takes 50 + 2 * 4 = 58; with minimum 80 it stays at 80. Cells beyond the configured lines
// add lines with minimum 0.
SIZE Container::grid_request() const {
    std::vector<int> widths(columns_.size()), heights(rows_.size());
    for (size_t i = 0; i < columns_.size(); ++i) widths[i] = columns_[i].minsize;
    for (size_t i = 0; i < rows_.size(); ++i) heights[i] = rows_[i].minsize;
    for (const auto& entry : grid_) {
        auto c = static_cast<size_t>(entry.cell.column), r = static_cast<size_t>(entry.cell.row);
        if (widths.size() <= c) widths.resize(c + 1);
        if (heights.size() <= r) heights.resize(r + 1);
        SIZE want = entry.widget->measured_size();
        widths[c] = std::max(widths[c], static_cast<int>(want.cx) + 2 * entry.cell.padx);
        heights[r] = std::max(heights[r], static_cast<int>(want.cy) + 2 * entry.cell.pady);
    }
    SIZE total{0, 0};
    for (int w : widths) total.cx += w;
    for (int h : heights) total.cy += h;
    return total;
}

SIZE Container::natural_size() const {
    SIZE size{0, 0};
    if (!grid_.empty()) {
        size = grid_request();
    } else {
        for (const auto& child : children_) {
            if (!child->placement_) continue;
            const Placement& at = *child->placement_;
            SIZE natural = (at.width < 0 || at.height < 0) ? child->measured_size() : SIZE{0, 0};
            int w = at.width >= 0 ? at.width : natural.cx;
            int h = at.height >= 0 ? at.height : natural.cy;
            size.cx = std::max(size.cx, static_cast<LONG>(at.x + child->given_way_ + w));
            size.cy = std::max(size.cy, static_cast<LONG>(at.y + h));
        }
        POINT origin = content_origin();
        size.cx += origin.x;
        size.cy += origin.y;
        // A size that was asked for grows where the placed children need
        // more: the title's frame takes the picture's height, a row that
        // moved right widens its frame.
        if (requested_width_ >= 0) size.cx = std::max(static_cast<LONG>(requested_width_), size.cx);
        if (requested_height_ >= 0) size.cy = std::max(static_cast<LONG>(requested_height_), size.cy);
        return size;
    }
    // For a grid the requested size replaces the computed one, even when smaller: 200 asked and
    // 230 needed gives 200, where placed children would get 230.
    if (requested_width_ >= 0) size.cx = requested_width_;
    if (requested_height_ >= 0) size.cy = requested_height_;
    return size;
}

// Without a window or grid entries there is nothing to do; placed children are not touched here.
void Container::layout() {
    if (!hwnd_ || grid_.empty()) return;
    const int d = dpi();
    auto px = [d](int v) { return qm::scale(v, d); };
    // Sizes in device pixels: requests first, then the extra space by weight.
    size_t ncols = columns_.size(), nrows = rows_.size();
    // Counting both the configured lines and those that cells use keeps the indexing below in
    // range.
    for (const auto& e : grid_) {
        ncols = std::max(ncols, static_cast<size_t>(e.cell.column) + 1);
        nrows = std::max(nrows, static_cast<size_t>(e.cell.row) + 1);
    }
    std::vector<int> widths(ncols), heights(nrows), col_weight(ncols), row_weight(nrows);
    for (size_t i = 0; i < columns_.size(); ++i) {
        widths[i] = columns_[i].minsize;
        col_weight[i] = columns_[i].weight;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        heights[i] = rows_[i].minsize;
        row_weight[i] = rows_[i].weight;
    }
    // Each child is measured once.
    std::vector<SIZE> wants;
    // Kept in the order of grid_, so that the placing loop finds each size by the same index.
    wants.reserve(grid_.size());
    for (const auto& e : grid_) {
        SIZE want = e.widget->measured_size();
        wants.push_back(want);
        auto c = static_cast<size_t>(e.cell.column), r = static_cast<size_t>(e.cell.row);
        widths[c] = std::max(widths[c], static_cast<int>(want.cx) + 2 * e.cell.padx);
        heights[r] = std::max(heights[r], static_cast<int>(want.cy) + 2 * e.cell.pady);
    }
    // The requests in pixels, each line's edges scaled on their own: the
    // lines together take what their 96 DPI sum scales to, as the
    // container's natural size does.
    auto to_pixels = [&px](std::vector<int>& sizes) {
        int sum = 0;
        for (int& size : sizes) {
            // At 144 DPI two sizes of 5 together take px(10) = 15 pixels; scaled one by one, 7.5
            // would be rounded twice and give 14 or 16.
            const int start = px(sum);
            sum += size;
            size = px(sum) - start;
        }
    };
    to_pixels(widths);
    to_pixels(heights);
    RECT client;
    GetClientRect(hwnd_, &client);
    POINT origin = content_origin();
    auto spread = [](std::vector<int>& sizes, const std::vector<int>& weights, int space) {
        int used = 0, total_weight = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            used += sizes[i];
            total_weight += weights[i];
        }
        int extra = space - used;
        // Lines never shrink: when the space is too small they keep their requests and run past
        // the client area. Without weights the extra space stays empty at the end.
        if (extra <= 0 || total_weight == 0) return;
        int given = 0, weight_so_far = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (!weights[i]) continue;
            weight_so_far += weights[i];
            // Each share is the rounded running total less what has been given, so no pixel is
            // lost. With 10 extra pixels and weights 1, 1, 1 the totals are 3, 7 and 10, and the
            // shares 3, 4 and 3.
            int share = MulDiv(extra, weight_so_far, total_weight) - given;
            sizes[i] += share;
            given += share;
        }
    };
    spread(widths, col_weight, client.right - px(origin.x));
    spread(heights, row_weight, client.bottom - px(origin.y));
    // One more edge than there are lines: each entry is where a line starts, and the last is where
    // the final line ends.
    std::vector<int> lefts(ncols + 1, px(origin.x)), tops(nrows + 1, px(origin.y));
    for (size_t i = 0; i < ncols; ++i) lefts[i + 1] = lefts[i] + widths[i];
    for (size_t i = 0; i < nrows; ++i) tops[i + 1] = tops[i] + heights[i];
    for (size_t i = 0; i < grid_.size(); ++i) {
        const auto& e = grid_[i];
        const SIZE want = wants[i];
        auto c = static_cast<size_t>(e.cell.column), r = static_cast<size_t>(e.cell.row);
        int padx = px(e.cell.padx), pady = px(e.cell.pady);
        int cell_w = widths[c] - 2 * padx, cell_h = heights[r] - 2 * pady;
        const Sticky sticky = e.cell.sticky;
        const bool n = sticks_to(sticky, Sticky::n), s = sticks_to(sticky, Sticky::s);
        const bool east = sticks_to(sticky, Sticky::e), west = sticks_to(sticky, Sticky::w);
        int w = east && west ? cell_w : std::min(cell_w, px(want.cx));
        int h = n && s ? cell_h : std::min(cell_h, px(want.cy));
        // A child 80 wide in a cell of 100 stands 0 from the cell's left when it sticks west, 20
        // when only east, and 10 when neither.
        int left = lefts[c] + padx + (west ? 0 : east ? cell_w - w : (cell_w - w) / 2);
        int top = tops[r] + pady + (n ? 0 : s ? cell_h - h : (cell_h - h) / 2);
        // The padding is rounded apart from the cell, so twice the padding can exceed a very small
        // cell; the size is then held at 0.
        e.widget->move_window(left, top, std::max(w, 0), std::max(h, 0));
    }
}

COLORREF Container::background_color() const {
    if (background) return *background.value;
    // The system colour is asked for on each call, so a change of it shows at the next drawing.
    return GetSysColor(COLOR_BTNFACE);
}

HBRUSH Container::background_brush() const { return brush_for(background_color()); }

// The children take the new DPI first, because the rows and the grid are then worked out from
// their new sizes. Both run directly, without waiting for a batch to end.
void Container::apply_dpi() {
    Widget::apply_dpi();
    for (auto& child : children_) child->apply_dpi();
    give_way();
    layout();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

}  // namespace qm

#include "toolkit/widget_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>

#include "base/error.h"
#include "toolkit/dpi_win.h"
#include "toolkit/menu_win.h"
#include "base/text_win.h"

namespace qm {

namespace {
constexpr wchar_t kWidgetProperty[] = L"qm.widget";
constexpr wchar_t kContainerClass[] = L"QmContainer";
constexpr wchar_t kTopLevelClass[] = L"QmTopLevel";

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

void register_class(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    if (GetClassInfoExW(instance(), name, &info)) return;
    info.style = CS_DBLCLKS;
    info.lpfnWndProc = proc;
    info.hInstance = instance();
    info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    info.lpszClassName = name;
    if (!RegisterClassExW(&info)) throw Error("window class: " + system_error_text(GetLastError()));
}

int to96(int px, int dpi) { return MulDiv(px, 96, dpi) + ((px * 96) % dpi ? 1 : 0); }

bool has(const char* sticky, char c) { return sticky && std::strchr(sticky, c); }
}  // namespace

namespace {
std::function<void(const std::string&)>& failure_reporter() {
    static std::function<void(const std::string&)> reporter;
    return reporter;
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

void set_failure_reporter(std::function<void(const std::string&)> reporter) {
    failure_reporter() = std::move(reporter);
}

void report_failure(const std::string& text) {
    if (failure_reporter()) {
        failure_reporter()(text);
        return;
    }
    MessageBoxW(GetActiveWindow(), widen(text).c_str(), L"エラー", MB_OK | MB_ICONERROR);
}

HBRUSH brush_for(COLORREF color) {
    static std::map<COLORREF, HBRUSH> brushes;
    auto it = brushes.find(color);
    if (it != brushes.end()) return it->second;
    HBRUSH brush = CreateSolidBrush(color);
    brushes.emplace(color, brush);
    return brush;
}

// ---------------------------------------------------------------- Widget

Widget::~Widget() {
    if (!hwnd_) return;
    HWND hwnd = hwnd_;
    detach();
    DestroyWindow(hwnd);
}

Widget* Widget::from(HWND hwnd) {
    return hwnd ? static_cast<Widget*>(GetPropW(hwnd, kWidgetProperty)) : nullptr;
}

void Widget::attach(HWND hwnd) {
    if (!hwnd) throw Error("CreateWindowEx: " + system_error_text(GetLastError()));
    hwnd_ = hwnd;
    SetPropW(hwnd, kWidgetProperty, this);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), FALSE);
}

void Widget::detach() {
    if (!hwnd_) return;
    if (subclassed_) RemoveWindowSubclass(hwnd_, subclass_proc, 0);
    subclassed_ = false;
    RemovePropW(hwnd_, kWidgetProperty);
    hwnd_ = nullptr;
}

void Widget::subclass() {
    if (hwnd_ && !subclassed_) subclassed_ = SetWindowSubclass(hwnd_, subclass_proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Widget::subclass_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Widget*>(data);
    if (msg == WM_NCDESTROY) {
        self->detach();
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    return guarded([&] { return self->control_proc(msg, wp, lp); });
}

LRESULT Widget::control_proc(UINT msg, WPARAM wp, LPARAM lp) { return default_proc(msg, wp, lp); }

LRESULT Widget::default_proc(UINT msg, WPARAM wp, LPARAM lp) { return DefSubclassProc(hwnd_, msg, wp, lp); }

int Widget::dpi() const { return dpi_of(hwnd_ ? hwnd_ : (parent_ ? parent_->hwnd() : nullptr)); }

int Widget::scale(int px) const { return qm::scale(px, dpi()); }

void Widget::place(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    placed_ = true;
    apply_geometry();
}

void Widget::apply_geometry() {
    if (!hwnd_ || !placed_ || !parent_) return;
    SIZE natural{0, 0};
    if (width_ < 0 || height_ < 0) natural = natural_size();
    int w = width_ >= 0 ? width_ : natural.cx;
    int h = height_ >= 0 ? height_ : natural.cy;
    POINT origin = parent_->content_origin();
    SetWindowPos(hwnd_, nullptr, scale(origin.x + x_), scale(origin.y + y_), scale(w), scale(h),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE Widget::text_extent(const std::string& text) const {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_for(font_, dpi()));
    std::wstring wide = widen(text);
    SIZE size{0, 0};
    RECT rect{0, 0, 0, 0};
    if (!wide.empty()) {
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, DT_CALCRECT | DT_NOPREFIX);
        size = {rect.right - rect.left, rect.bottom - rect.top};
    } else {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return size;
}

SIZE Widget::natural_size() const {
    SIZE text = text_extent(this->text());
    int d = dpi();
    return {to96(text.cx, d) + 4, to96(text.cy, d) + 4};
}

void Widget::set_enabled(bool enabled) {
    if (hwnd_) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

bool Widget::enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

void Widget::set_text(const std::string& text) {
    if (!hwnd_) return;
    SetWindowTextW(hwnd_, widen(text).c_str());
    if (placed_ && (width_ < 0 || height_ < 0)) apply_geometry();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

std::string Widget::text() const {
    if (!hwnd_) return {};
    int n = GetWindowTextLengthW(hwnd_);
    std::wstring buffer(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd_, buffer.data(), n + 1);
    buffer.resize(static_cast<size_t>(n));
    return narrow(buffer);
}

void Widget::focus() {
    if (hwnd_) SetFocus(hwnd_);
}

void Widget::set_font(const FontSpec& font) {
    font_ = font;
    if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), TRUE);
    apply_geometry();
}

void Widget::show(bool visible) {
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Widget::visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

HBRUSH Widget::on_ctl_color(HDC dc) {
    // Buttons and static texts stand on their parent's background; entries
    // keep the system's.
    if (!parent_ || !hwnd_) return nullptr;
    wchar_t cls[16] = {};
    GetClassNameW(hwnd_, cls, 16);
    if (lstrcmpiW(cls, L"BUTTON") != 0 && lstrcmpiW(cls, L"STATIC") != 0) return nullptr;
    SetBkColor(dc, parent_->background_color());
    return parent_->background_brush();
}

void Widget::apply_dpi() {
    if (!hwnd_) return;
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(font_, dpi())), TRUE);
    apply_geometry();
}

// ---------------------------------------------------------------- Container

Container::~Container() {
    if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    clear();
}

void Container::create(Container* parent, DWORD style, DWORD ex_style, const std::wstring& title, HWND owner) {
    const wchar_t* cls = parent ? kContainerClass : kTopLevelClass;
    register_class(cls, window_proc);
    HWND parent_window = parent ? parent->hwnd() : owner;
    HWND hwnd = CreateWindowExW(ex_style | WS_EX_CONTROLPARENT, cls, title.c_str(), style, CW_USEDEFAULT,
                                CW_USEDEFAULT, parent ? 0 : CW_USEDEFAULT, parent ? 0 : CW_USEDEFAULT,
                                parent_window, nullptr, instance(), this);
    attach(hwnd);
}

LRESULT CALLBACK Container::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<Container*>(create->lpCreateParams)->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Container*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        LRESULT result = guarded([&] { return self->handle(msg, wp, lp); });
        self->detach();
        return result;
    }
    return guarded([&] { return self->handle(msg, wp, lp); });
}

LRESULT Container::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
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
        if (HBRUSH brush = child ? child->on_ctl_color(reinterpret_cast<HDC>(wp)) : nullptr)
            return reinterpret_cast<LRESULT>(brush);
        break;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(reinterpret_cast<HDC>(wp), &client, background_brush());
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT client;
        GetClientRect(hwnd_, &client);
        paint(dc, client);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_SIZE:
        layout();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

void Container::paint(HDC, const RECT&) {}

void Container::clear() {
    grid_.clear();
    // Destroy the newest first, as the windows were stacked.
    while (!children_.empty()) children_.pop_back();
}

void Container::remove(Widget& child) {
    std::erase_if(grid_, [&](const GridEntry& e) { return e.widget == &child; });
    std::erase_if(children_, [&](const std::unique_ptr<Widget>& w) { return w.get() == &child; });
}

void Container::grid(Widget& child, const GridCell& cell) {
    auto it = std::find_if(grid_.begin(), grid_.end(), [&](const GridEntry& e) { return e.widget == &child; });
    if (it != grid_.end())
        it->cell = cell;
    else
        grid_.push_back({&child, cell});
    child.placed_ = false;
    layout();
}

void Container::grid_forget(Widget& child) {
    std::erase_if(grid_, [&](const GridEntry& e) { return e.widget == &child; });
}

std::vector<Widget*> Container::grid_slaves() const {
    std::vector<Widget*> out;
    for (const auto& entry : grid_) out.push_back(entry.widget);
    return out;
}

void Container::row_configure(int row, int weight, int minsize) {
    if (rows_.size() <= static_cast<size_t>(row)) rows_.resize(static_cast<size_t>(row) + 1);
    rows_[static_cast<size_t>(row)] = {weight, minsize};
    layout();
}

void Container::column_configure(int column, int weight, int minsize) {
    if (columns_.size() <= static_cast<size_t>(column)) columns_.resize(static_cast<size_t>(column) + 1);
    columns_[static_cast<size_t>(column)] = {weight, minsize};
    layout();
}

void Container::set_requested_size(int width, int height) {
    requested_width_ = width;
    requested_height_ = height;
    apply_geometry();
    if (parent_) parent_->layout();
}

SIZE Container::grid_request() const {
    std::vector<int> widths(columns_.size()), heights(rows_.size());
    for (size_t i = 0; i < columns_.size(); ++i) widths[i] = columns_[i].minsize;
    for (size_t i = 0; i < rows_.size(); ++i) heights[i] = rows_[i].minsize;
    for (const auto& entry : grid_) {
        auto c = static_cast<size_t>(entry.cell.column), r = static_cast<size_t>(entry.cell.row);
        if (widths.size() <= c) widths.resize(c + 1);
        if (heights.size() <= r) heights.resize(r + 1);
        SIZE want = entry.widget->natural_size();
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
            if (!child->placed_) continue;
            SIZE natural = (child->width_ < 0 || child->height_ < 0) ? child->natural_size() : SIZE{0, 0};
            int w = child->width_ >= 0 ? child->width_ : natural.cx;
            int h = child->height_ >= 0 ? child->height_ : natural.cy;
            size.cx = std::max(size.cx, static_cast<LONG>(child->x_ + w));
            size.cy = std::max(size.cy, static_cast<LONG>(child->y_ + h));
        }
        POINT origin = content_origin();
        size.cx += origin.x;
        size.cy += origin.y;
    }
    if (requested_width_ >= 0) size.cx = requested_width_;
    if (requested_height_ >= 0) size.cy = requested_height_;
    return size;
}

void Container::layout() {
    if (!hwnd_ || grid_.empty()) return;
    // Sizes in device pixels: requests first, then the extra space by weight.
    size_t ncols = columns_.size(), nrows = rows_.size();
    for (const auto& e : grid_) {
        ncols = std::max(ncols, static_cast<size_t>(e.cell.column) + 1);
        nrows = std::max(nrows, static_cast<size_t>(e.cell.row) + 1);
    }
    std::vector<int> widths(ncols), heights(nrows), col_weight(ncols), row_weight(nrows);
    for (size_t i = 0; i < columns_.size(); ++i) {
        widths[i] = scale(columns_[i].minsize);
        col_weight[i] = columns_[i].weight;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        heights[i] = scale(rows_[i].minsize);
        row_weight[i] = rows_[i].weight;
    }
    for (const auto& e : grid_) {
        SIZE want = e.widget->natural_size();
        auto c = static_cast<size_t>(e.cell.column), r = static_cast<size_t>(e.cell.row);
        widths[c] = std::max(widths[c], scale(want.cx + 2 * e.cell.padx));
        heights[r] = std::max(heights[r], scale(want.cy + 2 * e.cell.pady));
    }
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
        if (extra <= 0 || total_weight == 0) return;
        int given = 0, weight_so_far = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (!weights[i]) continue;
            weight_so_far += weights[i];
            int share = MulDiv(extra, weight_so_far, total_weight) - given;
            sizes[i] += share;
            given += share;
        }
    };
    spread(widths, col_weight, client.right - scale(origin.x));
    spread(heights, row_weight, client.bottom - scale(origin.y));
    for (const auto& e : grid_) {
        auto c = static_cast<size_t>(e.cell.column), r = static_cast<size_t>(e.cell.row);
        int x = scale(origin.x), y = scale(origin.y);
        for (size_t i = 0; i < c; ++i) x += widths[i];
        for (size_t i = 0; i < r; ++i) y += heights[i];
        int padx = scale(e.cell.padx), pady = scale(e.cell.pady);
        int cell_w = widths[c] - 2 * padx, cell_h = heights[r] - 2 * pady;
        SIZE want = e.widget->natural_size();
        int w = has(e.cell.sticky, 'e') && has(e.cell.sticky, 'w') ? cell_w : std::min(cell_w, scale(want.cx));
        int h = has(e.cell.sticky, 'n') && has(e.cell.sticky, 's') ? cell_h : std::min(cell_h, scale(want.cy));
        int left = x + padx + (has(e.cell.sticky, 'w') ? 0 : has(e.cell.sticky, 'e') ? cell_w - w : (cell_w - w) / 2);
        int top = y + pady + (has(e.cell.sticky, 'n') ? 0 : has(e.cell.sticky, 's') ? cell_h - h : (cell_h - h) / 2);
        if (e.widget->hwnd())
            SetWindowPos(e.widget->hwnd(), nullptr, left, top, std::max(w, 0), std::max(h, 0),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

COLORREF Container::background_color() const {
    if (background) return *background.value;
    return GetSysColor(COLOR_BTNFACE);
}

HBRUSH Container::background_brush() const { return brush_for(background_color()); }

void Container::apply_dpi() {
    Widget::apply_dpi();
    for (auto& child : children_) child->apply_dpi();
    layout();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---------------------------------------------------------------- Frame, GroupFrame

Frame::Frame(Container& parent) : Container(&parent) {
    create(&parent, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, L"", nullptr);
}

GroupFrame::GroupFrame(Container& parent, Args args) : Container(&parent) {
    font_ = args.font;
    create(&parent, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, widen(args.text), nullptr);
}

int GroupFrame::caption_height() const {
    SIZE text = text_extent(this->text().empty() ? " " : this->text());
    return MulDiv(text.cy, 96, dpi());
}

POINT GroupFrame::content_origin() const { return {4, caption_height() + 2}; }

SIZE GroupFrame::natural_size() const {
    // A size that was asked for is the frame's whole size, border and
    // caption included; otherwise the frame has room for its children, its
    // border and its caption.
    SIZE size = Container::natural_size();
    const SIZE requested = requested_size();
    SIZE caption = text_extent(text());
    if (requested.cx < 0) size.cx = std::max(size.cx + 4, static_cast<LONG>(MulDiv(caption.cx, 96, dpi()) + 24));
    if (requested.cy < 0) size.cy += 4;
    return size;
}

void GroupFrame::paint(HDC dc, const RECT& client) {
    std::wstring caption = widen(text());
    HGDIOBJ old = SelectObject(dc, font_for(font_, dpi()));
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    RECT border = client;
    border.top += extent.cy / 2;
    DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
        RECT text_rect{scale(8), 0, scale(8) + extent.cx + scale(4), extent.cy};
        FillRect(dc, &text_rect, background_brush());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TextOutW(dc, scale(10), 0, caption.c_str(), static_cast<int>(caption.size()));
    }
    SelectObject(dc, old);
}

// ---------------------------------------------------------------- TopLevel

TopLevel::TopLevel(Args args) : Container(nullptr) {
    quit_on_destroy_ = args.quit_on_destroy;
    resizable_ = args.resizable;
    DWORD style = WS_CLIPCHILDREN | (args.resizable ? WS_OVERLAPPEDWINDOW
                                                    : (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    DWORD ex_style = args.topmost ? WS_EX_TOPMOST : 0;
    create(nullptr, style, ex_style, widen(args.title), args.owner);
    if (args.width > 0 && args.height > 0) set_client_size(args.width, args.height);
}

TopLevel::~TopLevel() {
    if (hwnd_) {
        SetMenu(hwnd_, nullptr);
    }
    clear();
    if (hwnd_) {
        HWND hwnd = hwnd_;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        Widget::detach();
        DestroyWindow(hwnd);
    }
    if (big_icon_) DestroyIcon(big_icon_);
    if (small_icon_) DestroyIcon(small_icon_);
}

void TopLevel::set_title(const std::string& title) { SetWindowTextW(hwnd_, widen(title).c_str()); }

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
    if (big_icon_) DestroyIcon(big_icon_);
    if (small_icon_) DestroyIcon(small_icon_);
    big_icon_ = big;
    small_icon_ = small_icon;
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
}

void TopLevel::set_menu(HMENU menu) {
    SetMenu(hwnd_, menu);
    if (client_width_ > 0) set_client_size(client_width_, client_height_);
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
        if (on_destroy) on_destroy();
        if (quit_on_destroy_) PostQuitMessage(0);
        return 0;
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
    default:
        return Container::handle(msg, wp, lp);
    }
}

// ---------------------------------------------------------------- event loop

namespace {
bool dispatch_one(MSG& msg) {
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && IsDialogMessageW(root, &msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}
}  // namespace

int run_event_loop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) dispatch_one(msg);
    return static_cast<int>(msg.wParam);
}

void pump_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        dispatch_one(msg);
    }
}

}  // namespace qm

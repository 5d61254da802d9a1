#pragma once
// The toolkit's core: widgets bound to their windows, containers that own
// their children, place and grid geometry in 96-DPI pixels.
//
// A page is written like its widget table:
//     auto& title = add<Label>(Label::Args{.text = " 環境設定", .image = img, .font = kTitleFont});
//     title.place(10, 10);
//     add<Button>(Button::Args{.text = "設定する", .fg = "red", .on_click = [this] { save(); }})
//         .place(10, 400, 100, 30);
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/colors_win.h"
#include "toolkit/fonts_win.h"

namespace qm {

class Container;

class Widget {
public:
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    HWND hwnd() const { return hwnd_; }
    Container* parent() const { return parent_; }
    static Widget* from(HWND hwnd);

    int dpi() const;
    int scale(int px) const;

    // Absolute placement at (x, y) in the parent's content area; a size of -1
    // is the widget's natural size. Positions and sizes are at 96 DPI.
    void place(int x, int y, int width = -1, int height = -1);
    // The natural size at 96 DPI.
    virtual SIZE natural_size() const;

    void set_enabled(bool enabled);
    bool enabled() const;
    void set_text(const std::string& text);
    std::string text() const;
    void focus();
    void set_font(const FontSpec& font);
    void show(bool visible);
    bool visible() const;

    // Messages the parent hands on to the child they concern.
    virtual void on_command(WORD /*code*/) {}
    virtual LRESULT on_notify(NMHDR* /*header*/) { return 0; }
    virtual bool on_draw_item(DRAWITEMSTRUCT* /*item*/) { return false; }
    // The brush for WM_CTLCOLOR*; null for the default.
    virtual HBRUSH on_ctl_color(HDC dc);

    // Re-applies fonts and geometry after a DPI change.
    virtual void apply_dpi();

protected:
    explicit Widget(Container* parent) : parent_(parent) {}
    // Takes ownership of a window created for this widget.
    void attach(HWND hwnd);
    // Lets a standard control's messages reach `control_proc`.
    void subclass();
    virtual LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT default_proc(UINT msg, WPARAM wp, LPARAM lp);
    void apply_geometry();
    SIZE text_extent(const std::string& text) const;  // at the current DPI
    // Forgets the window (it is being destroyed).
    void detach();

    HWND hwnd_ = nullptr;
    Container* parent_ = nullptr;
    FontSpec font_{};
    int x_ = 0, y_ = 0, width_ = -1, height_ = -1;
    bool placed_ = false;

private:
    static LRESULT CALLBACK subclass_proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    bool subclassed_ = false;
    friend class Container;
};

// Grid placement of a child in its container's grid.
struct GridCell {
    int row = 0;
    int column = 0;
    const char* sticky = "";  // any of "nsew"
    int padx = 0;
    int pady = 0;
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
        return ref;
    }
    // Destroys every child widget (and its window).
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
    void layout();

protected:
    explicit Container(Container* parent) : Widget(parent) {}
    // What set_requested_size asked for; -1 where nothing was asked.
    SIZE requested_size() const { return {requested_width_, requested_height_}; }
    // Creates the container's window of the project's own class.
    void create(Container* parent, DWORD style, DWORD ex_style, const std::wstring& title, HWND owner);
    virtual LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    virtual void paint(HDC dc, const RECT& client);

private:
    static LRESULT CALLBACK window_proc(HWND, UINT, WPARAM, LPARAM);
    struct GridEntry {
        Widget* widget;
        GridCell cell;
    };
    struct LineConfig {
        int weight = 0;
        int minsize = 0;
    };
    SIZE grid_request() const;
    std::vector<std::unique_ptr<Widget>> children_;
    std::vector<GridEntry> grid_;
    std::vector<LineConfig> rows_, columns_;
    int requested_width_ = -1, requested_height_ = -1;
};

// A plain child frame.
class Frame : public Container {
public:
    explicit Frame(Container& parent);
};

// A frame with a caption on its border; children are placed below the caption.
class GroupFrame : public Container {
public:
    struct Args {
        std::string text;
        FontSpec font = kCaptionFont;
    };
    GroupFrame(Container& parent, Args args);
    POINT content_origin() const override;
    SIZE natural_size() const override;

protected:
    void paint(HDC dc, const RECT& client) override;

private:
    int caption_height() const;  // at 96 DPI
};

// A top-level window: the main window, or one owned by it.
class TopLevel : public Container {
public:
    struct Args {
        std::string title;
        int width = 0;   // client size at 96 DPI
        int height = 0;
        HWND owner = nullptr;
        bool resizable = true;
        bool topmost = false;
        bool quit_on_destroy = false;  // the main window ends the event loop
    };
    explicit TopLevel(Args args);
    ~TopLevel() override;

    void set_title(const std::string& title);
    // Sets the client area below the menu bar, at 96 DPI.
    void set_client_size(int width, int height);
    SIZE client_size() const;  // in pixels
    void set_icons(HICON big, HICON small_icon);
    void set_menu(HMENU menu);
    void show_window();
    void move_to(int x, int y);  // screen pixels
    void destroy();

    // The close button; destroys the window when unset.
    std::function<void()> on_close;
    // Moves and resizes.
    std::function<void()> on_configure;
    std::function<void()> on_destroy;

protected:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool quit_on_destroy_ = false;
    bool resizable_ = true;
    HICON big_icon_ = nullptr, small_icon_ = nullptr;
    int client_width_ = 0, client_height_ = 0;
};

// A failure that escapes an action (a click, a menu command, any message of
// the project's windows) ends at the window procedure, the edge of the event
// loop: it is shown there in an error box "エラー" with its text. The program
// routes it to its own message boxes.
void set_failure_reporter(std::function<void(const std::string&)> reporter);
void report_failure(const std::string& text);

// Runs the event loop until the main window ends it; returns the exit code.
int run_event_loop();
// Handles the messages waiting now (tests use it to let windows react).
void pump_messages();

// A brush of a colour, shared and kept until the program ends.
HBRUSH brush_for(COLORREF color);

}  // namespace qm

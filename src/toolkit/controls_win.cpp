/*
 * Wraps the Win32 label, button, edit, spin box, combo box, radio and check controls as widgets of
 * a Container. Each constructor sets the font, creates a child window of zero size, attaches it
 * and then subclasses it; the layout gives it a place later. Sizes are asked for through
 * natural_size() in 96-DPI units, while painting and placing scale them up to the widget's own
 * DPI. What the user does comes back through on_command, on_notify or on_draw_item, which call the
 * handlers or change the state. Radio and check buttons keep their state in a shared variable and
 * listen to it, so that a change from elsewhere shows too.
 */
#include "toolkit/controls_win.h"

#include <commctrl.h>

#include <algorithm>

#include "base/error.h"
#include "toolkit/char_button_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/menu_win.h"
#include "base/text_win.h"

namespace qm {

namespace {
constexpr wchar_t kLabelClass[] = L"QmLabel";

// Creates the control with no size and a fresh id, counted up from 101. Throws when Windows
// refuses the window, so a caller never attaches a null handle.
HWND create_control(Container& parent, const wchar_t* cls, const std::string& text, DWORD style, DWORD ex_style = 0) {
    static UINT next_id = 100;
    HWND hwnd = CreateWindowExW(ex_style, cls, widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                parent.hwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(++next_id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) throw Error("CreateWindowEx: " + system_error_text(GetLastError()));
    return hwnd;
}

// Pixels to 96-DPI units, rounded up so that text is not cut off by a fraction: 100 px at 144 DPI
// is 66.7 units and gives 67.
int to96(int px, int dpi) { return (px * 96 + dpi - 1) / dpi; }

int average_char_width(HWND hwnd, HFONT font) {
    HDC dc = GetDC(hwnd);
    // A DC from GetDC starts with the system font, so the font to be measured must be selected
    // first; the old one goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return metrics.tmAveCharWidth;
}
}  // namespace

// ---------------------------------------------------------------- Label

Label::Label(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    font_ = args_.font;
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // The class is registered by the first label only; later ones find it here.
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), kLabelClass, &info)) {
        info.lpfnWndProc = window_proc;
        info.hInstance = GetModuleHandleW(nullptr);
        info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        info.lpszClassName = kLabelClass;
        RegisterClassExW(&info);
    }
    // The last argument hands this label to window_proc, which receives it in WM_NCCREATE.
    HWND hwnd = CreateWindowExW(0, kLabelClass, widen(args_.text).c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                parent.hwnd(), nullptr, GetModuleHandleW(nullptr), this);
    attach(hwnd);
    subclass();
}

// Finds the Label through the window's user data: WM_NCCREATE stores it and WM_NCDESTROY clears
// it, so outside that span self is null and must be checked.
LRESULT CALLBACK Label::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<Label*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    case WM_ERASEBKGND:
        // Nothing is erased here, because paint() fills the whole client area itself; erasing
        // first would only flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a label: they validate the window, and without
        // them WM_PAINT would come again and again.
        HDC dc = BeginPaint(hwnd, &ps);
        if (self) self->paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        // The default procedure stores the new text first; the repaint asked for next then reads
        // it.
        LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE:
        // A disabled label draws its text grey: the state shows at once.
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Draws the image, if there is one, and then the text to its right, each centred vertically on its
// own height. The background is the label's own colour, else the parent's, else the system's
// button face.
void Label::paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    COLORREF bg = args_.bg ? *args_.bg.value : (parent_ ? parent_->background_color() : GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &client, brush_for(bg));
    int d = dpi();
    int x = qm::scale(1, d);
    if (args_.image) {
        int h = qm::scale(args_.image->height(), d);
        args_.image->draw(dc, x, (client.bottom - h) / 2, d);
        x += qm::scale(args_.image->width(), d);
    }
    std::wstring text = widen(this->text());
    if (text.empty()) return;
    HGDIOBJ old = SelectObject(dc, font_for(font_, d));
    RECT measure{0, 0, 0, 0};
    // Only measures: DT_CALCRECT fills in the size, which the centring needs and which may span
    // several lines. DT_NOPREFIX shows an ampersand as it is.
    DrawTextW(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_NOPREFIX);
    RECT rect{x, (client.bottom - measure.bottom) / 2, client.right, client.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd_) ? args_.fg.or_else(GetSysColor(COLOR_BTNTEXT)) : GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), -1, &rect, DT_LEFT | DT_NOPREFIX);
    SelectObject(dc, old);
}

// The image's size is already in 96-DPI units and only the text is converted. Text of 50 x 15
// beside a 16 x 16 image at 96 DPI gives 50 + 16 + 2 = 68 by 16 + 2 = 18. A label without text
// adds no line height.
SIZE Label::natural_size() const {
    int d = dpi();
    SIZE text = this->text().empty() ? SIZE{0, 0} : text_extent(this->text());
    int w = to96(text.cx, d), h = to96(text.cy, d);
    if (args_.image) {
        w += args_.image->width();
        h = std::max(h, args_.image->height());
    }
    return {w + 2, h + 2};
}

// ---------------------------------------------------------------- Button

Button::Button(Container& parent, Args args) : Widget(&parent), on_click(args.on_click), args_(std::move(args)) {
    font_ = args_.font;
    attach(create_control(parent, L"BUTTON", args_.text, WS_TABSTOP | BS_OWNERDRAW));
    // With an underlined letter the window text differs from args_.text: on_draw_item draws the
    // window text, while natural_size() measures the plain one.
    if (args_.underline >= 0)
        SetWindowTextW(hwnd_, Menu::item_text(args_.text, args_.underline, "").c_str());
    subclass();
}

SIZE Button::natural_size() const {
    int d = dpi();
    SIZE text = text_extent(args_.text);
    int w = to96(text.cx, d), h = to96(text.cy, d);
    if (args_.image) {
        // The 4 units between image and text count only when both are there, as in on_draw_item.
        // Text 40 wide with a 16 wide image at 96 DPI asks for 40 + 16 + 4 + 14 = 74.
        w += args_.image->width() + (args_.text.empty() ? 0 : 4);
        h = std::max(h, args_.image->height());
    }
    return {w + 14, h + 8};
}

void Button::on_command(WORD code) {
    // An owner-drawn button reports a quick second click as a double click:
    // for the user it is one more click.
    if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && on_click) on_click();
}

// BM_CLICK makes the control notify its parent as a real click does, so on_click runs through
// on_command, and before this returns. A disabled button does nothing.
void Button::click() {
    if (enabled()) SendMessageW(hwnd_, BM_CLICK, 0, 0);
}

// Paints the whole button, since BS_OWNERDRAW leaves everything to us: face, edge, then image and
// text centred as one block, and the focus frame last, on top.
bool Button::on_draw_item(DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    RECT rect = item->rcItem;
    bool pressed = item->itemState & ODS_SELECTED;
    bool disabled = item->itemState & ODS_DISABLED;
    int d = dpi();
    FillRect(dc, &rect, brush_for(args_.bg.or_else(GetSysColor(COLOR_BTNFACE))));
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    std::wstring text;
    {
        int n = GetWindowTextLengthW(hwnd_);
        // One place more for the terminating zero that GetWindowTextW writes; the second resize
        // cuts the string to the characters really copied.
        text.resize(static_cast<size_t>(n) + 1);
        text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), n + 1)));
    }
    HGDIOBJ old = SelectObject(dc, font_for(font_, d));
    RECT measure{0, 0, 0, 0};
    // With an underlined letter the ampersand is a mark and is not drawn; DT_HIDEPREFIX also drops
    // the underline while Windows hides keyboard cues. Without one, ampersands are plain text.
    // Measuring and drawing must use the same flag, or the block is centred by a wrong width.
    UINT prefix = args_.underline >= 0 ? ((item->itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0) : DT_NOPREFIX;
    if (!text.empty()) DrawTextW(dc, text.c_str(), -1, &measure, DT_CALCRECT | prefix);
    int image_w = args_.image ? qm::scale(args_.image->width(), d) : 0;
    int image_h = args_.image ? qm::scale(args_.image->height(), d) : 0;
    int gap = args_.image && !text.empty() ? qm::scale(4, d) : 0;
    int content_w = image_w + gap + measure.right;
    int shift = pressed ? 1 : 0;
    // In a button 100 px wide, an image of 16, a gap of 4 and text of 40 make 60, so the block
    // starts at 20; pressed, it starts at 21 and also moves down by one.
    int x = rect.left + (rect.right - rect.left - content_w) / 2 + shift;
    int mid = (rect.top + rect.bottom) / 2 + shift;
    if (args_.image) args_.image->draw(dc, x, mid - image_h / 2, d);
    if (!text.empty()) {
        RECT text_rect{x + image_w + gap, mid - measure.bottom / 2, x + content_w + 1, mid + measure.bottom};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : args_.fg.or_else(GetSysColor(COLOR_BTNTEXT)));
        DrawTextW(dc, text.c_str(), -1, &text_rect, DT_LEFT | prefix);
    }
    SelectObject(dc, old);
    if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT)) {
        RECT focus = rect;
        InflateRect(&focus, -qm::scale(3, d), -qm::scale(3, d));
        DrawFocusRect(dc, &focus);
    }
    return true;
}

// ---------------------------------------------------------------- Entry

Entry::Entry(Container& parent, Args args) : Widget(&parent) {
    font_ = args.font;
    // ES_NOHIDESEL keeps the selection visible while the focus is elsewhere.
    attach(create_control(parent, L"EDIT", args.text, WS_TABSTOP | ES_AUTOHSCROLL | ES_NOHIDESEL, WS_EX_CLIENTEDGE));
    subclass();
}

// Asks for 20 average characters whatever the text is, so typing never changes the layout. With an
// average of 7 px at 96 DPI that is 140 + 6 = 146.
SIZE Entry::natural_size() const {
    int d = dpi();
    SIZE line = text_extent("");
    return {to96(average_char_width(hwnd_, font_for(font_, d)) * 20, d) + 6, to96(line.cy, d) + 6};
}

void Entry::on_command(WORD code) {
    // A single-line edit control reports EN_CHANGE for text set by the program too, not only for
    // typing.
    if (code == EN_CHANGE && on_change) on_change();
}

// ---------------------------------------------------------------- SpinBox

namespace {
constexpr int kUpDownWidth = 17;  // at 96 DPI

// Reads a whole decimal number with an optional sign and spaces around it: " -5 " gives -5, while
// "", "-" and "5a" fail. On failure value is left untouched.
bool parse_int(const std::string& text, int& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t start = i;
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 1000000000) v = v * 10 + (text[i++] - '0');
    // No digit was read, so a lone sign or an empty field is not taken for 0.
    if (i == start) return false;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return false;
    value = static_cast<int>(negative ? -v : v);
    return true;
}
}  // namespace

SpinBox::SpinBox(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    font_ = args_.font;
    attach(create_control(parent, L"EDIT", args_.text, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE));
    subclass();
    // The arrows are a child of the parent, not of the field, and have no alignment or buddy-text
    // style: place_updown() puts them beside the field and step() writes the number.
    updown_ = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0,
                              0, parent.hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!updown_) throw Error("up-down control: " + system_error_text(GetLastError()));
    // Marks the arrows as belonging to this spin box; the destructor compares the mark before it
    // destroys them.
    SetPropW(updown_, L"qm.widget", this);
    SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd_), 0);
    // The arrows always have room to move; every step is computed here.
    SendMessageW(updown_, UDM_SETRANGE32, 0, 2);
    SendMessageW(updown_, UDM_SETPOS32, 0, 1);
}

SpinBox::~SpinBox() {
    // The arrows go with their parent window; a handle that no longer names
    // them is left alone.
    if (updown_ && GetPropW(updown_, L"qm.widget") == this) {
        RemovePropW(updown_, L"qm.widget");
        DestroyWindow(updown_);
    }
}

// The width covers the field and the arrows together; control_proc takes the arrows' part off
// again when the window is sized. A field of 140 at 96 DPI asks for 140 + 6 + 17 = 163.
SIZE SpinBox::natural_size() const {
    int d = dpi();
    SIZE line = text_extent("");
    const int text_width = args_.width_chars > 0 ? char_width(font_, args_.width_chars, d)
                                                 : to96(average_char_width(hwnd_, font_for(font_, d)) * 20, d);
    return {text_width + 6 + kUpDownWidth, to96(line.cy, d) + 6};
}

LRESULT SpinBox::control_proc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        // The widget is given room for both windows and the field keeps what the arrows leave: 163
        // at 96 DPI becomes 146. So a size must always be given for the whole widget; passing back
        // the field's own width would narrow it again. With SWP_NOSIZE, cx carries no size.
        if (!(pos->flags & SWP_NOSIZE)) pos->cx = std::max(0, pos->cx - scale(kUpDownWidth));
    } else if (msg == WM_WINDOWPOSCHANGED) {
        // The default handling comes first; the arrows are then set against the field's new
        // rectangle.
        LRESULT result = default_proc(msg, wp, lp);
        place_updown();
        return result;
    } else if (msg == WM_ENABLE && updown_) {
        // The arrows are a window of their own: they follow the field, so
        // that a disabled spin box cannot be stepped either.
        EnableWindow(updown_, wp ? TRUE : FALSE);
    }
    return default_proc(msg, wp, lp);
}

// Puts the arrows at the field's right edge, at the same height and just behind it in the Z order.
// Does nothing while the arrows do not exist yet, as when messages arrive during construction.
void SpinBox::place_updown() {
    if (!updown_ || !hwnd_ || !parent_) return;
    RECT rect;
    GetWindowRect(hwnd_, &rect);
    // GetWindowRect answers in screen coordinates, but a child is placed in its parent's client
    // coordinates.
    MapWindowPoints(nullptr, parent_->hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(updown_, hwnd_, rect.right, rect.top, scale(kUpDownWidth), rect.bottom - rect.top, SWP_NOACTIVATE);
}

void SpinBox::apply_dpi() {
    Widget::apply_dpi();
    // The arrows' width depends on the DPI, so they are placed anew even if the field itself was
    // not moved.
    place_updown();
}

LRESULT SpinBox::on_notify(NMHDR* header) {
    if (header->code == UDN_DELTAPOS) {
        auto* change = reinterpret_cast<NMUPDOWN*>(header);
        // Only the sign counts: a held arrow may report larger steps. Up is positive because the
        // range set in the constructor runs upwards.
        step(change->iDelta > 0 ? 1 : -1);
        return TRUE;  // the control's own position stays
    }
    return 0;
}

// Moves the number by one and keeps it within from and to. With 0 to 59 and wrap, 59 goes up to 0
// and 0 goes down to 59; without wrap both stay. A typed 75 is brought back by the next step. Text
// that is no number becomes from, in either direction.
void SpinBox::step(int direction) {
    int value = 0;
    if (!parse_int(text(), value)) {
        value = args_.from;
    } else {
        value += direction;
        if (value > args_.to) value = args_.wrap ? args_.from : args_.to;
        if (value < args_.from) value = args_.wrap ? args_.to : args_.from;
    }
    set_text(std::to_string(value));
}

// ---------------------------------------------------------------- ComboBox

namespace {
constexpr int kDropDownHeight = 220;  // the list below the field, at 96 DPI
}

ComboBox::ComboBox(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    font_ = args_.font;
    attach(create_control(parent, L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
    subclass();
    // The list has no sort style, so an entry's index in the control equals its index in
    // args_.values; value() relies on that.
    for (const auto& value : args_.values)
        SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(value).c_str()));
    set_current(args_.current);
}

// The height asked for is that of the closed field alone; control_proc adds the list's share when
// the window is sized.
SIZE ComboBox::natural_size() const {
    int d = dpi();
    SIZE line = text_extent("");
    return {to96(average_char_width(hwnd_, font_for(font_, d)) * 20, d) + 24, to96(line.cy, d) + 8};
}

void ComboBox::apply_dpi() { Widget::apply_dpi(); }

LRESULT ComboBox::control_proc(UINT msg, WPARAM wp, LPARAM lp) {
    // The window's height includes the list it drops down; the control's
    // own move to the height of its field, while it handles its new size,
    // is left as it is.
    if (msg == WM_WINDOWPOSCHANGING && !resizing_itself_) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        // A height of 23 given by the layout at 96 DPI becomes 243, of which 220 are for the open
        // list.
        if (!(pos->flags & SWP_NOSIZE)) pos->cy += scale(kDropDownHeight);
    }
    if (msg == WM_SIZE) {
        // Handling WM_SIZE, the control resizes itself, which sends WM_WINDOWPOSCHANGING from
        // within this call; the flag keeps the list's height from being added a second time.
        resizing_itself_ = true;
        LRESULT result = default_proc(msg, wp, lp);
        resizing_itself_ = false;
        return result;
    }
    return default_proc(msg, wp, lp);
}

void ComboBox::on_command(WORD code) {
    // CBN_SELCHANGE comes from the user's choice only; set_current() does not run on_select.
    if (code == CBN_SELCHANGE && args_.on_select) args_.on_select();
}

// CB_ERR, which is -1, when nothing is selected.
int ComboBox::current() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

// An index of -1 clears the selection.
void ComboBox::set_current(int index) { SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

// Takes the text from args_.values rather than from the control, and gives an empty string when
// nothing is selected.
std::string ComboBox::value() const {
    int index = current();
    return index >= 0 && static_cast<size_t>(index) < args_.values.size() ? args_.values[static_cast<size_t>(index)]
                                                                           : std::string();
}

// ---------------------------------------------------------------- RadioButton, CheckButton

namespace {
// The box or circle and its text.
SIZE check_size(const Widget& widget, SIZE text_extent) {
    int d = widget.dpi();
    // The mark needs at least 13 units of height, even beside smaller text: text of 60 x 10 at 96
    // DPI gives 80 by 17.
    return {to96(text_extent.cx, d) + 20, std::max(to96(text_extent.cy, d), 13) + 4};
}

// A colour of the widget's own, else the parent's background.
HBRUSH own_background(const Color& bg, HDC dc) {
    // The control draws its text on the DC's background colour, so that must match the brush. bg
    // must hold a value; both callers test it first.
    SetBkColor(dc, *bg.value);
    return brush_for(*bg.value);
}
}  // namespace

RadioButton::RadioButton(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    font_ = args_.font;
    // BS_RADIOBUTTON does not check itself on a click: the mark is set only by sync(), from the
    // variable. Buttons that share a variable thus agree on which one is checked.
    attach(create_control(parent, L"BUTTON", args_.text, WS_TABSTOP | BS_RADIOBUTTON));
    subclass();
    if (args_.variable) listener_ = args_.variable->listen([this] { sync(); });
    sync();
}

RadioButton::~RadioButton() {
    // The listener holds a pointer to this button and must not be called once it is gone.
    if (args_.variable) args_.variable->forget(listener_);
}

SIZE RadioButton::natural_size() const { return check_size(*this, text_extent(args_.text)); }

void RadioButton::sync() {
    if (hwnd_ && args_.variable)
        SendMessageW(hwnd_, BM_SETCHECK, args_.variable->get() == args_.value ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool RadioButton::checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::on_command(WORD code) {
    if (code != BN_CLICKED) return;
    // The variable is set before on_select runs, so the handler already reads the new choice.
    if (args_.variable) args_.variable->set(args_.value);
    if (args_.on_select) args_.on_select();
}

// Goes the way of a real click, so the variable is set and on_select runs; a disabled button
// ignores it.
void RadioButton::select() {
    if (enabled()) SendMessageW(hwnd_, BM_CLICK, 0, 0);
}

HBRUSH RadioButton::on_ctl_color(HDC dc) { return args_.bg ? own_background(args_.bg, dc) : Widget::on_ctl_color(dc); }

CheckButton::CheckButton(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    font_ = args_.font;
    // BS_AUTOCHECKBOX flips its own mark before it reports the click, so on_command only has to
    // copy checked() into the variable, and the box works without a variable too.
    attach(create_control(parent, L"BUTTON", args_.text, WS_TABSTOP | BS_AUTOCHECKBOX));
    subclass();
    if (args_.variable) listener_ = args_.variable->listen([this] { sync(); });
    sync();
}

CheckButton::~CheckButton() {
    if (args_.variable) args_.variable->forget(listener_);
}

SIZE CheckButton::natural_size() const { return check_size(*this, text_extent(args_.text)); }

void CheckButton::sync() {
    if (hwnd_ && args_.variable)
        SendMessageW(hwnd_, BM_SETCHECK, args_.variable->get() ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CheckButton::checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckButton::on_command(WORD code) {
    if (code == BN_CLICKED && args_.variable) args_.variable->set(checked());
}

HBRUSH CheckButton::on_ctl_color(HDC dc) { return args_.bg ? own_background(args_.bg, dc) : Widget::on_ctl_color(dc); }

}  // namespace qm

/*
 * Fills a report-mode list control, keeps its columns as wide as their content, and turns the
 * control's notifications and keys into the callbacks in args_. The control alone stores the cell
 * texts: put_text writes them and cell reads them back. Measured widths gather in needed_, in
 * device pixels, and fit_columns turns them into real column widths. So set_rows, set_row and
 * apply_dpi bring needed_ up to date first and call fit_columns last.
 */
#include "toolkit/list_view_win.h"

#include <commctrl.h>

#include <algorithm>

#include "base/handles_win.h"
#include "base/text_win.h"
#include "toolkit/dpi_win.h"

namespace qm {

ListView::ListView(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    create_control(WC_LISTVIEWW, args_.name, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                   WS_EX_CLIENTEDGE);
}

// Columns are inserted in the order of args_.columns, so an index into that vector is also the
// control's column index. Dragging a header changes only the display order, not this index.
void ListView::window_made() {
    ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_INFOTIP);
    for (size_t i = 0; i < args_.columns.size(); ++i) {
        // The title needs a named buffer: pszText is a writable pointer and must stay valid until
        // the insert returns.
        std::wstring title = widen(args_.columns[i].title);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = title.data();
        column.cx = scale(args_.columns[i].width);
        column.iSubItem = static_cast<int>(i);
        ListView_InsertColumn(hwnd_, static_cast<int>(i), &column);
    }
}

namespace {

// Only column 0 can be inserted, as that creates the row; the other columns are set on a row that
// exists already.
void put_text(HWND list, int row, int column, std::wstring& wide, bool insert) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = wide.data();
    if (insert)
        ListView_InsertItem(list, &item);
    else
        ListView_SetItem(list, &item);
}

}  // namespace

// Measures texts in the list's font as the list measures a string of its
// own (LVM_GETSTRINGWIDTH: the text's extent in that font), in the toolkit's
// measuring device context with the font selected once for all the texts.
class ListView::TextMeasure {
public:
    // The font and the margins are taken once, here, so a measure must not be kept across a change
    // of font or DPI.
    explicit TextMeasure(const ListView& list)
        : font_(measuring_dc(), reinterpret_cast<HGDIOBJ>(SendMessageW(list.hwnd_, WM_GETFONT, 0, 0))),
          margins_(list.scale(14)) {}
    // The pixels a cell's text needs, the list's own margins around it
    // included; an empty text needs none.
    int operator()(const std::wstring& text) const {
        if (text.empty()) return 0;
        SIZE size{0, 0};
        GetTextExtentPoint32W(measuring_dc(), text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx + margins_;
    }

private:
    SelectedObject font_;
    int margins_;
};

// Each row needs at least its first text, because the cell in column 0 creates the item that the
// others are set on. Texts beyond the last column are dropped.
void ListView::set_rows(const std::vector<std::vector<std::string>>& rows) {
    // Drawing stays off until the columns are fitted too, so that neither the inserted rows nor
    // the changing widths are painted one by one.
    SendMessageW(ensure_window(), WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(ensure_window());
    {
        const TextMeasure measure(*this);
        // The headers come first: this call resets needed_, and the cells below can then only
        // raise it.
        measure_headers(measure);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size() && c < args_.columns.size(); ++c) {
                std::wstring wide = widen(rows[r][c]);
                put_text(ensure_window(), static_cast<int>(r), static_cast<int>(c), wide, c == 0);
                needed_[c] = std::max(needed_[c], measure(wide));
            }
        }
    }
    fit_columns();
    SendMessageW(ensure_window(), WM_SETREDRAW, TRUE, 0);
    // What changed while drawing was off has not been painted, so the whole list is marked for it.
    InvalidateRect(ensure_window(), nullptr, TRUE);
}

// A row out of range is ignored. Widths in needed_ only grow here: a shorter text does not narrow
// its column until everything is measured again.
void ListView::set_row(int row, const std::vector<std::string>& texts) {
    if (row < 0 || row >= row_count()) return;
    // needed_ has no entry per column until measure_headers has run, and then there is no maximum
    // to compare the new texts with.
    const bool measured = needed_.size() == args_.columns.size();
    {
        const TextMeasure measure(*this);
        for (size_t c = 0; c < texts.size() && c < args_.columns.size(); ++c) {
            std::wstring wide = widen(texts[c]);
            put_text(ensure_window(), row, static_cast<int>(c), wide, false);
            // The other cells were measured when they were set.
            if (measured) needed_[c] = std::max(needed_[c], measure(wide));
        }
    }
    // This comes after the texts are set, since measure_all reads them back from the control.
    if (!measured) measure_all();
    fit_columns();
}

// needed_ is left as it is, so a column keeps the width that the removed row asked for until the
// next full measurement.
void ListView::remove_row(int row) {
    if (row >= 0 && row < row_count()) ListView_DeleteItem(ensure_window(), row);
}

void ListView::measure_headers(const TextMeasure& measure) {
    needed_.assign(args_.columns.size(), 0);
    for (size_t c = 0; c < args_.columns.size(); ++c)
        // Room for the header's text and its sort arrow.
        needed_[c] = measure(widen(args_.columns[c].title)) + scale(14);
}

void ListView::measure_all() {
    const TextMeasure measure(*this);
    measure_headers(measure);
    const int rows = row_count();
    for (int r = 0; r < rows; ++r)
        for (size_t c = 0; c < args_.columns.size(); ++c)
            needed_[c] = std::max(needed_[c], measure(widen(cell(r, static_cast<int>(c)))));
}

void ListView::fit_columns() {
    const int columns = static_cast<int>(args_.columns.size());
    if (!hwnd_ || columns == 0 || needed_.size() != args_.columns.size()) return;

    RECT client{};
    GetClientRect(hwnd_, &client);
    // The client area already excludes a scroll bar that is shown, so its width is taken off only
    // while it is still missing.
    int room = client.right - client.left;
    // A vertical scroll bar that the rows are about to need takes its width.
    if (!(GetWindowLongW(hwnd_, GWL_STYLE) & WS_VSCROLL) && row_count() > ListView_GetCountPerPage(hwnd_))
        room -= GetSystemMetrics(SM_CXVSCROLL) * dpi() / 96;
    // Each column gets what it needs while everything fits; else the widest
    // give way first, down to a width they share (the narrow ones keep theirs).
    std::vector<int> widths = needed_;
    int total = 0;
    for (int w : widths) total += w;
    if (total > room) {
        std::vector<int> sorted = widths;
        std::sort(sorted.begin(), sorted.end());
        int below = 0, cap = 0;
        // Finds the shared width by going up from the narrowest column. With needs of 50, 100, 300
        // and 400 and room for 600, the cap goes 150, 183, 225; 225 is below 300, so the result is
        // 50, 100, 225 and 225. As the total exceeds the room, the loop breaks at the last column
        // at the latest.
        for (size_t i = 0; i < sorted.size(); ++i) {
            const int rest = static_cast<int>(sorted.size() - i);
            cap = (room - below) / rest;
            if (cap <= sorted[i]) break;
            below += sorted[i];
        }
        // Keeps columns usable in a very narrow list; their sum may then exceed the room.
        cap = std::max(cap, scale(30));
        for (int& w : widths) w = std::min(w, cap);
    }
    // The last column takes what is left.
    int others = 0;
    for (int c = 0; c + 1 < columns; ++c) others += widths[static_cast<size_t>(c)];
    // This also picks up the pixels lost in the division above. With needs of 100 and 200 and room
    // for 500, the last column gets 400.
    widths.back() = std::max(widths.back(), room - others);
    // Only widths that differ are set, which spares the control needless layout and painting.
    for (int c = 0; c < columns; ++c)
        if (ListView_GetColumnWidth(hwnd_, c) != widths[static_cast<size_t>(c)])
            ListView_SetColumnWidth(hwnd_, c, widths[static_cast<size_t>(c)]);
}

// Compares with the column's present width, so a column that the user has dragged narrower counts
// as cutting its text.
std::string ListView::cut_text(int row, int column) const {
    if (row < 0 || row >= row_count() || column < 0 || column >= static_cast<int>(args_.columns.size())) return {};
    const std::string text = cell(row, column);
    return TextMeasure(*this)(widen(text)) > ListView_GetColumnWidth(hwnd_, column) ? text : std::string();
}

void ListView::tip(NMHDR* header) const {
    NMLVGETINFOTIPW& request = *reinterpret_cast<NMLVGETINFOTIPW*>(header);
    // The tip is asked for the row; the cell is the one under the pointer.
    LVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(hwnd_, &hit.pt);
    // The requested column serves as the fallback when the pointer is no longer over the requested
    // row.
    int column = request.iSubItem;
    if (ListView_SubItemHitTest(hwnd_, &hit) >= 0 && hit.iItem == request.iItem) column = hit.iSubItem;
    const std::wstring text = widen(cut_text(request.iItem, column));
    if (!request.pszText || request.cchTextMax <= 0) return;
    // The list may hand over text of its own: the tip is that cell's alone.
    const size_t n = std::min(text.size(), static_cast<size_t>(request.cchTextMax - 1));
    text.copy(request.pszText, n);
    // n is at most cchTextMax - 1, so the terminator fits. It is written for an empty text too,
    // which clears what the buffer held.
    request.pszText[n] = L'\0';
}

int ListView::row_count() const { return ListView_GetItemCount(ensure_window()); }

std::string ListView::cell(int row, int column) const {
    // Grows until the whole text fits: a cell may hold a long command line.
    std::wstring buffer(256, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        const auto n = static_cast<size_t>(
            SendMessageW(ensure_window(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        // The message returns the characters copied without the terminator, so a full buffer may
        // mean a cut text. For 300 characters the first try gives 255, the buffer grows to 1024,
        // and the second gives 300. Growth stops at 65536, where a longer text stays cut.
        if (n + 1 < buffer.size() || buffer.size() >= 65536) {
            buffer.resize(std::min(n, buffer.size()));
            return narrow(buffer);
        }
        buffer.resize(buffer.size() * 4);
    }
}

// Starting from -1 includes the first row in the search; with single selection the first hit is
// the only one.
int ListView::selected() const { return ListView_GetNextItem(ensure_window(), -1, LVNI_SELECTED); }

void ListView::select(int row) {
    if (row < 0) {
        // Item -1 addresses all rows at once.
        ListView_SetItemState(ensure_window(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
    ListView_SetItemState(ensure_window(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(ensure_window(), row, FALSE);
}

void ListView::set_sort_mark(int column, bool ascending) {
    HWND header = ListView_GetHeader(ensure_window());
    for (int i = 0; i < static_cast<int>(args_.columns.size()); ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        // The format is read first so that the header's alignment and other flags survive the
        // change of arrow.
        Header_GetItem(header, i, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, i, &item);
    }
}

int ListView::column_width(int column) const {
    return unscale(ListView_GetColumnWidth(ensure_window(), column), dpi());
}

// Without a window it stops before measuring, because row_count would otherwise create one.
void ListView::apply_dpi() {
    Widget::apply_dpi();
    // The font and the margins changed: everything is measured again.
    if (!hwnd_) return;
    measure_all();
    fit_columns();
}

LRESULT ListView::on_notify(NMHDR* header) {
    switch (header->code) {
    case LVN_COLUMNCLICK:
        if (args_.on_column_click) args_.on_column_click(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return 0;
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Only a flip of the selected bit counts, not a change of focus. Moving the selection can
        // call back twice, for the row that loses it and for the row that gains it.
        if ((change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) &&
            args_.on_selection_change)
            args_.on_selection_change();
        return 0;
    }
    case LVN_GETINFOTIPW: tip(header); return 0;
    case NM_DBLCLK:
        // A double click on the empty area below the rows arrives with item -1.
        if (reinterpret_cast<NMITEMACTIVATE*>(header)->iItem >= 0 && args_.on_activate) args_.on_activate();
        return 0;
    default: return 0;
    }
}

LRESULT ListView::control_proc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_GETDLGCODE:
        // Enter on a row is the list's own key, not the page's.
        if (lp && reinterpret_cast<MSG*>(lp)->message == WM_KEYDOWN &&
            reinterpret_cast<MSG*>(lp)->wParam == VK_RETURN && selected() >= 0)
            return default_proc(msg, wp, lp) | DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        if (wp == VK_RETURN) {
            if (selected() >= 0 && args_.on_activate) args_.on_activate();
            return 0;
        }
        // With a callback set, Delete is consumed even when no row is selected; without one it
        // goes to the default handling.
        if (wp == VK_DELETE && args_.on_delete_key) {
            if (selected() >= 0) args_.on_delete_key();
            return 0;
        }
        if (wp == VK_F5 && args_.on_refresh_key) {
            args_.on_refresh_key();
            return 0;
        }
        break;
    case WM_CHAR:
        // The Enter key also arrives as a character, which the list would take as input to its
        // search by typing.
        if (wp == L'\r') return 0;
        break;
    case WM_CONTEXTMENU: {
        if (!args_.on_context_menu) break;
        // The casts to short keep the sign: on a monitor left of the primary one, 0xFFF6 must be
        // read as -10.
        POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        if (lp == -1) {
            // From the keyboard: below the selected row, else at the list's corner.
            RECT row{};
            const int index = selected();
            if (index >= 0 && ListView_GetItemRect(hwnd_, index, &row, LVIR_LABEL))
                at = {row.left, row.bottom};
            else
                at = {0, 0};
            ClientToScreen(hwnd_, &at);
        }
        args_.on_context_menu(at);
        return 0;
    }
    default: break;
    }
    return default_proc(msg, wp, lp);
}

}  // namespace qm

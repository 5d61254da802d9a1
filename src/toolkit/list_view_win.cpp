#include "toolkit/list_view_win.h"

#include <commctrl.h>

#include "base/text_win.h"
#include "toolkit/dpi_win.h"

namespace qm {

ListView::ListView(Container& parent, Args args) : Widget(&parent), args_(std::move(args)) {
    create_control(WC_LISTVIEWW, args_.name, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                   WS_EX_CLIENTEDGE);
}

void ListView::window_made() {
    ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    for (size_t i = 0; i < args_.columns.size(); ++i) {
        std::wstring title = widen(args_.columns[i].title);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = title.data();
        column.cx = scale(args_.columns[i].width);
        column.iSubItem = static_cast<int>(i);
        ListView_InsertColumn(hwnd_, static_cast<int>(i), &column);
    }
}

void ListView::set_rows(const std::vector<std::vector<std::string>>& rows) {
    SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(hwnd());
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size() && c < args_.columns.size(); ++c) {
            std::wstring text = widen(rows[r][c]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(r);
            item.iSubItem = static_cast<int>(c);
            item.pszText = text.data();
            if (c == 0)
                ListView_InsertItem(hwnd(), &item);
            else
                ListView_SetItem(hwnd(), &item);
        }
    }
    SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

int ListView::row_count() const { return ListView_GetItemCount(hwnd()); }

std::string ListView::cell(int row, int column) const {
    wchar_t buffer[1024] = {};
    ListView_GetItemText(hwnd(), row, column, buffer, 1024);
    return narrow(buffer);
}

int ListView::selected() const { return ListView_GetNextItem(hwnd(), -1, LVNI_SELECTED); }

void ListView::select(int row) {
    if (row < 0) {
        ListView_SetItemState(hwnd(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
    ListView_SetItemState(hwnd(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(hwnd(), row, FALSE);
}

void ListView::set_sort_mark(int column, bool ascending) {
    HWND header = ListView_GetHeader(hwnd());
    for (int i = 0; i < static_cast<int>(args_.columns.size()); ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, i, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
        Header_SetItem(header, i, &item);
    }
}

int ListView::column_width(int column) const { return unscale(ListView_GetColumnWidth(hwnd(), column), dpi()); }

void ListView::apply_column_widths() {
    for (size_t i = 0; i < args_.columns.size(); ++i)
        ListView_SetColumnWidth(hwnd(), static_cast<int>(i), scale(args_.columns[i].width));
}

void ListView::apply_dpi() {
    Widget::apply_dpi();
    if (hwnd_) apply_column_widths();
}

LRESULT ListView::on_notify(NMHDR* header) {
    switch (header->code) {
    case LVN_COLUMNCLICK:
        if (args_.on_column_click) args_.on_column_click(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return 0;
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        if ((change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) &&
            args_.on_selection_change)
            args_.on_selection_change();
        return 0;
    }
    case NM_DBLCLK:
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
        break;
    case WM_CHAR:
        if (wp == L'\r') return 0;
        break;
    case WM_CONTEXTMENU: {
        if (!args_.on_context_menu) break;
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

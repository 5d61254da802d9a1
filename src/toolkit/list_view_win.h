#pragma once
// A report-style list view of the common controls: columns with headers,
// one row selected at a time across its whole width. Its window text is its
// accessible name. A click on a header, a change of the selection, a
// double click or Enter on a row, and a right click or the menu key
// (Shift+F10) reach the page as callbacks.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/container_win.h"

namespace qm {

class ListView : public Widget {
public:
    struct Column {
        std::string title;
        int width = 100;  // at 96 DPI
    };
    struct Args {
        std::string name;  // the accessible name
        std::vector<Column> columns;
        std::function<void(int column)> on_column_click;
        std::function<void()> on_selection_change;
        std::function<void()> on_activate;
        // Where the menu opens, in screen coordinates: at the pointer, or
        // below the selected row when a key asked for it.
        std::function<void(POINT screen)> on_context_menu;
    };
    ListView(Container& parent, Args args);

    // Replaces every row; each holds one text per column. No row is selected.
    void set_rows(const std::vector<std::vector<std::string>>& rows);
    int row_count() const;
    std::string cell(int row, int column) const;
    // The selected row, or -1.
    int selected() const;
    // Selects and focuses a row and scrolls it into view; -1 selects none.
    void select(int row);
    // The sort arrow on one header, none on the others; -1 for none at all.
    void set_sort_mark(int column, bool ascending);
    int column_width(int column) const;  // at 96 DPI

    void apply_dpi() override;
    LRESULT on_notify(NMHDR* header) override;

protected:
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void window_made() override;
    void apply_column_widths();
    Args args_;
};

}  // namespace qm

#pragma once
// A report-style list view of the common controls: columns with headers,
// one row selected at a time across its whole width. Its window text is its
// accessible name. A click on a header, a change of the selection, a
// double click or Enter on a row, a right click or the menu key
// (Shift+F10), and Delete and F5 reach the page as callbacks. The columns
// take the width of their content whenever rows are set, within the list's
// width; a cell cut short shows its whole text as the list's info tip.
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
        std::function<void()> on_delete_key;
        std::function<void()> on_refresh_key;  // F5
    };
    ListView(Container& parent, Args args);

    // Replaces every row; each holds one text per column. No row is
    // selected. The columns are sized to the texts.
    void set_rows(const std::vector<std::vector<std::string>>& rows);
    // Replaces the texts of one row, keeping the selection; its columns
    // grow to the new texts where they can.
    void set_row(int row, const std::vector<std::string>& texts);
    // Removes one row; a selection on another row stays.
    void remove_row(int row);
    int row_count() const;
    std::string cell(int row, int column) const;
    // The selected row, or -1.
    int selected() const;
    // Selects and focuses a row and scrolls it into view; -1 selects none.
    void select(int row);
    // The sort arrow on one header, none on the others; -1 for none at all.
    void set_sort_mark(int column, bool ascending);
    int column_width(int column) const;  // at 96 DPI
    // The whole text of a cell when its column cuts it short, else empty:
    // the info tip of that cell.
    std::string cut_text(int row, int column) const;

    void apply_dpi() override;
    LRESULT on_notify(NMHDR* header) override;

protected:
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void window_made() override;
    class TextMeasure;
    // What each header needs, and nothing yet for the rows.
    void measure_headers(const TextMeasure& measure);
    // Measures every header and cell again (the font or the DPI changed).
    void measure_all();
    // Fits the columns to what they need (needed_) within the list's width.
    void fit_columns();
    void tip(NMHDR* request) const;  // LVN_GETINFOTIPW
    Args args_;
    std::vector<int> needed_;  // per column, the pixels its widest text needs
};

}  // namespace qm

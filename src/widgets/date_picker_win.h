#pragma once
// The date picker: a small window on top of everything that shows one month
// as day buttons; a press on a day writes its date text into the form's date
// label and closes the picker. While it is open the main window does not
// react to the mouse.
#include <windows.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "toolkit/char_button_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/top_level_win.h"
#include "widgets/month_grid.h"

namespace qm {

class DatePicker : public TopLevel {
public:
    struct Args {
        HWND main_window = nullptr;        // the main window: owner, placement and grab
        Widget* date_label = nullptr;  // the form's date label
        LocalDateTime datetime_value;  // only its year and month are used
        int offset_x = 0;              // offset from the main window, at 96 DPI
        int offset_y = 0;
    };
    explicit DatePicker(Args args);
    ~DatePicker() override;

    // Destroys the picker's window; nothing is written.
    void close();
    // Moves the picker to its place beside the main window.
    void sync_windows();
    void prev_year();
    void next_year();
    void prev_month();
    void next_month();
    // The pick of a day: writes its date text into the date label and closes.
    void pick_day(int day);
    // The keyboard, as in a dialog: the arrow keys move the focus between
    // the days (up and down by a week), Esc closes as the close button does.
    // Space and Enter on a day pick it as a press does (the day button).
    bool on_dialog_key(UINT vk) override;
    // The day whose button has the focus; 0 for none.
    int focused_day() const;

    bool is_open() const { return hwnd_ != nullptr; }
    // The year and month the picker shows.
    YearMonth shown() const { return shown_; }
    const std::vector<CalendarWeek>& weeks() const { return weeks_; }

    // The widgets, for whoever drives the picker.
    CharButton* left_mon = nullptr;
    CharButton* right_mon = nullptr;
    CharButton* left_yr = nullptr;
    CharButton* right_yr = nullptr;
    Label* month_lbl = nullptr;
    Label* year_lbl = nullptr;
    std::array<Label*, 7> day_labels{};
    // The button of a day of the month shown, and the grid cell it stands in
    // (row 1 is the first week); null when the month has no such day.
    CharButton* day_button(int day) const;
    GridCell day_cell(int day) const;

private:
    void init_frames();
    void init_month_year_labels();
    void init_buttons();
    void space_between_widgets();
    void fill_days();
    SIZE day_cell_size() const;
    void place_heading_row();
    void make_calendar();
    void make_button(int day, int row, int column);
    void delete_buttons(int day);
    void show_month(YearMonth shown);
    // The two frames packed from the top, each centred at its natural size.
    void pack_frames();
    void release_grab();

    struct DayButton {
        CharButton* button;
        GridCell cell;
    };

    HWND main_window_;
    Widget* date_label_;
    int widget_x_, widget_y_;
    YearMonth shown_;
    std::vector<CalendarWeek> weeks_;
    std::map<int, DayButton> days_;
    Frame* header_ = nullptr;
    Frame* day_frame_ = nullptr;
    mutable SIZE cell_size_{0, 0};  // of one day column, at 96 DPI
    int heading_height_ = 0;
    int button_height_ = 0;
    bool grab_ = false;
    bool syncing_ = false;
};

// Opens a picker for a form's date button and returns at once: owned by
// `master` (the main window) at the offsets from its position, on top of all
// windows, with the program's icon, showing the year and month of
// `datetime_value`. A picker still open from before is closed first.
DatePicker& open_date_picker(HWND master, Widget& date_label, const LocalDateTime& datetime_value, int offset_x, int offset_y);

}  // namespace qm

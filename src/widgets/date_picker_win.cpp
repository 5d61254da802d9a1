#include "widgets/date_picker_win.h"

#include <algorithm>
#include <memory>

#include "resources/program_icon_win.h"
#include "toolkit/dpi_win.h"

namespace qm {

namespace {

constexpr const char* kTitle = "日付選択";
constexpr int kWidth = 340;
constexpr int kHeight = 220;
constexpr int kMainOffsetX = 4;  // added to the form's horizontal offset
constexpr int kNavigationChars = 5;
constexpr int kDayChars = 5;
constexpr int kSpacerWidth = 40;
constexpr FontSpec kNavigationFont{9, true};
constexpr FontSpec kShownFont{10, true};
// Sunday first, the order of CalendarWeek, so that heading d stands above place d of the weeks.
constexpr const char* kDayNames[7] = {"日", "月", "火", "水", "木", "金", "土"};
constexpr Color kDayColors[7] = {colors::red,   colors::black, colors::black, colors::black,
                                 colors::black, colors::black, colors::blue};

// Header columns.
enum : int { col_left_mon, col_month, col_right_mon, col_space, col_left_yr, col_year, col_right_yr };

}  // namespace

DatePicker::DatePicker(Args args)
    : TopLevel(TopLevel::Args{.title = kTitle,
                              .width = kWidth,
                              .height = kHeight,
                              .owner = args.main_window,
                              .resizable = false,
                              .topmost = true,
                              .quit_on_destroy = false}),
      main_window_(args.main_window),
      date_label_(args.date_label),
      widget_x_(args.offset_x),
      widget_y_(args.offset_y),
      shown_{std::clamp(args.datetime_value.year, first_calendar_year, last_calendar_year),
             std::clamp(args.datetime_value.month, 1, 12)} {
    on_close = [this] { close(); };
    on_destroy = [this] { release_grab(); };
    {
        // The header's grid is laid out once, when it is complete.
        LayoutBatch batch;
        init_frames();
        init_month_year_labels();
        init_buttons();
        space_between_widgets();
        fill_days();
        make_calendar();
    }
    on_configure = [this] { sync_windows(); };
    sync_windows();
    show_window();
    // The keys start at the first day of the month shown (no day is marked).
    SetFocus(day_button(1) ? day_button(1)->ensure_window() : hwnd_);
    // The grab: the main window and its pages ignore the mouse until the
    // picker goes, whichever way it goes.
    if (main_window_ && IsWindowEnabled(main_window_)) {
        EnableWindow(main_window_, FALSE);
        grab_ = true;
    }
}

// Both callbacks use members of this class, which are gone once the base class is being destroyed;
// they are cleared first and the grab is given back directly.
DatePicker::~DatePicker() {
    on_configure = nullptr;
    on_destroy = nullptr;
    release_grab();
}

// May be called any number of times: the flag is cleared before the window is enabled, so only the
// first call after a grab has an effect. The main window may itself be gone by then, hence
// IsWindow.
void DatePicker::release_grab() {
    if (!grab_) return;
    grab_ = false;
    if (main_window_ && IsWindow(main_window_)) EnableWindow(main_window_, TRUE);
}

void DatePicker::close() {
    // The main window takes the mouse again before the picker goes, so that
    // it is the one activated.
    release_grab();
    // A configure event on the way out must not move the window again.
    on_configure = nullptr;
    destroy();
}

void DatePicker::sync_windows() {
    // SetWindowPos sends its messages before it returns, so on_configure can lead back here;
    // syncing_ stops that inner call.
    if (!hwnd_ || !main_window_ || syncing_) return;
    RECT main{}, own{};
    GetWindowRect(main_window_, &main);
    GetWindowRect(hwnd_, &own);
    // The window rectangles are in screen pixels, the offsets in 96 DPI units. At 144 DPI an
    // offset of 100 puts the picker (100 + 4) * 1.5 = 156 pixels right of the main window's left
    // edge.
    const int x = main.left + scale(widget_x_ + kMainOffsetX);
    const int y = main.top + scale(widget_y_);
    if (own.left == x && own.top == y) return;
    syncing_ = true;
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    syncing_ = false;
}

void DatePicker::init_frames() {
    header_ = &add<Frame>();
    day_frame_ = &add<Frame>();
}

void DatePicker::init_month_year_labels() {
    month_lbl = &header_->add<Label>(Label::Args{.text = month_text(shown_.month), .font = kShownFont});
    header_->grid(*month_lbl, {.row = 0, .column = col_month});
    year_lbl = &header_->add<Label>(Label::Args{.text = year_text(shown_.year), .font = kShownFont});
    header_->grid(*year_lbl, {.row = 0, .column = col_year});
    // Each label is five characters wide, its text centred.
    const int width = char_width(kShownFont, kNavigationChars, 96) + 4;
    header_->column_configure(col_month, 0, width);
    header_->column_configure(col_year, 0, width);
}

void DatePicker::init_buttons() {
    auto make = [this](int column, void (DatePicker::*step)(), const char* name) {
        auto& button = header_->add<CharButton>(
            CharButton::Args{.button = {.text = column == col_left_mon || column == col_left_yr ? "<<" : ">>",
                                        .font = kNavigationFont,
                                        .bg = colors::snow,
                                        .on_click = [this, step] { (this->*step)(); }},
                             .width_chars = kNavigationChars});
        header_->grid(button, {.row = 0, .column = column});
        button.set_accessible_name(name);
        return &button;
    };
    left_mon = make(col_left_mon, &DatePicker::prev_month, "前の月");
    right_mon = make(col_right_mon, &DatePicker::next_month, "次の月");
    left_yr = make(col_left_yr, &DatePicker::prev_year, "前の年");
    right_yr = make(col_right_yr, &DatePicker::next_year, "次の年");
    left_yr->set_enabled(has_previous_year(shown_));
    right_yr->set_enabled(has_next_year(shown_));
}

void DatePicker::space_between_widgets() { header_->column_configure(col_space, 0, kSpacerWidth); }

void DatePicker::fill_days() {
    for (int d = 0; d < 7; ++d) {
        auto& label = day_frame_->add<Label>(Label::Args{.text = kDayNames[d], .fg = kDayColors[d]});
        day_labels[static_cast<size_t>(d)] = &label;
    }
    place_heading_row();
}

// The day frame is a grid of seven equal columns: row 0 the headings, rows 1
// to 6 the weeks. Its cells are placed directly, one move per widget, as the
// month's buttons are rebuilt on every navigation.
SIZE DatePicker::day_cell_size() const {
    // Measured on the first call and then kept; a width of 0 means not measured yet. The column is
    // as wide as the wider of a day button and the widest heading, and cy stays 0.
    if (cell_size_.cx == 0) {
        // Every day button has the same width; "28" is as tall as any.
        const int width = char_width(FontSpec{}, kDayChars, dpi()) + 8;
        SIZE size{width, 0};
        for (const auto* label : day_labels) {
            const SIZE natural = label->natural_size();
            size.cx = std::max(size.cx, natural.cx);
        }
        cell_size_ = size;
    }
    return cell_size_;
}

void DatePicker::place_heading_row() {
    const SIZE cell = day_cell_size();
    heading_height_ = 0;
    for (const auto* label : day_labels) {
        heading_height_ = std::max(heading_height_, static_cast<int>(label->natural_size().cy));
    }
    for (int d = 0; d < 7; ++d) {
        Label& label = *day_labels[static_cast<size_t>(d)];
        const SIZE natural = label.natural_size();
        // Centred in its column: with a cell of 50 and a text of 20, heading 2 stands at 2 * 50 +
        // 15 = 115.
        label.place(d * cell.cx + (cell.cx - natural.cx) / 2, (heading_height_ - natural.cy) / 2);
    }
}

void DatePicker::make_calendar() {
    // weeks_ still describes the month shown before, so the old buttons must go before it is
    // replaced. On the first call it is empty and nothing is deleted.
    for (const auto& week : weeks_) {
        for (int day : week) {
            if (day != 0) delete_buttons(day);
        }
    }
    weeks_ = month_weeks(shown_.year, shown_.month);
    for (size_t w = 0; w < weeks_.size(); ++w) {
        for (size_t d = 0; d < 7; ++d) {
            if (const int day = weeks_[w][d]; day != 0) {
                make_button(day, static_cast<int>(w) + 1, static_cast<int>(d));
            }
        }
    }
    pack_frames();
    // The rebuilt buttons are configure events of the picker as well.
    sync_windows();
}

void DatePicker::make_button(int day, int row, int column) {
    auto& button =
        day_frame_->add<CharButton>(CharButton::Args{.button = {.text = std::to_string(day), .bg = colors::floral_white},
                                                     .width_chars = kDayChars,
                                                     .on_press = [this, day] { pick_day(day); }});
    // The text says the day only; its name the whole date.
    button.set_accessible_name(spoken_date(shown_.year, shown_.month, day));
    const GridCell cell{.row = row, .column = column};
    const SIZE size = day_cell_size();
    if (button_height_ == 0) button_height_ = static_cast<int>(button.natural_size().cy);
    button.place(column * size.cx, heading_height_ + (row - 1) * button_height_, size.cx, button_height_);
    days_[day] = {&button, cell};
}

void DatePicker::delete_buttons(int day) {
    const auto found = days_.find(day);
    if (found == days_.end()) return;
    // The button is removed while its entry can still be read; erase makes the iterator invalid.
    day_frame_->remove(*found->second.button);
    days_.erase(found);
}

CharButton* DatePicker::day_button(int day) const {
    const auto found = days_.find(day);
    return found == days_.end() ? nullptr : found->second.button;
}

GridCell DatePicker::day_cell(int day) const {
    const auto found = days_.find(day);
    return found == days_.end() ? GridCell{.row = -1, .column = -1} : found->second.cell;
}

void DatePicker::pack_frames() {
    const SIZE header = header_->natural_size();
    const SIZE days = day_frame_->natural_size();
    // The window keeps its size unless a wider font needs more room.
    set_client_size(std::max<int>(kWidth, std::max(header.cx, days.cx)), std::max<int>(kHeight, header.cy + days.cy));
    // Computed afresh for each month, so a window that grew for six weeks shrinks again for a
    // shorter month, though not below kWidth by kHeight.
    const int width = unscale(client_size().cx, dpi());
    header_->place((width - header.cx) / 2, 0);
    day_frame_->place((width - days.cx) / 2, header.cy);
    header_->layout();
}

// The one path of all four navigation steps. shown_ is set first, because make_calendar reads it.
// The header's buttons, from which the clicks come, are kept and only the day buttons are rebuilt.
void DatePicker::show_month(YearMonth shown) {
    shown_ = shown;
    month_lbl->set_text(month_text(shown_.month));
    year_lbl->set_text(year_text(shown_.year));
    left_yr->set_enabled(has_previous_year(shown_));
    right_yr->set_enabled(has_next_year(shown_));
    make_calendar();
}

void DatePicker::prev_year() { show_month(previous_year(shown_)); }
// The qm:: is needed here and in next_month: the plain name would find the member function, which
// takes no argument.
void DatePicker::next_year() { show_month(qm::next_year(shown_)); }
void DatePicker::prev_month() { show_month(previous_month(shown_)); }
void DatePicker::next_month() { show_month(qm::next_month(shown_)); }

void DatePicker::pick_day(int day) {
    const std::string full_date = picked_date_text(shown_.year, shown_.month, day);
    if (date_label_) date_label_->set_text(full_date);
    close();
}

int DatePicker::focused_day() const {
    const HWND focus = GetFocus();
    for (const auto& [day, entry] : days_)
        if (entry.button->ensure_window() == focus) return day;
    return 0;
}

bool DatePicker::on_dialog_key(UINT vk) {
    if (vk == VK_ESCAPE) {
        close();
        return true;
    }
    // The arrows step through day numbers, not cells: Up from 10 goes to 3, and Up from 3 gives
    // -4, which has no button. The key still counts as handled then.
    const int step = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : vk == VK_UP ? -7 : vk == VK_DOWN ? 7 : 0;
    if (step == 0) return false;
    const int from = focused_day();
    if (from == 0) return false;  // on a navigation button: the dialog's own keys
    // Within the month shown: past its first or last day the focus stays.
    if (CharButton* next = day_button(from + step)) next->focus();
    return true;
}

namespace {
// The picker open now, or the last one (its window gone); replaced by the next.
std::unique_ptr<DatePicker>& current_picker() {
    // Owns the picker object beyond the life of its window, so the reference open_date_picker
    // returned stays valid until the next call.
    static std::unique_ptr<DatePicker> picker;
    return picker;
}
}  // namespace

DatePicker& open_date_picker(HWND master, Widget& date_label, const LocalDateTime& datetime_value, int offset_x, int offset_y) {
    auto& slot = current_picker();
    if (slot && slot->is_open()) slot->close();
    // The old picker must be gone before the new one is built: its grab would leave the main
    // window disabled, and the new constructor would then take no grab of its own.
    slot.reset();
    slot = std::make_unique<DatePicker>(DatePicker::Args{.main_window = master,
                                                         .date_label = &date_label,
                                                         .datetime_value = datetime_value,
                                                         .offset_x = offset_x,
                                                         .offset_y = offset_y});
    set_program_icon(*slot);
    return *slot;
}

}  // namespace qm

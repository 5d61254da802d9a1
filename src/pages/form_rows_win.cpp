#include "pages/form_rows_win.h"

#include <vector>

#include "scheduling/datetime_rules.h"
#include "scheduling/text_rules.h"
#include "toolkit/fonts_win.h"
#include "widgets/date_picker_win.h"

namespace qm {

namespace {

// Also the origin for the x offsets of an EntryRowLayout, so changing it moves captions, entries
// and row buttons together. The start row's caption has its own 10.
constexpr int kCaptionX = 10;
constexpr int kNameRowY = 10;
constexpr int kStartRowY = 50;
constexpr int kEntryWidth = 500;
constexpr int kFieldHeight = 20;
constexpr int kComboWidth = 40;
constexpr int kSpinChars = 2;

// "1" to "60", showing "1" at first.
ComboBox& add_one_to_sixty(Container& frame, int x, int y) {
    // The number n stands at index n - 1, so a current of 0 selects "1".
    std::vector<std::string> values;
    for (int n = 1; n <= 60; ++n) values.push_back(std::to_string(n));
    ComboBox& combo = frame.add<ComboBox>(ComboBox::Args{.values = std::move(values), .current = 0});
    combo.place(x, y, kComboWidth, kFieldHeight);
    return combo;
}

}  // namespace

SpinBox& add_two_digit_spin(Container& frame, int to, int value, int x, int y) {
    // The starting text has no leading zero: a minute of 5 is set as "5", not "05". With wrap, a
    // step up from `to` goes on at 0.
    SpinBox& spin = frame.add<SpinBox>(
        SpinBox::Args{.from = 0, .to = to, .text = std::to_string(value), .wrap = true, .width_chars = kSpinChars});
    spin.place(x, y);
    return spin;
}

void name_date_and_time(Widget& date_label, Widget& date_button, Widget* hour, Widget* minute,
                        const std::string& caption) {
    date_label.set_accessible_name(caption);
    date_button.set_accessible_name(caption + "の日付を選択");
    if (hour) hour->set_accessible_name(caption + " 時");
    if (minute) minute->set_accessible_name(caption + " 分");
}

void name_by_field(Button& button, const std::string& caption) {
    button.set_accessible_name(button.text() + "（" + field_name_of(caption) + "）");
}

Label& add_label(Container& frame, std::string text, int x, int y) {
    Label& label = frame.add<Label>(Label::Args{.text = std::move(text)});
    label.place(x, y);
    return label;
}

// ---------------------------------------------------------------- TriggerForm

TriggerForm::TriggerForm(PageHost& host, ResourceResolver resolve)
    : Page(host), resolve_(resolve ? std::move(resolve) : ResourceResolver(resource_path)) {}

void TriggerForm::take_opening(FormOpening opening, TaskRequest& request) {
    opening_ = std::move(opening);
    if (opening_.changing) request.change_task(*opening_.changing, opening_.enabled);
}

void TriggerForm::close_registered() {
    if (opening_.registered) opening_.registered(registering_);
    close();
}

void TriggerForm::close() {
    closed_ = true;
    host().destroy_page(*this);
}

std::optional<DefaultsRecord> TriggerForm::read_defaults() {
    return read_defaults_or_report(resource(defaults_file_name), *services().messages);
}

LocalDateTime TriggerForm::now() { return services().clock->now(); }

void TriggerForm::focus_at_fault(Widget* field) {
    if (field && !closed_) field->focus_selecting_text();
}

// ---------------------------------------------------------------- rows

Label& add_page_title(Container& frame, const std::string& text, std::shared_ptr<Image> image, POINT at) {
    Label& title = frame.add<Label>(Label::Args{.text = text, .image = std::move(image), .font = kTitleFont});
    title.place(at.x, at.y);
    return title;
}

Label& add_form_title(Container& title_frame, const std::string& text, std::shared_ptr<Image> image) {
    return add_page_title(title_frame, text, std::move(image), {10, 0});
}

Label& add_row_caption(Container& frame, std::string caption, int y) {
    return add_label(frame, std::move(caption), kCaptionX, y);
}

EntryPlus& add_row_entry(Container& frame, const std::string& caption, const std::string& text, int y,
                         const EntryRowLayout& layout) {
    EntryPlus& entry = frame.add<EntryPlus>(Entry::Args{.text = text});
    // For a caption at y 50, entry_below_caption puts the entry at (10, 75); entry_beside_caption
    // would put it at (90, 50).
    entry.place(kCaptionX + layout.entry.x, y + layout.entry.y, kEntryWidth, kFieldHeight);
    entry.set_accessible_name(field_name_of(caption));
    return entry;
}

EntryPlus& add_entry_row(Container& frame, std::string caption, const std::string& text, int y,
                         const EntryRowLayout& layout) {
    // The caption is copied here, not moved, because the next line still needs it for the
    // accessible name.
    add_row_caption(frame, caption, y);
    return add_row_entry(frame, caption, text, y, layout);
}

Button& add_row_button(Container& frame, std::string text, int y, std::function<void()> on_click,
                       const EntryRowLayout& layout) {
    Button& button = frame.add<Button>(Button::Args{.text = std::move(text), .on_click = std::move(on_click)});
    // Beside the caption the button starts at x 600, 10 pixels after the entry, which runs from 90
    // to 590. The y offset of -2 lifts it slightly above the entry's top.
    button.place(kCaptionX + layout.button.x, y + layout.button.y);
    return button;
}

EntryPlus& add_name_row(Container& fields, const std::string& taskname) {
    return add_entry_row(fields, "タスクの名前 :", taskname, kNameRowY);
}

std::optional<std::string> StartRow::interval_text() const {
    if (!interval) return std::nullopt;
    // Forms an ISO 8601 duration in days: a chosen "3" gives "P3D".
    std::string text = "P";
    text += interval->value();
    text += 'D';
    return text;
}

Widget* StartRow::widget_of(TaskField field) const {
    switch (field) {
    case TaskField::start_date: return date_button;
    case TaskField::start_hour: return hour_spinbox;
    case TaskField::start_minute: return min_spinbox;
    default: return nullptr;
    }
}

std::optional<std::string> StartRow::delay_num() const {
    // Of the three predefined places, just logon_start_row has a delay_x, so rows built from the
    // other two give none here.
    if (!delay) return std::nullopt;
    return delay->value();
}

void fill_start_row(const StartRow& row, const std::string& date, const std::string& hour, const std::string& minute,
                    const std::optional<std::string>& interval, const std::optional<std::string>& delay_num) {
    row.date_label->set_text(date);
    row.hour_spinbox->set_text(hour);
    row.min_spinbox->set_text(minute);
    // The lists hold "1" to "60" in order.
    if (row.interval && interval)
        if (const std::optional<int> days = find_day_interval(*interval)) row.interval->set_current(*days - 1);
    if (row.delay && delay_num)
        if (const std::optional<int> minutes = parse_whole_number(*delay_num)) row.delay->set_current(*minutes - 1);
}

StartRow add_start_row(Container& fields, const StartRowLayout& layout, const LocalDateTime& start, HWND master) {
    const StartRowPlaces& at = layout.places;
    const int y = kStartRowY;
    StartRow row;
    add_label(fields, layout.caption, 10, y);
    // The combo boxes' names carry the unit that their row shows after them.
    const std::string interval_unit = "日毎";
    if (at.interval_x) {
        row.interval = &add_one_to_sixty(fields, *at.interval_x, y);
        row.interval->set_accessible_name(field_name_of(layout.caption) + " " + interval_unit);
    }
    if (at.interval_unit_x) add_label(fields, interval_unit, *at.interval_unit_x, y);
    const std::string date_caption = "開始日時 :";
    add_label(fields, date_caption, at.date_caption_x, y);
    row.date_label = &add_label(fields, date_text(start), at.date_label_x, y);
    Label* date_label = row.date_label;
    const POINT offset = layout.picker_offset;
    row.date_button =
        &fields.add<Button>(Button::Args{.text = "日付選択", .on_click = [master, date_label, start, offset] {
                                             open_date_picker(master, *date_label, start, offset.x, offset.y);
                                         }});
    row.date_button->place(at.date_button_x, y, -1, kFieldHeight);
    row.hour_spinbox = &add_two_digit_spin(fields, 23, start.hour, at.hour_x, y);
    add_label(fields, "時", at.hour_unit_x, y);
    row.min_spinbox = &add_two_digit_spin(fields, 59, start.minute, at.minute_x, y);
    add_label(fields, "分", at.minute_unit_x, y);
    name_date_and_time(*row.date_label, *row.date_button, row.hour_spinbox, row.min_spinbox,
                       field_name_of(date_caption));
    const std::string delay_caption = "ユーザーのログオンから :";
    const std::string delay_unit = "分後に実行";
    if (at.delay_caption_x) add_label(fields, delay_caption, *at.delay_caption_x, y);
    if (at.delay_x) {
        row.delay = &add_one_to_sixty(fields, *at.delay_x, y);
        row.delay->set_accessible_name(field_name_of(delay_caption) + " " + delay_unit);
    }
    if (at.delay_unit_x) add_label(fields, delay_unit, *at.delay_unit_x, y);
    return row;
}

// `buttons` must already sit inside the form, because Enter and Esc are registered on its parent;
// without a parent that step is skipped.
void add_set_and_cancel(Container& buttons, int y, std::function<void()> on_set, std::function<void()> on_cancel) {
    Button& set_button =
        buttons.add<Button>(Button::Args{.text = "タスクを設定する", .fg = colors::red, .on_click = std::move(on_set)});
    set_button.place(50, y);
    Button& cancel_button = buttons.add<Button>(Button::Args{.text = "キャンセル", .on_click = std::move(on_cancel)});
    cancel_button.place(200, y);
    // Enter sets the task and Esc cancels, wherever the focus is on the form.
    if (Container* form = buttons.parent()) form->set_dialog_buttons(&set_button, &cancel_button);
}

}  // namespace qm

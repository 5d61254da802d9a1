#include "pages/form_rows_win.h"

#include <vector>

#include "scheduling/datetime_rules.h"
#include "toolkit/fonts_win.h"
#include "widgets/date_picker_win.h"

namespace qm {

namespace {

constexpr int kNameRowY = 10;
constexpr int kStartRowY = 50;
constexpr int kEntryWidth = 500;
constexpr int kFieldHeight = 20;
constexpr int kComboWidth = 40;
constexpr int kSpinChars = 2;

// "1" to "60", showing "1" at first.
ComboBox& add_one_to_sixty(Container& frame, int x, int y) {
    std::vector<std::string> values;
    for (int n = 1; n <= 60; ++n) values.push_back(std::to_string(n));
    ComboBox& combo = frame.add<ComboBox>(ComboBox::Args{.values = std::move(values), .current = 0});
    combo.place(x, y, kComboWidth, kFieldHeight);
    return combo;
}

}  // namespace

SpinBox& add_two_digit_spin(Container& frame, int to, int value, int x, int y) {
    SpinBox& spin = frame.add<SpinBox>(
        SpinBox::Args{.from = 0, .to = to, .text = std::to_string(value), .wrap = true, .width_chars = kSpinChars});
    spin.place(x, y);
    return spin;
}

Label& add_label(Container& frame, std::string text, int x, int y) {
    Label& label = frame.add<Label>(Label::Args{.text = std::move(text)});
    label.place(x, y);
    return label;
}

// ---------------------------------------------------------------- TriggerForm

TriggerForm::TriggerForm(PageHost& host, ResourceResolver resolve)
    : Page(host), resolve_(resolve ? std::move(resolve) : ResourceResolver(resource_path)) {}

void TriggerForm::cancel() {
    cancelled_ = true;
    host().destroy_page(*this);
}

std::optional<DefaultsRecord> TriggerForm::read_defaults() {
    return get_config(resource(defaults_file_name), *services().messages);
}

LocalDateTime TriggerForm::now() { return services().clock->now(); }

RequestDependencies TriggerForm::request_dependencies() {
    Services& s = services();
    return RequestDependencies{*s.messages, *s.scheduler, *s.files, *s.associations, *s.clock, [this] { cancel(); }};
}

// ---------------------------------------------------------------- rows

Label& add_form_title(Container& top, const std::string& text, std::shared_ptr<Image> image) {
    Label& title = top.add<Label>(Label::Args{.text = text, .image = std::move(image), .font = kTitleFont});
    title.place(10, 0);
    return title;
}

EntryPlus& add_entry_row(Container& frame, std::string caption, const std::string& text, int y) {
    add_label(frame, std::move(caption), 10, y);
    EntryPlus& entry = frame.add<EntryPlus>(Entry::Args{.text = text});
    entry.place(90, y, kEntryWidth, kFieldHeight);
    return entry;
}

Button& add_row_button(Container& frame, std::string text, int y, std::function<void()> on_click) {
    Button& button = frame.add<Button>(Button::Args{.text = std::move(text), .on_click = std::move(on_click)});
    button.place(600, y - 2);
    return button;
}

EntryPlus& add_name_row(Container& fields, const std::string& taskname) {
    return add_entry_row(fields, "タスクの名前 :", taskname, kNameRowY);
}

std::optional<std::string> StartRow::interval_text() const {
    if (!interval) return std::nullopt;
    std::string text = "P";
    text += interval->value();
    text += 'D';
    return text;
}

std::optional<std::string> StartRow::delay_num() const {
    if (!delay) return std::nullopt;
    return delay->value();
}

StartRow add_start_row(Container& fields, const StartRowLayout& layout, const LocalDateTime& start, HWND master) {
    const StartRowPlaces& at = layout.places;
    const int y = kStartRowY;
    StartRow row;
    add_label(fields, layout.caption, 10, y);
    if (at.interval_x) row.interval = &add_one_to_sixty(fields, *at.interval_x, y);
    if (at.interval_unit_x) add_label(fields, "日毎", *at.interval_unit_x, y);
    add_label(fields, "開始日時 :", at.date_caption_x, y);
    row.date_label = &add_label(fields, date_text(start), at.date_label_x, y);
    Label* date_label = row.date_label;
    const POINT offset = layout.picker_offset;
    row.date_button =
        &fields.add<Button>(Button::Args{.text = "日付選択", .on_click = [master, date_label, start, offset] {
                                             set_date(master, *date_label, start, offset.x, offset.y);
                                         }});
    row.date_button->place(at.date_button_x, y, -1, kFieldHeight);
    row.hour_spinbox = &add_two_digit_spin(fields, 23, start.hour, at.hour_x, y);
    add_label(fields, "時", at.hour_unit_x, y);
    row.min_spinbox = &add_two_digit_spin(fields, 59, start.minute, at.minute_x, y);
    add_label(fields, "分", at.minute_unit_x, y);
    if (at.delay_caption_x) add_label(fields, "ユーザーのログオンから :", *at.delay_caption_x, y);
    if (at.delay_x) row.delay = &add_one_to_sixty(fields, *at.delay_x, y);
    if (at.delay_unit_x) add_label(fields, "分後に実行", *at.delay_unit_x, y);
    return row;
}

namespace {

// The windows of a widget: a spin box's arrows are a window of their own.
std::vector<HWND> windows_of(const Widget& widget) {
    std::vector<HWND> windows{widget.hwnd()};
    if (const auto* spin = dynamic_cast<const SpinBox*>(&widget); spin && spin->updown())
        windows.push_back(spin->updown());
    return windows;
}

std::vector<RECT> rects_of(const Widget& widget) {
    std::vector<RECT> rects;
    for (HWND hwnd : windows_of(widget)) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        rects.push_back(r);
    }
    return rects;
}

bool overlap(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    RECT common{};
    for (const RECT& x : a)
        for (const RECT& y : b)
            if (IntersectRect(&common, &x, &y)) return true;
    return false;
}

}  // namespace

void stack_labels(Container& frame) {
    const auto& children = frame.children();
    std::vector<std::vector<RECT>> rects;
    for (const auto& child : children) rects.push_back(rects_of(*child));
    for (size_t i = 0; i < children.size(); ++i) {
        Widget& label = *children[i];
        if (!dynamic_cast<Label*>(&label)) continue;
        bool under_later = false, over_earlier = false;
        for (size_t j = 0; j < children.size(); ++j) {
            if (j == i || !overlap(rects[i], rects[j])) continue;
            if (j > i) {
                under_later = true;
            } else {
                over_earlier = true;
                for (HWND hwnd : windows_of(*children[j])) clip_siblings(hwnd);
            }
        }
        if (!under_later && !over_earlier) continue;
        clip_siblings(label.hwnd());
        SetWindowPos(label.hwnd(), under_later ? HWND_BOTTOM : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void add_set_and_cancel(Container& buttons, int y, std::function<void()> on_set, std::function<void()> on_cancel) {
    Button& set_button =
        buttons.add<Button>(Button::Args{.text = "タスクを設定する", .fg = "red", .on_click = std::move(on_set)});
    set_button.place(50, y);
    buttons.add<Button>(Button::Args{.text = "キャンセル", .on_click = std::move(on_cancel)}).place(200, y);
}

}  // namespace qm

#include "pages/expert_forms_win.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "defaults/defaults_file.h"
#include "scheduling/datetime_rules.h"
#include "toolkit/fonts_win.h"
#include "widgets/date_picker_win.h"
#include "winhelpers/file_buttons.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

namespace {

constexpr int kFrameWidth = 780;
constexpr int kFieldHeight = 20;
constexpr int kExpirationPickerX = 232;

// The duration labels of the daily form, in the order of its list; the form
// starts at the last.
const std::vector<std::string> kDurationLabels = {"無期限", "1時間",   "12時間",  "1日間",   "15日間",
                                                  "30日間", "180日間", "365日間", "3650日間"};

// Where the start row's date picker opens, relative to the main window.
constexpr POINT kDailyPicker{382, 159};
// Shared by the one-time and at-logon forms, 90 pixels to the left of the daily form's picker.
constexpr POINT kOtherPicker{292, 159};
constexpr char kStartCaption[] = "設定内容 :";

const ExpertFormLayout kDailyLayout{
    .title = " 日毎（エキスパートモード）",
    .trigger_type = TriggerType::daily,
    .start_row = {daily_start_row, kStartCaption, kDailyPicker},
    .details_height = 140,
    .buttons_height = 220,
    .duration_row = true,
    .expiration_y = 48,
    .expiration_picker_y = 349,
    .privileges_y = 90,
};

const ExpertFormLayout kOneTimeLayout{
    .title = " 1回限り（エキスパートモード）",
    .trigger_type = TriggerType::one_time,
    .start_row = {one_time_start_row, kStartCaption, kOtherPicker},
    .details_height = 60,
    .buttons_height = 260,
    .duration_row = false,
    .expiration_y = std::nullopt,
    .privileges_y = 10,
};

const ExpertFormLayout kLogonLayout{
    .title = " ユーザーのログオン時（エキスパートモード）",
    .trigger_type = TriggerType::logon,
    .start_row = {logon_start_row, kStartCaption, kOtherPicker},
    .details_height = 100,
    .buttons_height = 260,
    .duration_row = false,
    .expiration_y = 8,
    .expiration_picker_y = 309,
    .privileges_y = 50,
};

}  // namespace

ExpertForm::ExpertForm(PageHost& host, ResourceResolver resolve)
    : TriggerForm(host, std::move(resolve)),
      doctor_img(Image::load_file(resource("doctor1.png"))),
      request_(services(), [this] { close_registered(); }) {}

void ExpertForm::open_task(ExpertTaskValues values, FormOpening opening) {
    opened_values_ = std::move(values);
    take_opening(std::move(opening), request_);
}

void ExpertForm::fill_opened(const ExpertTaskValues& v) {
    Fields& f = fields_;
    f.taskname->set_text(v.taskname);
    f.exe->set_text(v.exe);
    f.args->set_text(v.args);
    f.administrator_privileges->set(v.administrator_privileges);
    fill_start_row(f.start_row, v.start_date, v.start_hour, v.start_minute, v.interval, v.delay_num);
    if (f.duration && v.duration) {
        const auto at = std::find(kDurationLabels.begin(), kDurationLabels.end(), *v.duration);
        if (at != kDurationLabels.end()) f.duration->set_current(static_cast<int>(at - kDurationLabels.begin()));
    }
    if (f.expiration_on && v.end_date && v.end_hour && v.end_minute) {
        f.expiration_date_label->set_text(*v.end_date);
        f.expiration_hour_spinbox->set_text(*v.end_hour);
        f.expiration_min_spinbox->set_text(*v.end_minute);
        f.expiration_on->set(v.expiration_on.value_or(false));
    }
}

void ExpertForm::build(const ExpertFormLayout& layout) {
    fields_ = {};
    trigger_type_ = layout.trigger_type;

    Frame& title_frame = add_form_frame<Frame>(*this, FormFrameCell{0, kFrameWidth, 30, 5});
    GroupFrame& settings =
        add_form_frame<GroupFrame>(*this, FormFrameCell{1, kFrameWidth, 180, 5}, GroupFrame::Args{.text = "設定"});
    GroupFrame& details = add_form_frame<GroupFrame>(*this, FormFrameCell{2, kFrameWidth, layout.details_height, 5},
                                                     GroupFrame::Args{.text = "詳細設定"});
    Frame& button_frame = add_form_frame<Frame>(*this, FormFrameCell{3, kFrameWidth, layout.buttons_height, 10});

    const std::optional<DefaultsRecord> record = read_defaults();
    if (!record) return;
    fields_.administrator_privileges = std::make_shared<BoolVar>(record->administrator_privileges);

    add_form_title(title_frame, std::string(layout.title) + opening().title_suffix, doctor_img);

    // Both moments come from one reading of the clock, or from the task opened.
    const LocalDateTime reading = now();
    const std::optional<ExpertTaskValues>& opened = opened_values_;
    const std::optional<LocalDateTime> opened_start =
        opened ? parse_date_and_time(opened->start_date, opened->start_hour, opened->start_minute) : std::nullopt;
    const std::optional<LocalDateTime> opened_end =
        opened && opened->end_date && opened->end_hour && opened->end_minute
            ? parse_date_and_time(*opened->end_date, *opened->end_hour, *opened->end_minute)
            : std::nullopt;
    const LocalDateTime expiration = opened_end.value_or(expiration_moment(reading));
    fields_.taskname = &add_name_row(settings, record->taskname);
    fields_.start_row = add_start_row(settings, layout.start_row, opened_start.value_or(start_moment(reading)),
                                      host().page_parent().window());

    Services& s = services();
    EntryPlus& exe = add_entry_row(settings, "プログラム :", record->expert_exe, 90);
    name_by_field(
        add_row_button(settings, "プログラムを開く", 90, [&s, &exe] { exe_file_dialog(*s.dialogs, setter_of(exe)); }),
        "プログラム :");
    fields_.exe = &exe;
    EntryPlus& args = add_entry_row(settings, "引数 :", record->args, 130);
    add_row_button(settings, "ファイルを開いて引数に設定", 130,
                   [&s, &args] { file_dialog(*s.dialogs, setter_of(args)); });
    fields_.args = &args;

    if (layout.duration_row) {
        const std::string caption = "繰り返しの継続期間 :";
        add_label(details, caption, 10, 10);
        fields_.duration = &details.add<ComboBox>(
            ComboBox::Args{.values = kDurationLabels, .current = static_cast<int>(kDurationLabels.size()) - 1});
        fields_.duration->place(130, 10, 80, kFieldHeight);
        fields_.duration->set_accessible_name(field_name_of(caption));
    }
    if (layout.expiration_y) add_expiration_row(details, *layout.expiration_y, layout.expiration_picker_y, expiration);
    details
        .add<CheckButton>(CheckButton::Args{.text = "管理者権限で設定する（※必要時のみチェック）",
                                            .variable = fields_.administrator_privileges})
        .place(10, layout.privileges_y);

    if (opened) fill_opened(*opened);
    add_set_and_cancel(
        button_frame, 10, [this] { press_set(); }, [this] { close(); });
}

void ExpertForm::add_expiration_row(GroupFrame& details, int check_y, int picker_y, const LocalDateTime& expiration) {
    fields_.expiration_on = std::make_shared<BoolVar>(false);
    CheckButton& check =
        details.add<CheckButton>(CheckButton::Args{.text = "有効期限 :", .variable = fields_.expiration_on});
    check.place(10, check_y);
    fields_.expiration_on->listen([this] { apply_expiration_check(); });

    // The six controls start disabled, 2 pixels below the check button.
    const int y = check_y + 2;
    fields_.expiration_date_label = &add_label(details, date_text(expiration), 90, y);
    Label& date = *fields_.expiration_date_label;
    const HWND master = host().page_parent().window();
    fields_.expiration_date_button =
        &details.add<Button>(Button::Args{.text = "日付選択", .on_click = [master, &date, expiration, picker_y] {
                                              open_date_picker(master, date, expiration, kExpirationPickerX, picker_y);
                                          }});
    fields_.expiration_date_button->place(165, y, -1, kFieldHeight);
    fields_.expiration_hour_spinbox = &add_two_digit_spin(details, 23, expiration.hour, 240, y);
    fields_.expiration_hour_label = &add_label(details, "時", 265, y);
    fields_.expiration_min_spinbox = &add_two_digit_spin(details, 59, expiration.minute, 285, y);
    fields_.expiration_min_label = &add_label(details, "分", 312, y);
    name_date_and_time(date, *fields_.expiration_date_button, fields_.expiration_hour_spinbox,
                       fields_.expiration_min_spinbox, field_name_of(check.text()));
    for (Widget* control : expiration_controls()) control->set_enabled(false);
}

std::array<Widget*, 6> ExpertForm::expiration_controls() const {
    return {fields_.expiration_date_label, fields_.expiration_date_button, fields_.expiration_hour_spinbox,
            fields_.expiration_hour_label, fields_.expiration_min_spinbox, fields_.expiration_min_label};
}

void ExpertForm::apply_expiration_check() {
    if (!fields_.expiration_on) return;
    const std::array<Widget*, 6> controls = expiration_controls();
    // All or nothing: with one control missing, none is switched, so the loop below needs no test
    // for null.
    if (std::find(controls.begin(), controls.end(), nullptr) != controls.end()) return;
    const bool on = fields_.expiration_on->get();
    for (Widget* control : controls) control->set_enabled(on);
}

ExpertTaskValues ExpertForm::values() const {
    const Fields& f = fields_;
    ExpertTaskValues v;
    v.taskname = f.taskname->text();
    v.exe = f.exe->text();
    v.args = f.args->text();
    v.administrator_privileges = f.administrator_privileges->get();
    v.trigger_type = trigger_type_;
    v.interval = f.start_row.interval_text();
    v.start_date = f.start_row.start_date();
    v.start_hour = f.start_row.start_hour();
    v.start_minute = f.start_row.start_minute();
    // Depends on the row being there, not on its check: with the check off, the end fields still
    // carry the texts of the disabled controls, and expiration_on is false. A form without the row
    // leaves all four at their defaults.
    if (f.expiration_on) {
        v.expiration_on = f.expiration_on->get();
        v.end_date = f.expiration_date_label->text();
        v.end_hour = f.expiration_hour_spinbox->text();
        v.end_minute = f.expiration_min_spinbox->text();
    }
    v.delay_num = f.start_row.delay_num();
    // Only the daily form has this box; the other two leave the duration at its default.
    if (f.duration) v.duration = f.duration->value();
    return v;
}

void ExpertForm::press_set() {
    // One request at a time, as for the easy forms.
    if (handler_running() || closed()) return;
    const HandlerScope running(*this);
    if (Widget* refused = refuse_field_texts(
            *services().messages,
            {{fields_.taskname, "タスクの名前"}, {fields_.exe, "プログラム"}, {fields_.args, "引数"}})) {
        focus_at_fault(refused);
        return;
    }
    set_task(values());
}

void ExpertForm::set_task(const ExpertTaskValues& values) {
    note_registering(values.taskname);
    const TaskField fault = request_.set_task(values);
    const Fields& f = fields_;
    switch (fault) {
    case TaskField::taskname: focus_at_fault(f.taskname); break;
    case TaskField::target: focus_at_fault(f.exe); break;
    case TaskField::end_date: focus_at_fault(f.expiration_date_button); break;
    case TaskField::end_hour: focus_at_fault(f.expiration_hour_spinbox); break;
    case TaskField::end_minute: focus_at_fault(f.expiration_min_spinbox); break;
    default: focus_at_fault(f.start_row.widget_of(fault)); break;
    }
}

void DailyExpertForm::create_widgets() { build(kDailyLayout); }
void OneTimeExpertForm::create_widgets() { build(kOneTimeLayout); }
void LogonExpertForm::create_widgets() { build(kLogonLayout); }

}  // namespace qm

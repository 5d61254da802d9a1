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
constexpr POINT kOtherPicker{292, 159};
constexpr char kStartCaption[] = "設定内容 :";

const ExpertFormLayout kDailyLayout{
    .title = " 日毎（エキスパートモード）",
    .trigger_type = trigger_daily,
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
    .trigger_type = trigger_one_time,
    .start_row = {one_time_start_row, kStartCaption, kOtherPicker},
    .details_height = 60,
    .buttons_height = 260,
    .duration_row = false,
    .expiration_y = std::nullopt,
    .privileges_y = 10,
};

const ExpertFormLayout kLogonLayout{
    .title = " ユーザーのログオン時（エキスパートモード）",
    .trigger_type = trigger_logon,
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
      request_(services(), [this] { cancel(); }) {}

void ExpertForm::forget_widgets() {
    name_text = exe_file_name_text = args_text = nullptr;
    start_row = StartRow{};
    combobox_duration = nullptr;
    checkbutton_expiration = checkbutton_administrator_privileges = nullptr;
    var_checkbutton_expiration.reset();
    expiration_date_label = expiration_hour_label = expiration_min_label = nullptr;
    expiration_date_button = nullptr;
    expiration_hour_spinbox = expiration_min_spinbox = nullptr;
    var_administrator_privileges.reset();
    title_frame = button_frame = nullptr;
    settings_group = details_group = nullptr;
}

void ExpertForm::build(const ExpertFormLayout& layout) {
    clear();
    forget_widgets();
    trigger_type_ = layout.trigger_type;

    title_frame = &add_form_frame<Frame>(*this, FormFrameCell{0, kFrameWidth, 30, 5});
    settings_group =
        &add_form_frame<GroupFrame>(*this, FormFrameCell{1, kFrameWidth, 180, 5}, GroupFrame::Args{.text = "設定"});
    details_group = &add_form_frame<GroupFrame>(*this, FormFrameCell{2, kFrameWidth, layout.details_height, 5},
                                                GroupFrame::Args{.text = "詳細設定"});
    button_frame = &add_form_frame<Frame>(*this, FormFrameCell{3, kFrameWidth, layout.buttons_height, 10});

    const std::optional<DefaultsRecord> record = read_defaults();
    if (!record) return;
    var_administrator_privileges = std::make_shared<BoolVar>(record->administrator_privileges);

    add_form_title(*title_frame, layout.title, doctor_img);

    // Both moments come from one reading of the clock.
    const LocalDateTime reading = now();
    const LocalDateTime expiration = expiration_moment(reading);
    name_text = &add_name_row(*settings_group, record->taskname);
    start_row = add_start_row(*settings_group, layout.start_row, start_moment(reading), host().page_parent().hwnd());

    Services& s = services();
    GroupFrame& settings = *settings_group;
    EntryPlus& exe = add_entry_row(settings, "プログラム :", record->expert_exe, 90);
    add_row_button(settings, "プログラムを開く", 90, [&s, &exe] { exe_file_dialog(*s.dialogs, setter_of(exe)); });
    exe_file_name_text = &exe;
    EntryPlus& args = add_entry_row(settings, "引数 :", record->args, 130);
    add_row_button(settings, "ファイルを開いて引数に設定", 130,
                   [&s, &args] { file_dialog(*s.dialogs, setter_of(args)); });
    args_text = &args;

    GroupFrame& details = *details_group;
    if (layout.duration_row) {
        const std::string caption = "繰り返しの継続期間 :";
        add_label(details, caption, 10, 10);
        combobox_duration = &details.add<ComboBox>(
            ComboBox::Args{.values = kDurationLabels, .current = static_cast<int>(kDurationLabels.size()) - 1});
        combobox_duration->place(130, 10, 80, kFieldHeight);
        combobox_duration->set_accessible_name(field_name_of(caption));
    }
    if (layout.expiration_y) add_expiration_row(*layout.expiration_y, layout.expiration_picker_y, expiration);
    checkbutton_administrator_privileges = &details.add<CheckButton>(CheckButton::Args{
        .text = "管理者権限で設定する（※必要時のみチェック）", .variable = var_administrator_privileges});
    checkbutton_administrator_privileges->place(10, layout.privileges_y);

    add_set_and_cancel(
        *button_frame, 10,
        [this] {
            if (!accept_field_texts(
                    *services().messages,
                    {{name_text, "タスクの名前"}, {exe_file_name_text, "プログラム"}, {args_text, "引数"}}))
                return;
            set_task(values());
        },
        [this] { cancel(); });
}

void ExpertForm::add_expiration_row(int check_y, int picker_y, const LocalDateTime& expiration) {
    GroupFrame& details = *details_group;
    var_checkbutton_expiration = std::make_shared<BoolVar>(false);
    checkbutton_expiration =
        &details.add<CheckButton>(CheckButton::Args{.text = "有効期限 :", .variable = var_checkbutton_expiration});
    checkbutton_expiration->place(10, check_y);
    var_checkbutton_expiration->listen([this] { apply_expiration_check(); });

    // The six controls start disabled, 2 pixels below the check button.
    const int y = check_y + 2;
    expiration_date_label = &add_label(details, date_text(expiration), 90, y);
    Label& date = *expiration_date_label;
    const HWND master = host().page_parent().hwnd();
    expiration_date_button =
        &details.add<Button>(Button::Args{.text = "日付選択", .on_click = [master, &date, expiration, picker_y] {
                                              open_date_picker(master, date, expiration, kExpirationPickerX, picker_y);
                                          }});
    expiration_date_button->place(165, y, -1, kFieldHeight);
    expiration_hour_spinbox = &add_two_digit_spin(details, 23, expiration.hour, 240, y);
    expiration_hour_label = &add_label(details, "時", 265, y);
    expiration_min_spinbox = &add_two_digit_spin(details, 59, expiration.minute, 285, y);
    expiration_min_label = &add_label(details, "分", 312, y);
    name_date_and_time(date, expiration_hour_spinbox, expiration_min_spinbox,
                       field_name_of(checkbutton_expiration->text()));
    for (Widget* control : expiration_controls()) control->set_enabled(false);
}

std::array<Widget*, 6> ExpertForm::expiration_controls() const {
    return {expiration_date_label, expiration_date_button, expiration_hour_spinbox,
            expiration_hour_label, expiration_min_spinbox, expiration_min_label};
}

void ExpertForm::apply_expiration_check() {
    if (!var_checkbutton_expiration) return;
    const std::array<Widget*, 6> controls = expiration_controls();
    if (std::find(controls.begin(), controls.end(), nullptr) != controls.end()) return;
    const bool on = var_checkbutton_expiration->get();
    for (Widget* control : controls) control->set_enabled(on);
}

ExpertTaskValues ExpertForm::values() const {
    ExpertTaskValues v;
    v.taskname = name_text->text();
    v.exe = exe_file_name_text->text();
    v.args = args_text->text();
    v.administrator_privileges = var_administrator_privileges->get();
    v.trigger_type = trigger_type_;
    v.interval = start_row.interval_text();
    v.start_date = start_row.start_date();
    v.start_hour = start_row.start_hour();
    v.start_minute = start_row.start_minute();
    if (var_checkbutton_expiration) {
        v.expiration_on = var_checkbutton_expiration->get();
        v.end_date = expiration_date_label->text();
        v.end_hour = expiration_hour_spinbox->text();
        v.end_minute = expiration_min_spinbox->text();
    }
    v.delay_num = start_row.delay_num();
    if (combobox_duration) v.duration = combobox_duration->value();
    return v;
}

void ExpertForm::set_task(const ExpertTaskValues& values) {
    // One request at a time, as for the easy forms.
    if (handler_running() || cancelled()) return;
    const HandlerScope running(*this);
    request_.set_task(values);
}

void DailyExpertForm::create_widgets() { build(kDailyLayout); }
void OneTimeExpertForm::create_widgets() { build(kOneTimeLayout); }
void LogonExpertForm::create_widgets() { build(kLogonLayout); }

}  // namespace qm

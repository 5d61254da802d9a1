/*
 * Builds the expert-mode forms directly on Page and gathers what they hold into an
 * ExpertTaskValues. Each subclass hands build() a constant layout; build() first drops the widgets
 * and pointers of an earlier build, then adds the frames, and goes on only if the defaults file
 * gives a record. The member pointers are the state shared by the build, the expiration switch and
 * values(), and several may be null, depending on the form. A click on the set button calls
 * values() and passes the result to set_task(), which makes a request for that one call.
 */
#include "pages/expert_frame_win.h"

#include <utility>
#include <vector>

#include "defaults/defaults_file.h"
#include "scheduling/datetime_rules.h"
#include "toolkit/fonts_win.h"
#include "widgets/date_picker_win.h"
#include "winhelpers/file_dialogs.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

namespace {

constexpr int kFrameWidth = 780;
constexpr int kEntryWidth = 500;
constexpr int kEntryHeight = 20;
constexpr int kDateButtonHeight = 20;
constexpr int kExpirationPickerX = 232;

// The duration labels of the daily form, in the order of its list; the form
// starts at the last.
const std::vector<std::string> kDurationLabels = {"無期限",  "1時間",   "12時間",  "1日間",   "15日間",
                                                  "30日間",  "180日間", "365日間", "3650日間"};

// Only the text is set, so a caller can fill in more before adding the label, as the title does
// with its picture and font.
Label::Args label_text(std::string text) {
    Label::Args args;
    args.text = std::move(text);
    return args;
}

// The background is common to the buttons of these forms; the set button adds its red text to the
// returned arguments.
Button::Args snow_button(std::string text, std::function<void()> on_click) {
    Button::Args args;
    args.text = std::move(text);
    args.bg = "snow";
    args.on_click = std::move(on_click);
    return args;
}

Entry::Args entry_text(std::string text) {
    Entry::Args args;
    args.text = std::move(text);
    return args;
}

// The returned function holds a reference to the field, so it may be called only while that widget
// exists.
FieldSetter setter_of(Widget& field) {
    return [&field](const std::string& path) { field.set_text(path); };
}

// The three detail rows stand at 10 (duration), 48 (expiration) and 90 (privileges), which is why
// this group is the tallest of the three.
const ExpertFormLayout kDailyLayout{
    .title = " 日毎（エキスパートモード）",
    .trigger_type = trigger_daily,
    .details_height = 140,
    .buttons_height = 220,
    .duration_row = true,
    .expiration_y = 48,
    .expiration_picker_y = 349,
    .privileges_y = 90,
};

// An empty expiration_y leaves out the expiration row; its picker offset is then not read, and the
// privileges row moves up to 10.
const ExpertFormLayout kOneTimeLayout{
    .title = " 1回限り（エキスパートモード）",
    .trigger_type = trigger_one_time,
    .details_height = 60,
    .buttons_height = 260,
    .duration_row = false,
    .expiration_y = std::nullopt,
    .privileges_y = 10,
};

// With no duration row, expiration and privileges stand 40 pixels higher than in the daily form: 8
// for 48 and 50 for 90. The picker follows, from 349 to 309.
const ExpertFormLayout kLogonLayout{
    .title = " ユーザーのログオン時（エキスパートモード）",
    .trigger_type = trigger_logon,
    .details_height = 100,
    .buttons_height = 260,
    .duration_row = false,
    .expiration_y = 8,
    .expiration_picker_y = 309,
    .privileges_y = 50,
};

}  // namespace

// An empty resolver becomes resource_path here, so resolve_ can be called for the picture below
// and for the defaults file in build().
ExpertFrame::ExpertFrame(PageHost& host, ResourceResolver resolve)
    : Page(host), resolve_(resolve ? std::move(resolve) : ResourceResolver(resource_path)) {
    doctor_img = Image::load_file(resolve_("doctor1.png"));
}

// Also resets what the next layout may not fill. The null tests in set_expiration_datetime() and
// values() depend on this: they tell from a pointer or variable whether the present form has that
// part.
void ExpertFrame::forget_widgets() {
    name_text = exe_file_name_text = args_text = nullptr;
    date_label = nullptr;
    hour_spinbox = min_spinbox = nullptr;
    combobox = combobox_duration = nullptr;
    checkbutton_expiration = checkbutton_administrator_privileges = nullptr;
    set_button = cancel_button = nullptr;
    var_checkbutton_expiration.reset();
    expiration_date_label = expiration_hour_label = expiration_min_label = nullptr;
    expiration_date_button = nullptr;
    expiration_hour_spinbox = expiration_min_spinbox = nullptr;
    var_administrator_privileges.reset();
    top_frame = button_frame = nullptr;
    settings_group = details_group = nullptr;
}

void ExpertFrame::build(const ExpertFormLayout& layout) {
    clear();
    // Goes with clear(): the pointers must not outlive the widgets they name, even if this build
    // stops early.
    forget_widgets();
    trigger_type_ = layout.trigger_type;

    top_frame = &add<Frame>();
    top_frame->set_requested_size(kFrameWidth, 30);
    grid(*top_frame, GridCell{.row = 0, .column = 0, .sticky = "ew", .padx = 10, .pady = 5});
    settings_group = &add<GroupFrame>(GroupFrame::Args{.text = "設定"});
    settings_group->set_requested_size(kFrameWidth, 180);
    grid(*settings_group, GridCell{.row = 1, .column = 0, .sticky = "ew", .padx = 10, .pady = 5});
    details_group = &add<GroupFrame>(GroupFrame::Args{.text = "詳細設定"});
    details_group->set_requested_size(kFrameWidth, layout.details_height);
    grid(*details_group, GridCell{.row = 2, .column = 0, .sticky = "ew", .padx = 10, .pady = 5});
    button_frame = &add<Frame>();
    button_frame->set_requested_size(kFrameWidth, layout.buttons_height);
    grid(*button_frame, GridCell{.row = 3, .column = 0, .sticky = "ew", .padx = 10, .pady = 10});

    Services& s = services();
    const std::optional<DefaultsRecord> record = get_config(resolve_(defaults_file_name), *s.messages);
    // The form then keeps its four empty frames. No set button is made, so no click can reach
    // values(), which reads the program and argument entries unchecked.
    if (!record) return;
    // Shared with the check button below: it starts with the value from the defaults, and values()
    // reads the user's choice back from it.
    var_administrator_privileges = std::make_shared<BoolVar>(record->administrator_privileges);

    Label::Args title = label_text(layout.title);
    title.image = doctor_img;
    title.font = kTitleFont;
    top_frame->add<Label>(std::move(title)).place(10, 0);

    // Both moments come from one reading of the clock.
    const LocalDateTime now = s.clock->now();
    const LocalDateTime start = start_moment(now);
    const LocalDateTime expiration = expiration_moment(now);
    (void)start;

    GroupFrame& settings = *settings_group;
    settings.add<Label>(label_text("プログラム :")).place(10, 90);
    exe_file_name_text = &settings.add<EntryPlus>(entry_text(record->expert_exe));
    exe_file_name_text->place(90, 90, kEntryWidth, kEntryHeight);
    // Gives the handler the entry itself to capture, so that a click does not depend on the member
    // pointer. Entry and button belong to the same group.
    EntryPlus& exe = *exe_file_name_text;
    settings.add<Button>(snow_button("プログラムを開く", [&s, &exe] { exe_file_dialog(*s.dialogs, setter_of(exe)); }))
        .place(600, 88);
    settings.add<Label>(label_text("引数 :")).place(10, 130);
    args_text = &settings.add<EntryPlus>(entry_text(record->args));
    args_text->place(90, 130, kEntryWidth, kEntryHeight);
    EntryPlus& args = *args_text;
    settings.add<Button>(snow_button("ファイルを開いて引数に設定", [&s, &args] { file_dialog(*s.dialogs, setter_of(args)); }))
        .place(600, 128);

    GroupFrame& details = *details_group;
    if (layout.duration_row) {
        details.add<Label>(label_text("繰り返しの継続期間 :")).place(10, 10);
        ComboBox::Args durations;
        durations.values = kDurationLabels;
        // Nine labels give index 8, so the box starts at "3650日間".
        durations.current = static_cast<int>(kDurationLabels.size()) - 1;
        combobox_duration = &details.add<ComboBox>(std::move(durations));
        combobox_duration->place(130, 10, 80, 20);
    }
    // build_expiration_row() reads the optional without a test of its own, so it may be called
    // only under this condition.
    if (layout.expiration_y) build_expiration_row(layout, expiration);
    CheckButton::Args privileges;
    privileges.text = "管理者権限で設定する（※必要時のみチェック）";
    privileges.variable = var_administrator_privileges;
    checkbutton_administrator_privileges = &details.add<CheckButton>(std::move(privileges));
    checkbutton_administrator_privileges->place(10, layout.privileges_y);

    // values() runs at the click, not during the build, so the request gets what the user has
    // entered by then.
    Button::Args set = snow_button("タスクを設定する", [this] { set_task(values()); });
    set.fg = "red";
    set_button = &button_frame->add<Button>(std::move(set));
    set_button->place(50, 10);
    cancel_button = &button_frame->add<Button>(snow_button("キャンセル", [this] { cancel(); }));
    cancel_button->place(200, 10);
}

// Needs details_group to be set and the layout to have an expiration_y. Each of the six controls
// is disabled as soon as it is placed, to match the variable, which starts as false.
void ExpertFrame::build_expiration_row(const ExpertFormLayout& layout, const LocalDateTime& expiration) {
    GroupFrame& details = *details_group;
    // The six controls stand 2 pixels below the check button: at 50 in the daily form and at 10 in
    // the at-logon form.
    const int y = *layout.expiration_y + 2;
    var_checkbutton_expiration = std::make_shared<BoolVar>(false);
    CheckButton::Args check;
    check.text = "有効期限 :";
    check.variable = var_checkbutton_expiration;
    checkbutton_expiration = &details.add<CheckButton>(std::move(check));
    checkbutton_expiration->place(10, *layout.expiration_y);
    // Set before the controls exist; until the last of them is made, set_expiration_datetime()
    // finds a null pointer and returns.
    var_checkbutton_expiration->listen([this] { set_expiration_datetime(); });

    expiration_date_label = &details.add<Label>(label_text(date_text(expiration)));
    expiration_date_label->place(90, y);
    expiration_date_label->set_enabled(false);

    Label& date = *expiration_date_label;
    HWND master = host().page_parent().hwnd();
    const int picker_y = layout.expiration_picker_y;
    // `expiration` is captured by copy, because the parameter refers to a local of build() that
    // has ended before any click. The label is captured by reference, as the picker needs the
    // widget itself.
    expiration_date_button = &details.add<Button>(snow_button("日付選択", [master, &date, expiration, picker_y] {
        set_date(master, date, expiration, kExpirationPickerX, picker_y);
    }));
    expiration_date_button->place(165, y, -1, kDateButtonHeight);
    expiration_date_button->set_enabled(false);

    SpinBox::Args hour;
    hour.from = 0;
    hour.to = 23;
    // The text has no leading zero: an hour of 7 gives "7". The minute below is written the same
    // way.
    hour.text = std::to_string(expiration.hour);
    expiration_hour_spinbox = &details.add<SpinBox>(std::move(hour));
    expiration_hour_spinbox->place(240, y);
    expiration_hour_spinbox->set_enabled(false);
    expiration_hour_label = &details.add<Label>(label_text("時"));
    expiration_hour_label->place(265, y);
    expiration_hour_label->set_enabled(false);

    SpinBox::Args minute;
    minute.from = 0;
    minute.to = 59;
    minute.text = std::to_string(expiration.minute);
    expiration_min_spinbox = &details.add<SpinBox>(std::move(minute));
    expiration_min_spinbox->place(285, y);
    expiration_min_spinbox->set_enabled(false);
    expiration_min_label = &details.add<Label>(label_text("分"));
    expiration_min_label->place(312, y);
    expiration_min_label->set_enabled(false);
}

void ExpertFrame::set_expiration_datetime() {
    // The one-time form has no expiration row, and a row may be half built; in both cases nothing
    // is switched.
    if (!var_checkbutton_expiration || !expiration_date_label || !expiration_date_button ||
        !expiration_hour_spinbox || !expiration_hour_label || !expiration_min_spinbox || !expiration_min_label)
        return;
    const bool on = var_checkbutton_expiration->get();
    // The casts give the braced list a single element type; with the different widget pointers as
    // they are, the loop would not compile.
    for (Widget* control : {static_cast<Widget*>(expiration_date_label), static_cast<Widget*>(expiration_date_button),
                            static_cast<Widget*>(expiration_hour_spinbox), static_cast<Widget*>(expiration_hour_label),
                            static_cast<Widget*>(expiration_min_spinbox), static_cast<Widget*>(expiration_min_label)})
        control->set_enabled(on);
}

// Fields whose widgets the form lacks keep their defaults in the result. The program, the
// arguments and the privileges are read without a test, so a build with a record must have come
// first.
ExpertTaskValues ExpertFrame::values() const {
    ExpertTaskValues v;
    v.taskname = name_text ? name_text->text() : std::string();
    v.exe = exe_file_name_text->text();
    v.args = args_text->text();
    v.administrator_privileges = var_administrator_privileges->get();
    v.trigger_type = trigger_type_;
    // One combobox pointer serves two purposes, told apart by the trigger type: the interval here
    // and the delay further down. A daily value of "3" becomes "P3D".
    if (trigger_type_ == trigger_daily && combobox) {
        std::string interval = "P";  // (built step by step: GCC 12 warns wrongly on "P" + text + "D")
        interval += combobox->value();
        interval += 'D';
        v.interval = std::move(interval);
    }
    if (date_label) v.start_date = date_label->text();
    if (hour_spinbox) v.start_hour = hour_spinbox->text();
    if (min_spinbox) v.start_minute = min_spinbox->text();
    // Tests for the row, not for its check: when it is unchecked, the end date and time are still
    // copied and the flag is false.
    if (var_checkbutton_expiration) {
        v.checkbutton_expiration_value = var_checkbutton_expiration->get();
        v.end_date = expiration_date_label->text();
        v.end_hour = expiration_hour_spinbox->text();
        v.end_minute = expiration_min_spinbox->text();
    }
    // The delay is passed on as the box gives it, without the letters put around the daily
    // interval.
    if (trigger_type_ == trigger_logon && combobox) v.delay_num = combobox->value();
    if (combobox_duration) v.duration = combobox_duration->value();
    return v;
}

// The request is a temporary that lives for this one statement, so each call starts a new one. Its
// callback can close the form through cancel(), so code added after the call must not count on the
// form still being there.
void ExpertFrame::set_task(const ExpertTaskValues& values) {
    Services& s = services();
    ExpertTaskRequest(RequestDependencies{*s.messages, *s.scheduler, *s.files, *s.associations, *s.clock,
                                          [this] { cancel(); }})
        .set_task(values);
}

// Serves both the cancel button and the request's callback. The host destroys the page, so a
// caller must not use the form's members afterwards.
void ExpertFrame::cancel() { host().destroy_page(*this); }

void DailyFrame::create_widgets() { build(kDailyLayout); }
void OneTimeFrame::create_widgets() { build(kOneTimeLayout); }
void LogonFrame::create_widgets() { build(kLogonLayout); }

}  // namespace qm

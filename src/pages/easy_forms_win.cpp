#include "pages/easy_forms_win.h"

#include "scheduling/datetime_rules.h"
#include "winhelpers/default_browser_win.h"
#include "winhelpers/file_buttons.h"

namespace qm {

namespace {

constexpr FormFrameCell kTitleFrame{.row = 0, .width = 780, .height = 30, .pady = 5};
constexpr FormFrameCell kFieldFrame{.row = 1, .width = 780, .height = 130, .pady = 5};
constexpr FormFrameCell kButtonFrame{.row = 2, .width = 780, .height = 450, .pady = 10};
constexpr int kTargetRowY = 90;
constexpr int kButtonsY = 0;

}  // namespace

const char* kind_name(EasyKind kind) {
    switch (kind) {
    case EasyKind::open_file: return "ファイルを開く";
    case EasyKind::open_application: return "アプリを開く";
    case EasyKind::open_web_site: return "WEBサイトを開く";
    case EasyKind::shut_down: return "シャットダウン";
    case EasyKind::restart: return "再起動";
    }
    return "";
}

EasyForm::EasyForm(PageHost& host, EasyKind kind, ResourceResolver resolve)
    : TriggerForm(host, std::move(resolve)), kind_(kind), request_(services(), [this] { close_registered(); }) {
    easy_img = Image::load_file(resource("easy.png"));
}

void EasyForm::open_task(EasyTaskValues values, FormOpening opening) {
    opened_values_ = std::move(values);
    take_opening(std::move(opening), request_);
}

void EasyForm::press_set() {
    // One request at a time: a click that comes while one runs (queued
    // behind the first and handed on by its boxes), or after the form was
    // cancelled, is ignored. A cancel that the boxes hand on meanwhile
    // removes the form only once this handler has returned.
    if (handler_running() || closed()) return;
    const HandlerScope running(*this);
    const char* target = kind_ == EasyKind::open_file          ? "ファイル"
                         : kind_ == EasyKind::open_application ? "アプリ"
                                                               : "URL";
    if (Widget* refused =
            refuse_field_texts(*services().messages, {{fields_.taskname, "タスクの名前"}, {fields_.target, target}})) {
        focus_at_fault(refused);
        return;
    }
    set_task(values());
}

void EasyForm::set_task(const EasyTaskValues& values) {
    note_registering(values.taskname);
    const TaskField fault = request_.set_task(values);
    switch (fault) {
    case TaskField::taskname: focus_at_fault(fields_.taskname); break;
    case TaskField::target: focus_at_fault(fields_.target); break;
    default: focus_at_fault(fields_.start_row.widget_of(fault)); break;
    }
}

void EasyForm::build(const EasyFormLayout& layout) {
    fields_ = {};
    trigger_type_ = layout.trigger_type;
    Frame& title_frame = add_form_frame<Frame>(*this, kTitleFrame);
    Frame& fields = add_form_frame<Frame>(*this, kFieldFrame);
    Frame& buttons = add_form_frame<Frame>(*this, kButtonFrame);

    const std::optional<DefaultsRecord> record = read_defaults();
    if (!record) return;
    fields_.administrator_privileges = record->administrator_privileges;

    fields_.taskname = &add_name_row(fields, record->taskname);
    const std::optional<EasyTaskValues>& opened = opened_values_;
    const std::optional<LocalDateTime> opened_start =
        opened ? parse_date_and_time(opened->start_date, opened->start_hour, opened->start_minute) : std::nullopt;
    fields_.start_row = add_start_row(fields, layout.start_row, opened_start.value_or(start_moment(now())),
                                      host().page_parent().window());

    // The target row of the kind; kinds 4 and 5 have none.
    Services& s = services();
    switch (kind_) {
    case EasyKind::open_file: {
        EntryPlus& entry = add_entry_row(fields, "ファイル :", record->filename, kTargetRowY);
        name_by_field(add_row_button(fields, "ファイルを開く", kTargetRowY,
                                     [&s, &entry] { file_dialog(*s.dialogs, setter_of(entry)); }),
                      "ファイル :");
        fields_.target = &entry;
        break;
    }
    case EasyKind::open_application: {
        EntryPlus& entry = add_entry_row(fields, "アプリ :", record->easy_exe, kTargetRowY);
        name_by_field(add_row_button(fields, "アプリを開く", kTargetRowY,
                                     [&s, &entry] { exe_file_dialog(*s.dialogs, setter_of(entry)); }),
                      "アプリ :");
        fields_.target = &entry;
        break;
    }
    case EasyKind::open_web_site:
        fields_.target = &add_entry_row(fields, "URL :", record->url, kTargetRowY);
        add_row_button(fields, "既定のブラウザを開く", kTargetRowY,
                       [&s] { start_default_browser(*s.launcher, *s.messages); });
        break;
    default: break;
    }

    if (opened) {
        fields_.administrator_privileges = opened->administrator_privileges;
        fields_.taskname->set_text(opened->taskname);
        const std::optional<std::string>& target = kind_ == EasyKind::open_file          ? opened->filename
                                                   : kind_ == EasyKind::open_application ? opened->exe
                                                                                         : opened->url;
        if (fields_.target && target) fields_.target->set_text(*target);
        fill_start_row(fields_.start_row, opened->start_date, opened->start_hour, opened->start_minute,
                       opened->interval, opened->delay_num);
    }
    add_form_title(title_frame,
                   layout.title_prefix + "（かんたんモード\u3000" + kind_name(kind_) + "）" + opening().title_suffix,
                   easy_img);
    add_set_and_cancel(
        buttons, kButtonsY, [this] { press_set(); }, [this] { close(); });
}

EasyTaskValues EasyForm::values() const {
    // The target of the kind; the others are absent.
    auto target_of = [this](EasyKind kind) -> std::optional<std::string> {
        if (kind_ != kind || !fields_.target) return std::nullopt;
        return fields_.target->text();
    };
    const StartRow& start = fields_.start_row;
    return EasyTaskValues{.kind = kind_,
                          .taskname = fields_.taskname->text(),
                          .filename = target_of(EasyKind::open_file),
                          .exe = target_of(EasyKind::open_application),
                          .url = target_of(EasyKind::open_web_site),
                          .administrator_privileges = fields_.administrator_privileges,
                          .trigger_type = trigger_type_,
                          .interval = start.interval_text(),
                          .start_date = start.start_date(),
                          .start_hour = start.start_hour(),
                          .start_minute = start.start_minute(),
                          .delay_num = start.delay_num()};
}

void DailyEasyForm::create_widgets() {
    build({.trigger_type = TriggerType::daily,
           .title_prefix = " 日毎",
           .start_row = {.places = daily_start_row, .caption = "設定内容:", .picker_offset = {380, 145}}});
}

void OneTimeEasyForm::create_widgets() {
    build({.trigger_type = TriggerType::one_time,
           .title_prefix = " 1回限り",
           .start_row = {.places = one_time_start_row, .caption = "設定内容 :", .picker_offset = {290, 145}}});
}

void LogonEasyForm::create_widgets() {
    build({.trigger_type = TriggerType::logon,
           .title_prefix = " ユーザーのログオン時",
           .start_row = {.places = logon_start_row, .caption = "設定内容 :", .picker_offset = {290, 145}}});
}

}  // namespace qm

#include "pages/easy_forms_win.h"

#include "scheduling/datetime_rules.h"
#include "winhelpers/default_browser_win.h"
#include "winhelpers/file_buttons.h"

namespace qm {

namespace {

constexpr FormFrameCell kTopFrame{.row = 0, .width = 780, .height = 30, .pady = 5};
constexpr FormFrameCell kFieldFrame{.row = 1, .width = 780, .height = 130, .pady = 5};
constexpr FormFrameCell kButtonFrame{.row = 2, .width = 780, .height = 450, .pady = 10};
constexpr int kTargetRowY = 90;
constexpr int kButtonsY = 0;

}  // namespace

const char* kind_name(int kind) {
    switch (kind) {
    case task_open_file: return "ファイルを開く";
    case task_open_application: return "アプリを開く";
    case task_open_web_site: return "WEBサイトを開く";
    case task_shut_down: return "シャットダウン";
    case task_restart: return "再起動";
    default: return "";
    }
}

EasyForm::EasyForm(PageHost& host, int kind, ResourceResolver resolve)
    : TriggerForm(host, std::move(resolve)), kind_(kind) {
    easy_img = Image::load_file(resource("easy.png"));
}

void EasyForm::set_task(const EasyTaskValues& values) {
    // One request at a time: a click that comes while one runs (queued
    // behind the first and handed on by its boxes), or after the form was
    // cancelled, is ignored.
    if (handler_running() || cancelled()) return;
    const HandlerScope running(*this);
    if (!request_) request_ = std::make_unique<EasyTaskRequest>(services(), [this] { cancel(); });
    request_->set_task(values);
}

void EasyForm::build(const EasyFormLayout& layout) {
    clear();
    Frame& top = add_form_frame<Frame>(*this, kTopFrame);
    Frame& fields = add_form_frame<Frame>(*this, kFieldFrame);
    Frame& buttons = add_form_frame<Frame>(*this, kButtonFrame);

    const std::optional<DefaultsRecord> record = read_defaults();
    if (!record) return;
    const bool administrator_privileges = record->administrator_privileges;

    EntryPlus& name_text = add_name_row(fields, record->taskname);
    const StartRow start_row =
        add_start_row(fields, layout.start_row, start_moment(now()), host().page_parent().hwnd());

    // The target row of the kind; kinds 4 and 5 have none.
    Services& s = services();
    const int kind = kind_;
    auto add_target = [&fields](const char* caption, const std::string& text) -> EntryPlus& {
        return add_entry_row(fields, caption, text, kTargetRowY);
    };
    auto add_target_button = [&fields](const char* text, std::function<void()> action) {
        add_row_button(fields, text, kTargetRowY, std::move(action));
    };
    EntryPlus* file_text = nullptr;
    EntryPlus* exe_file_name_text = nullptr;
    EntryPlus* url_text = nullptr;
    switch (kind) {
    case task_open_file: {
        EntryPlus& entry = add_target("ファイル :", record->filename);
        add_target_button("ファイルを開く", [&s, &entry] { file_dialog(*s.dialogs, setter_of(entry)); });
        file_text = &entry;
        break;
    }
    case task_open_application: {
        EntryPlus& entry = add_target("アプリ :", record->easy_exe);
        add_target_button("アプリを開く", [&s, &entry] { exe_file_dialog(*s.dialogs, setter_of(entry)); });
        exe_file_name_text = &entry;
        break;
    }
    case task_open_web_site:
        url_text = &add_target("URL :", record->url);
        add_target_button("既定のブラウザを開く", [&s] { start_default_browser(*s.launcher, *s.messages); });
        break;
    default: break;
    }

    add_form_title(top, layout.title_prefix + "（かんたんモード\u3000" + kind_name(kind) + "）", easy_img);
    auto text_of = [](const EntryPlus* entry) -> std::optional<std::string> {
        if (!entry) return std::nullopt;
        return entry->text();
    };
    const int trigger_type = layout.trigger_type;
    add_set_and_cancel(
        buttons, kButtonsY,
        [this, kind, trigger_type, administrator_privileges, &name_text, file_text, exe_file_name_text, url_text,
         start_row, text_of] {
            if (!accept_field_texts(*services().messages, {{&name_text, "タスクの名前"},
                                                           {file_text, "ファイル"},
                                                           {exe_file_name_text, "アプリ"},
                                                           {url_text, "URL"}}))
                return;
            set_task(EasyTaskValues{.kind = kind,
                                    .taskname = name_text.text(),
                                    .filename = text_of(file_text),
                                    .exe = text_of(exe_file_name_text),
                                    .url = text_of(url_text),
                                    .administrator_privileges = administrator_privileges,
                                    .trigger_type = trigger_type,
                                    .interval = start_row.interval_text(),
                                    .start_date = start_row.start_date(),
                                    .start_hour = start_row.start_hour(),
                                    .start_minute = start_row.start_minute(),
                                    .delay_num = start_row.delay_num()});
        },
        [this] { cancel(); });
}

void DailyEasyForm::create_widgets() {
    build({.trigger_type = trigger_daily,
           .title_prefix = " 日毎",
           .start_row = {.places = daily_start_row, .caption = "設定内容:", .picker_offset = {380, 145}}});
}

void OneTimeEasyForm::create_widgets() {
    build({.trigger_type = trigger_one_time,
           .title_prefix = " 1回限り",
           .start_row = {.places = one_time_start_row, .caption = "設定内容 :", .picker_offset = {290, 145}}});
}

void LogonEasyForm::create_widgets() {
    build({.trigger_type = trigger_logon,
           .title_prefix = " ユーザーのログオン時",
           .start_row = {.places = logon_start_row, .caption = "設定内容 :", .picker_offset = {290, 145}}});
}

}  // namespace qm

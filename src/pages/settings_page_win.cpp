#include "pages/settings_page_win.h"

#include <functional>

#include "pages/form_rows_win.h"
#include "winhelpers/default_browser_win.h"
#include "winhelpers/file_buttons.h"

namespace qm {

namespace {

// What the button at the end of a row does.
enum class RowButton { none, file, program, browser };

// One row of the page: its caption at (10, y), the entry below it filled
// from the record, and its button.
struct SettingsRow {
    const char* caption;
    int y;
    // Pointers to members, not to objects: they are applied to whichever record and Fields are at
    // hand, so the table can be constant and outlive each build.
    std::string DefaultsRecord::*value;
    EntryPlus* SettingsPage::Fields::*field;
    RowButton button;
    const char* button_text;
};

using F = SettingsPage::Fields;
// Rows stand 65 pixels apart. An entry starts 25 below its caption and is 20 high, which leaves 20
// pixels before the next caption; the check button at 440 keeps the same step after 375.
const SettingsRow kRows[] = {
    {"●　既定のタスク名 :", 50, &DefaultsRecord::taskname, &F::taskname, RowButton::none, ""},
    {"●　かんたんモードの既定のファイル :", 115, &DefaultsRecord::filename, &F::filename, RowButton::file,
     "ファイルを開く"},
    {"●　かんたんモードの既定のアプリ:", 180, &DefaultsRecord::easy_exe, &F::easy_exe, RowButton::program,
     "プログラムを開く"},
    {"●　かんたんモードの既定のURL :", 245, &DefaultsRecord::url, &F::url, RowButton::browser, "既定のブラウザを開く"},
    {"●　エキスパートモードの既定のプログラム :", 310, &DefaultsRecord::expert_exe, &F::expert_exe, RowButton::program,
     "プログラムを開く"},
    {"●　エキスパートモードの既定の引数 :", 375, &DefaultsRecord::args, &F::args, RowButton::file, "ファイルを開く"},
};

constexpr int kPrivilegesY = 440;
constexpr POINT kSaveButton{50, 480};

}  // namespace

SettingsPage::SettingsPage(PageHost& host, ResourceResolver resolve)
    : Page(host), resolve_(resolve ? std::move(resolve) : ResourceResolver(resource_path)), request_(services()) {
    // Loaded once here and shared by every later build.
    settings_img = Image::load_file(resolve_("settings1.png"));
}

void SettingsPage::create_widgets() {
    fields_ = {};
    defaults_file_ = resolve_(defaults_file_name);

    add_page_title(*this, " 環境設定", settings_img, {10, 10});
    add_row_caption(*this, kRows[0].caption, kRows[0].y);
    const std::optional<DefaultsRecord> record = read_defaults_or_report(defaults_file_, *services().messages);
    if (!record) return;

    Services& s = services();
    for (const SettingsRow& row : kRows) {
        if (&row != &kRows[0]) add_row_caption(*this, row.caption, row.y);
        EntryPlus& entry = add_row_entry(*this, row.caption, (*record).*row.value, row.y, entry_below_caption);
        fields_.*row.field = &entry;
        std::function<void()> action;
        switch (row.button) {
        case RowButton::none: continue;
        case RowButton::file: action = [&s, &entry] { file_dialog(*s.dialogs, setter_of(entry)); }; break;
        case RowButton::program: action = [&s, &entry] { exe_file_dialog(*s.dialogs, setter_of(entry)); }; break;
        case RowButton::browser: action = [&s] { start_default_browser(*s.launcher, *s.messages); }; break;
        }
        Button& button = add_row_button(*this, row.button_text, row.y, std::move(action), entry_below_caption);
        // Two buttons of each text: the field they fill tells them apart.
        if (row.button != RowButton::browser) name_by_field(button, row.caption);
    }

    fields_.administrator_privileges = std::make_shared<BoolVar>(record->administrator_privileges);
    add<CheckButton>(CheckButton::Args{.text = "管理者権限で設定する（かんたんモード・エキスパートモード共通）",
                                       .variable = fields_.administrator_privileges})
        .place(10, kPrivilegesY);

    Button& save_button = add<Button>(Button::Args{.text = "設定する", .fg = colors::red, .on_click = [this] {
                                 const Fields& f = fields_;
                                 if (Widget* refused = refuse_field_texts(
                                         *services().messages, {{f.taskname, "既定のタスク名"},
                                                                {f.filename, "かんたんモードの既定のファイル"},
                                                                {f.easy_exe, "かんたんモードの既定のアプリ"},
                                                                {f.url, "かんたんモードの既定のURL"},
                                                                {f.expert_exe, "エキスパートモードの既定のプログラム"},
                                                                {f.args, "エキスパートモードの既定の引数"}})) {
                                     refused->focus_selecting_text();
                                     return;
                                 }
                                 save_defaults(values());
                             }});
    save_button.place(kSaveButton.x, kSaveButton.y);
    // Enter saves, wherever the focus is on the page.
    set_dialog_buttons(&save_button, nullptr);
}

DefaultsRecord SettingsPage::values() const {
    DefaultsRecord record;
    // Follows each field pointer without a null check, so every row of the table must have been
    // built.
    for (const SettingsRow& row : kRows) record.*row.value = (fields_.*row.field)->text();
    record.administrator_privileges = fields_.administrator_privileges->get();
    return record;
}

void SettingsPage::save_defaults(const DefaultsRecord& record) {
    const DefaultsField fault = request_.save_defaults(defaults_file_, record);
    if (!fault) return;
    for (const SettingsRow& row : kRows) {
        if (row.value == fault && fields_.*row.field) (fields_.*row.field)->focus_selecting_text();
    }
}

}  // namespace qm

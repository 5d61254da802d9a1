#include "pages/settings_page_win.h"

#include "defaults/defaults_file.h"
#include "defaults/defaults_request.h"
#include "toolkit/fonts_win.h"
#include "widgets/entry_plus_win.h"
#include "winhelpers/default_browser_win.h"
#include "winhelpers/file_buttons.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

namespace {

constexpr int kEntryWidth = 500;
constexpr int kEntryHeight = 20;
constexpr int kButtonX = 520;

Label::Args label_text(std::string text) {
    Label::Args args;
    args.text = std::move(text);
    return args;
}

// A push button with the "snow" background of the page's buttons.
Button::Args snow_button(std::string text, std::function<void()> on_click) {
    Button::Args args;
    args.text = std::move(text);
    args.bg = colors::snow;
    args.on_click = std::move(on_click);
    return args;
}

Entry::Args entry_text(std::string text) {
    Entry::Args args;
    args.text = std::move(text);
    return args;
}

}  // namespace

SettingsPage::SettingsPage(PageHost& host, ResourceResolver resolve)
    : Page(host), resolve_(resolve ? std::move(resolve) : ResourceResolver(resource_path)) {
    settings_img = Image::load_file(resolve_("settings1.png"));
}

void SettingsPage::create_widgets() {
    // Every showing starts from a freshly built page.
    clear();
    defaults_file_ = resolve_(defaults_file_name);
    Services& s = services();

    Label::Args title = label_text(" 環境設定");
    title.image = settings_img;
    title.font = kTitleFont;
    add<Label>(std::move(title)).place(10, 10);
    // A caption at x 10; the name it gives the entry below it.
    auto add_caption = [this](const char* text, int y) {
        add<Label>(label_text(text)).place(10, y);
        return field_name_of(text);
    };
    const std::string taskname_name = add_caption("●　既定のタスク名 :", 50);

    const std::optional<DefaultsRecord> record = read_defaults_or_report(defaults_file_, *s.messages);
    if (!record) return;

    auto& taskname = add<EntryPlus>(entry_text(record->taskname));
    taskname.set_accessible_name(taskname_name);
    taskname.place(10, 75, kEntryWidth, kEntryHeight);

    const std::string filename_name = add_caption("●　かんたんモードの既定のファイル :", 115);
    auto& filename = add<EntryPlus>(entry_text(record->filename));
    filename.set_accessible_name(filename_name);
    filename.place(10, 140, kEntryWidth, kEntryHeight);
    add<Button>(snow_button("ファイルを開く", [&s, &filename] {
        file_dialog(*s.dialogs, setter_of(filename));
    })).place(kButtonX, 138);

    const std::string easy_exe_name = add_caption("●　かんたんモードの既定のアプリ:", 180);
    auto& easy_exe = add<EntryPlus>(entry_text(record->easy_exe));
    easy_exe.set_accessible_name(easy_exe_name);
    easy_exe.place(10, 205, kEntryWidth, kEntryHeight);
    add<Button>(snow_button("プログラムを開く", [&s, &easy_exe] {
        exe_file_dialog(*s.dialogs, setter_of(easy_exe));
    })).place(kButtonX, 203);

    const std::string url_name = add_caption("●　かんたんモードの既定のURL :", 245);
    auto& url = add<EntryPlus>(entry_text(record->url));
    url.set_accessible_name(url_name);
    url.place(10, 270, kEntryWidth, kEntryHeight);
    add<Button>(snow_button("既定のブラウザを開く", [&s] {
        start_default_browser(*s.launcher, *s.messages);
    })).place(kButtonX, 268);

    const std::string expert_exe_name = add_caption("●　エキスパートモードの既定のプログラム :", 310);
    auto& expert_exe = add<EntryPlus>(entry_text(record->expert_exe));
    expert_exe.set_accessible_name(expert_exe_name);
    expert_exe.place(10, 335, kEntryWidth, kEntryHeight);
    add<Button>(snow_button("プログラムを開く", [&s, &expert_exe] {
        exe_file_dialog(*s.dialogs, setter_of(expert_exe));
    })).place(kButtonX, 333);

    const std::string args_name = add_caption("●　エキスパートモードの既定の引数 :", 375);
    auto& args = add<EntryPlus>(entry_text(record->args));
    args.set_accessible_name(args_name);
    args.place(10, 400, kEntryWidth, kEntryHeight);
    add<Button>(snow_button("ファイルを開く", [&s, &args] {
        file_dialog(*s.dialogs, setter_of(args));
    })).place(kButtonX, 398);

    var_administrator_privileges = std::make_shared<BoolVar>(record->administrator_privileges);
    CheckButton::Args privileges;
    privileges.text = "管理者権限で設定する（かんたんモード・エキスパートモード共通）";
    privileges.variable = var_administrator_privileges;
    add<CheckButton>(std::move(privileges)).place(10, 440);

    const std::string defaults_file = defaults_file_;
    Button::Args save =
        snow_button("設定する", [this, defaults_file, &taskname, &filename, &easy_exe, &url, &expert_exe, &args] {
            if (!accept_field_texts(*services().messages, {{&taskname, "既定のタスク名"},
                                                           {&filename, "かんたんモードの既定のファイル"},
                                                           {&easy_exe, "かんたんモードの既定のアプリ"},
                                                           {&url, "かんたんモードの既定のURL"},
                                                           {&expert_exe, "エキスパートモードの既定のプログラム"},
                                                           {&args, "エキスパートモードの既定の引数"}}))
                return;
            set_config(defaults_file, taskname.text(), filename.text(), easy_exe.text(), url.text(), expert_exe.text(),
                       args.text(), var_administrator_privileges->get());
        });
    save.fg = colors::red;
    Button& save_button = add<Button>(std::move(save));
    save_button.place(50, 480);
    // Enter saves, wherever the focus is on the page.
    set_dialog_buttons(&save_button, nullptr);
}

void SettingsPage::set_config(const std::string& defaults_file, const std::string& taskname, const std::string& filename,
                               const std::string& easy_exe, const std::string& url, const std::string& expert_exe,
                               const std::string& args, bool administrator_privileges) {
    Services& s = services();
    DefaultsRequest(s).set_config(defaults_file, taskname, filename, easy_exe, url, expert_exe, args,
                                  administrator_privileges);
}

}  // namespace qm

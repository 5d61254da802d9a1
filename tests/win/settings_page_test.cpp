// The settings page on real windows: its widgets in place and in order, the
// record read from the file on every showing, the click on "設定する" with
// scripted message boxes, and the file it saves.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/application_win.h"
#include "app/system_services_win.h"
#include "base/text_win.h"
#include "core/defaults_support.h"
#include "core/fakes.h"
#include "defaults/defaults_file.h"
#include "pages/settings_page_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/fonts_win.h"
#include "toolkit/image_win.h"
#include "widgets/entry_plus_win.h"
#include "win/widget_table.h"
#include "winhelpers/file_buttons.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using fakes::Box;
using fakes::BoxKind;
using testing::all_empty_file;
using testing::bytes_of;
using testing::put_bytes;
using testing::utf8_of;

// Takes the folder from the running executable's own path, so finding the resources does not
// depend on the working directory the tests are started in.
fs::path build_dir() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return fs::path(exe).parent_path();
}

// The first two rows, all that a page without a record shows.
const std::vector<Shown> first_two_rows = {
    {"label", " 環境設定", 10, 10, -1, -1},
    {"label", "●　既定のタスク名 :", 10, 50, -1, -1},
};

// The field rows repeat every 65 pixels from y = 50: an entry stands 25 below its caption and a
// button 2 above its entry, so the second row has 115, 140 and 138. The buttons' x of 520 is the
// entry's 10 + 500 and a gap of 10. Only the entries are given a size. The check button's state
// has no column, so a record with the privileges set gives the same rows as one without, and the
// tests must look at the state separately.
std::vector<Shown> full_page(const DefaultsRecord& r) {
    return {
        {"label", " 環境設定", 10, 10, -1, -1},
        {"label", "●　既定のタスク名 :", 10, 50, -1, -1},
        {"entry", r.taskname, 10, 75, 500, 20},
        {"label", "●　かんたんモードの既定のファイル :", 10, 115, -1, -1},
        {"entry", r.filename, 10, 140, 500, 20},
        {"button", "ファイルを開く", 520, 138, -1, -1},
        {"label", "●　かんたんモードの既定のアプリ:", 10, 180, -1, -1},
        {"entry", r.easy_exe, 10, 205, 500, 20},
        {"button", "プログラムを開く", 520, 203, -1, -1},
        {"label", "●　かんたんモードの既定のURL :", 10, 245, -1, -1},
        {"entry", r.url, 10, 270, 500, 20},
        {"button", "既定のブラウザを開く", 520, 268, -1, -1},
        {"label", "●　エキスパートモードの既定のプログラム :", 10, 310, -1, -1},
        {"entry", r.expert_exe, 10, 335, 500, 20},
        {"button", "プログラムを開く", 520, 333, -1, -1},
        {"label", "●　エキスパートモードの既定の引数 :", 10, 375, -1, -1},
        {"entry", r.args, 10, 400, 500, 20},
        {"button", "ファイルを開く", 520, 398, -1, -1},
        {"check", "管理者権限で設定する（かんたんモード・エキスパートモード共通）", 10, 440, -1, -1},
        {"button", "設定する", 50, 480, -1, -1},
    };
}

// The rows by their captions: each row's entry and button come after it.
using Field = const char*;
// These must equal the captions in full_page character for character, since the lookups go by
// them. The one for the application has no space before its colon, unlike the other five.
constexpr Field taskname = "●　既定のタスク名 :", filename = "●　かんたんモードの既定のファイル :",
                easy_exe = "●　かんたんモードの既定のアプリ:", url = "●　かんたんモードの既定のURL :",
                expert_exe = "●　エキスパートモードの既定のプログラム :", args = "●　エキスパートモードの既定の引数 :";
// A button: the one after a row's caption, or the one showing a text.
struct ButtonOf {
    // button() looks at this first; when it is set, the text is not used.
    const char* row = nullptr;
    const char* text = nullptr;
};
// The row buttons are found through their rows because their texts repeat: "ファイルを開く" and
// "プログラムを開く" stand on two rows each, so a search by text could not tell which one is meant. The
// save button has no row and a text of its own.
constexpr ButtonOf file_button{filename}, app_button{easy_exe}, browser_button{url}, program_button{expert_exe},
    args_button{args}, save_button{nullptr, "設定する"};
constexpr char privileges_check[] = "管理者権限で設定する（かんたんモード・エキスパートモード共通）";

// The page in a main window with scripted boxes and dialogs, the real file
// system, and its resources in a scratch folder.
class SettingsPageTest : public ::testing::Test {
protected:
    // The pointers are filled in before the application is built from them. Boxes, launcher and
    // dialogs are fakes the tests script and read back; the file system is the real one.
    SettingsPageTest() {
        services_.messages = &boxes;
        services_.files = &files_;
        services_.launcher = &launcher;
        services_.dialogs = &dialogs;
        fs::copy_file(build_dir() / "resources" / "settings1.png", testing::path_of(folder.file("settings1.png")));
        app_ = std::make_unique<Application>(services_);
        // The callback turns the page's resource names into paths in the scratch folder, so the
        // picture and the defaults file are both read there. It captures the fixture, and the
        // application owns the page; page_ only points to it.
        page_ = &app_->create_page<SettingsPage>([this](const std::string& name) { return folder.file(name); });
        // The main window stays hidden: showing it costs seconds under Wine and
        // changes nothing the tests look at.
    }
    ~SettingsPageTest() override {
        // Checked after each test, so a page that opened an address fails whichever test made it
        // do so.
        EXPECT_TRUE(launcher.opened.empty()) << "the page opens no address";
        // The pointer is dropped before the application that owns the page goes. The application
        // in turn goes while the fakes and the folder it was given still exist.
        page_ = nullptr;
        app_.reset();
    }

    std::string defaults_file() const { return folder.file("config_trial_version.json"); }

    // Pumping the messages lets whatever the showing has queued be handled before a test looks at
    // the widgets.
    void show() {
        page_->host().show_page(*page_);
        pump_messages();
    }

    Entry& entry(Field field) { return find_after<Entry>(*page_, field); }
    Button& button(ButtonOf which) {
        return which.row ? find_after<Button>(*page_, which.row) : find_by_text<Button>(*page_, which.text);
    }
    CheckButton& check(const char* text) { return find_by_text<CheckButton>(*page_, text); }
    void type(Field field, const std::string& text) { entry(field).set_text(text); }
    std::string field(Field field) { return entry(field).text(); }
    void click(ButtonOf which) { button(which).click(); }
    // Sets or clears the check button as the user's click does.
    void toggle(const char* text) { SendMessageW(check(text).ensure_window(), BM_CLICK, 0, 0); }
    // An existing file in the scratch folder, by its full path.
    std::string make_file(const std::string& name) {
        put_bytes(folder.file(name), "x");
        return folder.file(name);
    }

    // The name has Japanese letters and a space, so each path in these tests also exercises the
    // conversion between UTF-8 and wide text.
    testing::ScratchFolder folder{"設定 テスト"};
    fakes::FakeMessageBoxes boxes;
    fakes::FakeLauncher launcher;
    fakes::FakeFileDialogs dialogs;
    Page* page_ = nullptr;

private:
    WinFileSystem files_;
    Services services_;
    // Declared last and so destroyed first among the members, before the services and fakes it was
    // built on.
    std::unique_ptr<Application> app_;
};

// The question before a save. The page's summary must match it to the letter, with one line for
// each field and the privileges as True or False at the end.
Box confirmation(const std::string& summary) {
    return {BoxKind::question, "設定内容の確認", summary + "\nで設定しますか？"};
}
// The page leaves the title empty. WinMessageBoxes puts the program's name in its place, which
// toolkit_test.cpp checks.
const Box saved{BoxKind::information, "", "設定しました。"};

TEST_F(SettingsPageTest, ShowsEveryWidgetOfTheRecordInPlaceAndInOrder) {
    const DefaultsRecord record{"毎朝のタスク",
                                "C:\\Users\\Public\\メモ.txt",
                                "C:\\Windows\\notepad.exe",
                                "https://example.com/",
                                "C:\\Windows\\System32\\cmd.exe",
                                "/c \"echo 1\"",
                                true};
    write_defaults(defaults_file(), record);
    show();
    EXPECT_EQ(shown_widgets(*page_), full_page(record));
    EXPECT_EQ(boxes.shown, std::vector<Box>{});

    auto& privileges = check(privileges_check);
    EXPECT_TRUE(privileges.checked());
    EXPECT_TRUE(privileges.enabled());

    // The title is the image and the text in the title font: as wide as the
    // two together, give or take the label's margin.
    const auto image = Image::load_file(folder.file("settings1.png"));
    const int title_text = text_width(" 環境設定", kTitleFont);
    ASSERT_NE(title_text, text_width(" 環境設定", FontSpec{})) << "the fonts must differ for this check";
    const SIZE title = find_by_text<Label>(*page_, " 環境設定").natural_size();
    EXPECT_GE(title.cx, image->width() + title_text);
    EXPECT_LE(title.cx, image->width() + title_text + 4);
    EXPECT_GE(title.cy, image->height());

    const COLORREF snow = RGB(255, 250, 250);
    for (ButtonOf which : {file_button, app_button, browser_button, program_button, args_button}) {
        const ButtonLook look = look_of(button(which));
        EXPECT_EQ(look.background, snow) << button(which).text();
        EXPECT_FALSE(look.red_text) << button(which).text();
    }
    const ButtonLook save = look_of(button(save_button));
    EXPECT_EQ(save.background, snow);
    EXPECT_TRUE(save.red_text);

    // The keyboard focus moves in the order of creation.
    std::vector<HWND> tab_order;
    HWND first = GetNextDlgTabItem(page_->window(), nullptr, FALSE);
    for (HWND h = first; h && (tab_order.empty() || h != first); h = GetNextDlgTabItem(page_->window(), h, FALSE))
        tab_order.push_back(h);
    std::vector<HWND> expected;
    for (const auto& w : page_->children())
        if (!dynamic_cast<Label*>(w.get())) expected.push_back(w->ensure_window());
    EXPECT_EQ(tab_order, expected);
}

Box untypable(const std::string& field) {
    return {BoxKind::warning, "警告", "「" + field + "」に使用できない文字が含まれています。\n入力し直してください。"};
}

// What the file cannot hold as typed is not saved: a surrogate without its
// partner in any field, or a text longer than the reader takes. The warning
// names the field; nothing is asked and the file is as it was.
TEST_F(SettingsPageTest, TextsTheFileCannotHoldAreRefusedNamingTheField) {
    write_defaults(defaults_file(), DefaultsRecord{});
    const std::string before = bytes_of(defaults_file());
    const struct {
        Field field;
        const char* name;
    } fields[] = {{taskname, "既定のタスク名"},
                  {filename, "かんたんモードの既定のファイル"},
                  {easy_exe, "かんたんモードの既定のアプリ"},
                  {url, "かんたんモードの既定のURL"},
                  {expert_exe, "エキスパートモードの既定のプログラム"},
                  {args, "エキスパートモードの既定の引数"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        for (const wchar_t* text : {L"https://x/\xD800",
                                    L"\xDFFF"
                                    L"a"}) {
            show();
            SetWindowTextW(entry(f.field).ensure_window(), text);
            boxes.shown.clear();
            boxes.answers = {true, true, true};
            click(save_button);
            EXPECT_EQ(boxes.shown, std::vector<Box>{untypable(f.name)});
            EXPECT_EQ(bytes_of(defaults_file()), before);
        }
    }
    show();
    type(taskname, std::string(40000, 'a'));
    boxes.shown.clear();
    boxes.answers = {true};
    click(save_button);
    EXPECT_EQ(boxes.shown,
              (std::vector<Box>{{BoxKind::warning, "警告", "「既定のタスク名」が長すぎます（32767 文字まで）。"}}));
    EXPECT_EQ(bytes_of(defaults_file()), before);
    // A pair is a character like any other.
    show();
    SetWindowTextW(entry(taskname).ensure_window(), L"\xD83D\xDE00");
    boxes.shown.clear();
    boxes.answers = {true};
    click(save_button);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back(), saved);
}

TEST_F(SettingsPageTest, EveryFieldEmptySavesTheAllEmptyFile) {
    write_defaults(defaults_file(), DefaultsRecord{"x", "", "", "", "", "", true});
    show();
    for (Field f : {taskname, filename, easy_exe, url, expert_exe, args}) type(f, "");
    toggle(privileges_check);
    ASSERT_FALSE(check(privileges_check).checked());

    boxes.answers = {true};
    click(save_button);
    EXPECT_EQ(
        boxes.shown,
        (std::vector<Box>{
            confirmation("タスク名: \nファイル: \nアプリ: \nURL: \nプログラム: \n引数: \n管理者権限: なし"), saved}));
    EXPECT_EQ(bytes_of(defaults_file()), all_empty_file);
}

TEST_F(SettingsPageTest, QuotesLeaveThePathsButStayInTheFields) {
    write_defaults(defaults_file(), DefaultsRecord{});
    const std::string memo = make_file("メモ.txt");
    const std::string app = make_file("app.exe");
    const std::string tool = make_file("tool.exe");
    show();
    // Quotes around the path, inside it, and both.
    std::string typed_file = memo;
    typed_file.insert(typed_file.size(), 1, '"').insert(0, 1, '"');
    std::string typed_app = app;
    typed_app.insert(typed_app.size(), 1, '"').insert(3, 1, '"').insert(0, 1, '"');
    std::string typed_tool = tool;
    typed_tool.insert(5, 2, '"');
    type(taskname, " \"毎日\" ");
    type(filename, typed_file);
    type(easy_exe, typed_app);
    type(url, "\"https://example.com/\"");
    type(expert_exe, typed_tool);
    type(args, "\"C:\\a b\\c.txt\"");

    boxes.answers = {true};
    click(save_button);
    EXPECT_EQ(boxes.shown, (std::vector<Box>{confirmation("タスク名:  \"毎日\" \nファイル: " + memo + "\nアプリ: " +
                                                          app + "\nURL: \"https://example.com/\"\nプログラム: " + tool +
                                                          "\n引数: \"C:\\a b\\c.txt\"\n管理者権限: なし"),
                                             saved}));
    const DefaultsRecord stored = defaults_from_json(read_defaults_json(defaults_file()), defaults_file());
    EXPECT_EQ(stored,
              (DefaultsRecord{" \"毎日\" ", memo, app, "\"https://example.com/\"", tool, "\"C:\\a b\\c.txt\"", false}));
    EXPECT_EQ(bytes_of(defaults_file()), written_form(stored));
    // The fields still show what was typed.
    EXPECT_EQ(field(filename), typed_file);
    EXPECT_EQ(field(easy_exe), typed_app);
    EXPECT_EQ(field(expert_exe), typed_tool);
}

TEST_F(SettingsPageTest, FoldersAndMissingPathsAreCaughtInOrder) {
    write_defaults(defaults_file(), DefaultsRecord{});
    const std::string before = bytes_of(defaults_file());
    const Box file_warning{BoxKind::warning, "警告", "指定のファイルが見つかりません。"};
    const Box app_question{BoxKind::question, "アプリの確認",
                           "かんたんモードで指定のアプリが見つかりません。\nそのまま設定しますか？"};
    const Box program_question{BoxKind::question, "プログラムの確認",
                               "エキスパートモードで指定のプログラムが見つかりません。\nそのまま設定しますか？"};
    const Box url_warning{BoxKind::warning, "警告", "URLを正しく入力してください。"};

    struct Case {
        const char* what;
        std::string filename, easy_exe, url, expert_exe;
        std::deque<bool> answers;
        std::vector<Box> boxes;
    };
    const std::string folder_path = folder.path();
    const std::string missing = folder.file("none.exe");
    const Case cases[] = {
        {"folder in the file entry", folder_path, "", "", "", {}, {file_warning}},
        {"only quotes in the file entry", "\"\"", "", "", "", {}, {file_warning}},
        {"folder in the application entry, no ends before the URL",
         "",
         folder_path,
         "no url",
         "",
         {false},
         {app_question}},
        {"missing application accepted, URL refused",
         "",
         missing,
         "example.com",
         "",
         {true},
         {app_question, url_warning}},
        {"folder in the program entry", "", "", "", folder_path, {false}, {program_question}},
        {"summary answered no",
         "",
         "",
         "",
         "",
         {false},
         {confirmation("タスク名: \nファイル: \nアプリ: \nURL: \nプログラム: \n引数: \n管理者権限: なし")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show();
        type(filename, c.filename);
        type(easy_exe, c.easy_exe);
        type(url, c.url);
        type(expert_exe, c.expert_exe);
        boxes.shown.clear();
        boxes.answers = c.answers;
        click(save_button);
        EXPECT_EQ(boxes.shown, c.boxes);
        EXPECT_TRUE(boxes.answers.empty());
        EXPECT_EQ(bytes_of(defaults_file()), before);
        EXPECT_EQ(field(filename), c.filename) << "a failed check leaves the fields alone";
    }
}

TEST_F(SettingsPageTest, UrlWithWordsAroundIsSaved) {
    write_defaults(defaults_file(), DefaultsRecord{});
    show();
    // An address somewhere in the text is enough for the check, and the text is stored whole, not
    // cut down to the address.
    type(url, "ここ https://example.com/a?b=1 を開く");
    boxes.answers = {true};
    click(save_button);
    // Asserted first because the next line reads the second box.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1], saved);
    EXPECT_EQ(defaults_from_json(read_defaults_json(defaults_file()), defaults_file()).url,
              "ここ https://example.com/a?b=1 を開く");
}

TEST_F(SettingsPageTest, MissingFileShowsTheFirstTwoRowsUntilItIsBack) {
    show();
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", "設定ファイルが見つかりません。"}}));
    EXPECT_EQ(shown_widgets(*page_), first_two_rows);
    EXPECT_FALSE(fs::exists(testing::path_of(defaults_file()))) << "reading never creates the file";

    const DefaultsRecord record{"t", "", "", "", "", "", false};
    // The page is not told of the new file; showing it again is what makes it read.
    write_defaults(defaults_file(), record);
    boxes.shown.clear();
    show();
    EXPECT_EQ(boxes.shown, std::vector<Box>{});
    EXPECT_EQ(shown_widgets(*page_), full_page(record));

    fs::remove(testing::path_of(defaults_file()));
    // The list of boxes was empty just before, so the one error found below comes from this
    // showing.
    show();
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", "設定ファイルが見つかりません。"}}));
    EXPECT_EQ(shown_widgets(*page_), first_two_rows);
}

TEST_F(SettingsPageTest, UnreadableFileNamesTheFileAndTheFault) {
    // Each content is paired with a word its error must contain. For a missing key that is the
    // first one missing: with only "taskname" present the error names "filename". The two contents
    // built with std::string(n, c) add a NUL, which a plain literal would end at, and 2 MiB of
    // spaces, which JSON itself would allow, so there it is the size that is refused.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\xEF\xBB\xBF") + all_empty_file, "バイト順マーク"},
        {"{\"taskname\": \"\"}", "\"filename\""},
        {"not json", "JSON"},
        // Each of these an entry could not show whole, so a save would cut it.
        {"{\"taskname\": \"" + std::string(1'000'000, 'x') +
             R"(", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "", "administrator_privileges": false})",
         "\"taskname\""},
        {R"({"taskname": "", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "a\u0000b", "administrator_privileges": false})",
         "\"args\""},
        {std::string(all_empty_file) + std::string(1, '\0') + "garbage", "NUL"},
        {std::string(all_empty_file) + std::string(2 * 1024 * 1024, ' '), "大きすぎます"},
    };
    for (const auto& [content, reason] : cases) {
        SCOPED_TRACE(reason);
        put_bytes(defaults_file(), content);
        boxes.shown.clear();
        show();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, BoxKind::error);
        EXPECT_EQ(boxes.shown[0].title, "エラー");
        EXPECT_NE(boxes.shown[0].text.find(defaults_file()), std::string::npos) << boxes.shown[0].text;
        EXPECT_NE(boxes.shown[0].text.find(reason), std::string::npos) << boxes.shown[0].text;
        // No fields and no save button: nothing can be saved over the file.
        EXPECT_EQ(shown_widgets(*page_), first_two_rows);
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts on a failure, up to
        // two megabytes each.
        EXPECT_TRUE(bytes_of(defaults_file()) == content) << "the file must stay as it was";
    }
}

TEST_F(SettingsPageTest, FileHeldOpenForWritingByAnotherProgramStillReads) {
    const DefaultsRecord record{"held", "", "", "", "", "", true};
    write_defaults(defaults_file(), record);
    // As an editor that keeps the file open while it is being edited.
    HANDLE held =
        CreateFileW(widen(defaults_file()).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The other handle has write access, so the page's read succeeds only if it opens the file
    // allowing others to write; without that Windows reports a sharing violation.
    show();
    CloseHandle(held);
    EXPECT_EQ(boxes.shown, std::vector<Box>{});
    EXPECT_EQ(shown_widgets(*page_), full_page(record));
}

TEST_F(SettingsPageTest, FailedSaveShowsTheFailureAndKeepsThePreviousFile) {
    const DefaultsRecord record{"old", "", "", "", "", "", true};
    write_defaults(defaults_file(), record);
    const std::string before = bytes_of(defaults_file());
    show();
    type(taskname, "new");
    // Another program holds the file open and lets nobody replace it.
    HANDLE held = CreateFileW(widen(defaults_file()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    boxes.answers = {true};
    // The handle above shares reading alone. The page can still read the file, but replacing,
    // deleting or writing it fails until the handle is closed.
    click(save_button);
    CloseHandle(held);

    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].title, "設定内容の確認");
    EXPECT_EQ(boxes.shown[1].kind, BoxKind::error);
    EXPECT_EQ(boxes.shown[1].title, "エラー");
    EXPECT_NE(boxes.shown[1].text.find(defaults_file()), std::string::npos) << boxes.shown[1].text;
    EXPECT_EQ(bytes_of(defaults_file()), before);
    // Nothing but the two files of the setup: a failed save leaves no half-written file behind in
    // the folder.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"config_trial_version.json", "settings1.png"}));
}

TEST_F(SettingsPageTest, EveryShowingRebuildsFromTheFile) {
    const DefaultsRecord record{"stored", "", "C:\\stored.exe", "", "", "", false};
    write_defaults(defaults_file(), record);
    show();
    type(taskname, "typed, not saved");
    type(easy_exe, "C:\\typed.exe");
    toggle(privileges_check);
    show();  // the page in front, shown again
    EXPECT_EQ(shown_widgets(*page_), full_page(record));
    // Not covered by the comparison of rows, so the tick undone by the showing is checked by
    // itself.
    EXPECT_FALSE(check(privileges_check).checked());

    // A change made by hand shows at the next showing.
    write_defaults(defaults_file(), DefaultsRecord{"by hand", "", "", "", "", "", true});
    show();
    EXPECT_EQ(field(taskname), "by hand");
    EXPECT_TRUE(check(privileges_check).checked());
}

TEST_F(SettingsPageTest, ButtonsOnTheRightFillTheirFieldsAndStartTheBrowser) {
    write_defaults(defaults_file(), DefaultsRecord{"", "", "", "https://keep.example/", "", "", false});
    show();
    // One choice is used per click, in this order; the empty one at the end stands for a cancelled
    // dialog.
    dialogs.choices = {"C:/data/memo.txt", "C:/apps/app.exe", "C:/tools/tool.exe", "C:/data/args.txt", std::nullopt};
    click(file_button);
    click(app_button);
    click(program_button);
    click(args_button);
    // The dialogs answer with forward slashes and the fields get backslashes.
    EXPECT_EQ(field(filename), "C:\\data\\memo.txt");
    EXPECT_EQ(field(easy_exe), "C:\\apps\\app.exe");
    EXPECT_EQ(field(expert_exe), "C:\\tools\\tool.exe");
    EXPECT_EQ(field(args), "C:\\data\\args.txt");
    // Compared before the fifth click, so four entries are expected here. The easy and the expert
    // program ask for programs, the file and the arguments for any file.
    EXPECT_EQ(dialogs.asked, (std::vector<FileFilter>{FileFilter::any_file, FileFilter::programs, FileFilter::programs,
                                                      FileFilter::any_file}));
    click(args_button);  // cancelled
    EXPECT_EQ(field(args), "C:\\data\\args.txt");

    click(browser_button);
    // Starting the browser counts under started and not under opened, which the fixture requires
    // to stay empty. The URL field is neither used up nor changed.
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(field(url), "https://keep.example/");
    EXPECT_EQ(boxes.shown, std::vector<Box>{});
}

}  // namespace
}  // namespace qm

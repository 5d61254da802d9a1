// Easy mode on real windows: the chooser and the three trigger forms against
// their tables, the kinds and the triggers, the values a form hands to its
// request, the life of a form in the page stack, and whole requests from the
// chooser to the task that the stand-in scheduler stores.
#include <windows.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/application_win.h"
#include "app/system_services_win.h"
#include "base/text_win.h"
#include "core/defaults_support.h"
#include "core/fakes.h"
#include "defaults/defaults_file.h"
#include "pages/easy_chooser_win.h"
#include "pages/easy_forms_win.h"
#include "scheduling/com_scheduler_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/event_loop_win.h"
#include "widgets/date_picker_win.h"
#include "widgets/entry_plus_win.h"
#include "win/modal_boxes.h"
#include "win/standin_files.h"
#include "win/widget_table.h"
#include "winhelpers/associations_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

// Takes easy mode from a click in the chooser to the values or the stored task that come of it.
// EasyMode builds the application on a Services record of mostly scripted parts; EasyModeRoads
// puts another scheduler and the shell's associations in their place and reads the stored files
// back. Widgets are found by their text or by the label before them, so a changed caption breaks
// the lookups. Recording forms catch the values before any request begins. PrintTo writes such
// values into failure messages and tells an absent one from an empty text.
void PrintTo(const EasyTaskValues& v, std::ostream* out) {
    auto text = [](const std::optional<std::string>& value) {
        return value ? "\"" + *value + "\"" : std::string("absent");
    };
    *out << "{kind " << static_cast<int>(v.kind) << ", \"" << v.taskname << "\", file " << text(v.filename) << ", exe "
         << text(v.exe) << ", url " << text(v.url) << ", privileges " << v.administrator_privileges << ", trigger "
         << static_cast<int>(v.trigger_type) << ", interval " << text(v.interval) << ", \"" << v.start_date << "\" \""
         << v.start_hour << "\":\"" << v.start_minute << "\", delay " << text(v.delay_num) << "}";
}

namespace {

namespace fs = std::filesystem;
using fakes::Box;
using fakes::BoxKind;
using fakes::moment;
using testing::path_of;

// A form whose set button's values are kept, not handed to a request.
template <class Form>
class Recording : public Form {
public:
    using Form::Form;
    // A click on the set button ends here: no box is shown, the scheduler is not asked and the
    // form stays open, so a test can click again.
    void set_task(const EasyTaskValues& values) override { handed.push_back(values); }
    std::vector<EasyTaskValues> handed;
};

// The values double as indexes into kTriggerTexts and therefore start at 1, where that table's
// first real text stands.
enum Trigger { daily = 1, one_time = 2, logon = 3 };

// The chooser's buttons by their texts.
constexpr const char* kTriggerTexts[] = {"", "日毎", "1回限り", "ユーザーのログオン時"};
// The index is the kind's number, 1 to 5, which is also the value of EasyKind in the forms. The
// empty text only fills place 0.
constexpr const char* kKindTexts[] = {"", "ファイルを開く", "アプリを開く", "WEBサイトを開く", "シャットダウン", "再起動"};
constexpr char kModeButton[] = "エキスパートモードに切り替える";

// The parts of a form's tables that the tests compose.
std::vector<Shown> name_row(const std::string& taskname) {
    // The tables are compared element by element with what a form shows, so the order of the
    // entries counts as much as their contents.
    return {{"label", "タスクの名前 :", 10, 10, -1, -1}, {"entry", taskname, 90, 10, 500, 20}};
}

std::vector<Shown> start_row(Trigger trigger, const std::string& date, const std::string& hour,
                             const std::string& minute) {
    switch (trigger) {
    case daily:
        // The interval list pushes the rest of this row 90 to the right of the other two: the date
        // stands at 240 here and at 150 there. This form's first label also has no space before
        // its colon, and interval() finds the list by exactly that text.
        return {{"label", "設定内容:", 10, 50, -1, -1}, {"combo", "1", 90, 50, 40, -1},
                {"label", "日毎", 130, 50, -1, -1},     {"label", "開始日時 :", 180, 50, -1, -1},
                {"label", date, 240, 50, -1, -1},       {"button", "日付選択", 315, 50, -1, 20},
                {"spin", hour, 390, 50, -1, -1},        {"label", "時", 415, 50, -1, -1},
                {"spin", minute, 435, 50, -1, -1},      {"label", "分", 460, 50, -1, -1}};
    case one_time:
        return {{"label", "設定内容 :", 10, 50, -1, -1}, {"label", "開始日時 :", 90, 50, -1, -1},
                {"label", date, 150, 50, -1, -1},        {"button", "日付選択", 225, 50, -1, 20},
                {"spin", hour, 300, 50, -1, -1},         {"label", "時", 325, 50, -1, -1},
                {"spin", minute, 345, 50, -1, -1},       {"label", "分", 370, 50, -1, -1}};
    case logon:
        // The one-time row again, followed by the delay in minutes after logon.
        return {{"label", "設定内容 :", 10, 50, -1, -1},
                {"label", "開始日時 :", 90, 50, -1, -1},
                {"label", date, 150, 50, -1, -1},
                {"button", "日付選択", 225, 50, -1, 20},
                {"spin", hour, 300, 50, -1, -1},
                {"label", "時", 325, 50, -1, -1},
                {"spin", minute, 345, 50, -1, -1},
                {"label", "分", 370, 50, -1, -1},
                {"label", "ユーザーのログオンから :", 390, 50, -1, -1},
                {"combo", "1", 510, 50, 40, -1},
                {"label", "分後に実行", 550, 50, -1, -1}};
    }
    // None of the three triggers comes here; the function still needs a value on this path.
    return {};
}

// Each of the first three kinds reads a different field of the record. Shutting down and
// restarting have no target, so their list is empty and adds nothing when it is joined to the
// others.
std::vector<Shown> target_row(int kind, const DefaultsRecord& r) {
    switch (kind) {
    case 1:
        return {{"label", "ファイル :", 10, 90, -1, -1},
                {"entry", r.filename, 90, 90, 500, 20},
                {"button", "ファイルを開く", 600, 88, -1, -1}};
    case 2:
        return {{"label", "アプリ :", 10, 90, -1, -1},
                {"entry", r.easy_exe, 90, 90, 500, 20},
                {"button", "アプリを開く", 600, 88, -1, -1}};
    case 3:
        return {{"label", "URL :", 10, 90, -1, -1},
                {"entry", r.url, 90, 90, 500, 20},
                {"button", "既定のブラウザを開く", 600, 88, -1, -1}};
    default: return {};
    }
}

// The first list is taken by value, so it can grow here without changing the caller's.
std::vector<Shown> join(std::vector<Shown> a, const std::vector<Shown>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Shown> set_and_cancel = {{"button", "タスクを設定する", 50, 0, -1, -1},
                                           {"button", "キャンセル", 200, 0, -1, -1}};

// The texts all differ, so a form that reads the wrong field is caught. The expert program and its
// arguments are set as well, because they must not turn up in an easy form.
const DefaultsRecord kDefaults{"毎朝のタスク",
                               "C:\\data\\メモ.txt",
                               "C:\\Tools\\app.exe",
                               "https://example.com/",
                               "C:\\expert.exe",
                               "/expert",
                               true};

// The box that asks before a task is registered. The summary is passed without a line break at its
// end, since one is added here.
Box confirmation(const std::string& summary) {
    return {BoxKind::question, "設定内容の確認", summary + "\nで設定しますか？"};
}
const Box done{BoxKind::information, "", "設定しました。"};
const Box missing_defaults{BoxKind::error, "エラー", "設定ファイルが見つかりません。"};

// The main window with the easy chooser reading its pictures, and its forms
// the defaults file, from a scratch folder; scripted boxes and dialogs, an
// injected clock, and by default a scripted scheduler.
class EasyMode : public ::testing::Test {
protected:
    EasyMode() {
        // Copies, so that a test can delete a picture without touching the program's own.
        for (const char* name : {"easy.png", "doctor1.png"})
            fs::copy_file(path_of(resource_path(name)), path_of(folder.file(name)));
        // Forms start one minute after the reading, with the seconds dropped: 9:06:10 gives the
        // hour "9" and the minute "7" that the tables below expect.
        clock.time = moment(2031, 4, 5, 9, 6, 10);
        // Tests change some of these pointers after the application is built and count on it using
        // the new ones.
        services_.messages = &boxes;
        services_.clock = &clock;
        services_.files = &files;
        services_.launcher = &launcher;
        services_.scheduler = &scheduler;
        services_.associations = &associations;
        services_.dialogs = &dialogs;
        // Written before any form is opened, because a form takes its field values from this file
        // when it is built.
        write_defaults(folder.file(defaults_file_name), kDefaults);
        app_ = std::make_unique<Application>(services_);
        // Takes the place of the application's chooser, so that pictures and defaults come from
        // the scratch folder. It must be in place before a page is shown.
        app_->easy_chooser = std::make_unique<EasyChooser>(*app_, resolver());
        // A borrowed pointer; the application owns the chooser, and the destructor clears this one
        // before the application goes.
        chooser_ = static_cast<EasyChooser*>(app_->easy_chooser.get());
        chooser_->host().show_page(*chooser_);
        pump_messages();
    }
    ~EasyMode() override {
        EXPECT_TRUE(launcher.opened.empty()) << "the easy mode opens no address";
        chooser_ = nullptr;
        // Taken down here and not left to the members' own destruction, so that the last messages
        // can be pumped while the fixture's fakes are still alive.
        app_.reset();
        pump_messages();
    }

    ResourceResolver resolver() {
        // The function holds a pointer to the fixture and must not be called once the fixture is
        // gone.
        return [this](const std::string& name) { return folder.file(name); };
    }

    Application& app() { return *app_; }
    EasyChooser& chooser() { return *chooser_; }
    RadioButton& radio(int kind) {
        return find_by_text<RadioButton>(*chooser_, kKindTexts[kind]);
    }
    Button& trigger_button(Trigger trigger) {
        return find_by_text<Button>(*chooser_, kTriggerTexts[trigger]);
    }
    // Chooses the kind and clicks the trigger button, as the user does; the
    // form in front afterwards, if the click made one.
    EasyForm* open(int kind, Trigger trigger) {
        // The kind comes first, since it decides which form is made and whether the logon trigger
        // can be clicked at all.
        radio(kind).select();
        trigger_button(trigger).click();
        pump_messages();
        // Gives null when the page in front is no easy form, as when the chooser is still there
        // because the form could not be made. Tests therefore check the result before they use it.
        return dynamic_cast<EasyForm*>(app_->front_page());
    }
    // A form that records its set button's values, shown as the chooser does.
    template <class Form>
    Recording<Form>& recording(EasyKind kind) {
        // Goes past the trigger buttons, which would make a plain form, and shows the page by the
        // same host call that the fixture uses for the chooser.
        auto& form = app_->create_page<Recording<Form>>(kind, resolver());
        form.host().show_page(form);
        pump_messages();
        return form;
    }

    // Japanese letters and a space in the folder's name, so every path made from it exercises
    // both.
    testing::ScratchFolder folder{"かんたん テスト"};
    fakes::FakeMessageBoxes boxes;
    fakes::FakeClock clock;
    // Not scripted like its neighbours: the defaults and the pictures are real files in the
    // scratch folder.
    WinFileSystem files;
    fakes::FakeLauncher launcher;
    fakes::FakeScheduler scheduler;
    fakes::FakeAssociations associations;
    fakes::FakeFileDialogs dialogs;
    Services services_;

private:
    std::unique_ptr<Application> app_;
    EasyChooser* chooser_ = nullptr;
};

// A form's widgets by caption or text, and its frames by what they hold.
Button& set_button(Page& form) { return find_by_text<Button>(form, "タスクを設定する"); }
Button& cancel_button(Page& form) { return find_by_text<Button>(form, "キャンセル"); }
Container& field_frame(Page& form) { return holder_of(form, find_by_text<Label>(form, "タスクの名前 :")); }
Container& button_frame(Page& form) { return holder_of(form, set_button(form)); }

// The widget right after the label of this text.
Widget& named(Page& form, const std::string& text_before) { return find_after<Widget>(form, text_before); }

// The start row: the date label, its button, the hour and the minute.
Label& start_date(Page& form) { return find_after<Label>(form, "開始日時 :"); }
// The lookup passes over widgets of other types: the first button after this label opens the
// picker and the first spin box is the hour.
Button& date_button(Page& form) { return find_after<Button>(form, "開始日時 :"); }
SpinBox& start_hour(Page& form) { return find_after<SpinBox>(form, "開始日時 :"); }
// The 1 passes over one spin box, the hour, and gives the second.
SpinBox& start_minute(Page& form) { return find_after<SpinBox>(form, "開始日時 :", 1); }
// The daily form's day interval.
ComboBox& interval(Page& form) { return find_after<ComboBox>(form, "設定内容:"); }

TEST_F(EasyMode, ChooserShowsItsTableWithTheFirstKindChosenAndEveryTriggerOffered) {
    const std::vector<Shown> expected = {
        {"label", " タスクの作成（かんたんモード）", 10, 10, -1, -1},
        {"button", "エキスパートモードに切り替える", 350, 10, -1, -1},
        {"label", "①設定するタスクを選択してください。", 10, 50, -1, -1},
        {"radio", "ファイルを開く", 50, 80, 300, 40},
        {"radio", "アプリを開く", 150, 80, 300, 40},
        {"radio", "WEBサイトを開く", 250, 80, 300, 40},
        {"radio", "シャットダウン", 380, 80, 300, 40},
        {"radio", "再起動", 490, 80, 300, 40},
        {"label", "②タスクの種類を選択してください。", 10, 150, -1, -1},
        {"button", "日毎", 20, 190, -1, -1},
        {"button", "1回限り", 130, 190, -1, -1},
        {"button", "ユーザーのログオン時", 240, 190, -1, -1},
    };
    EXPECT_EQ(shown_widgets(chooser()), expected);
    for (int kind = 1; kind <= 5; ++kind) EXPECT_EQ(radio(kind).checked(), kind == 1) << kind;
    for (Trigger t : {daily, one_time, logon}) EXPECT_TRUE(trigger_button(t).enabled()) << t;
    const COLORREF snow = RGB(255, 250, 250);
    // The mode button and the three triggers; the empty text at index 0 of the table is left out.
    for (const char* text : {kModeButton, kTriggerTexts[1], kTriggerTexts[2], kTriggerTexts[3]}) {
        const ButtonLook look = look_of(find_by_text<Button>(chooser(), text));
        EXPECT_EQ(look.background, snow) << text;
        EXPECT_FALSE(look.red_text) << text;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// Each radio button takes the points from its own left edge up to the next
// one's: a later one lies above an earlier one. The last one is 300 wide.
TEST_F(EasyMode, LaterRadioButtonsLieAboveEarlierOnes) {
    std::vector<std::pair<LONG, int>> points;  // x in pixels, kind
    // Two points for each kind, one pixel inside either end of its strip. The buttons are 300 wide
    // but start only 100 to 130 apart, so they overlap: at 96 DPI kind 1 keeps 50 to 149 and loses
    // the rest to kind 2.
    for (int kind = 1; kind <= 5; ++kind) {
        const LONG left = rect_in_parent(radio(kind)).left;
        // The last button has no neighbour to cover it, so its strip ends with its own width.
        const LONG right = kind < 5 ? rect_in_parent(radio(kind + 1)).left : left + chooser().scale(300);
        points.push_back({left + 1, kind});
        points.push_back({right - 1, kind});
    }
    for (const auto& [x, kind] : points) {
        // The buttons start at 80 and are 40 high, so a height of 100 runs through the middle of
        // all five.
        const POINT at{x, chooser().scale(100)};
        // Gives the uppermost child at the point, so the answer depends on the stacking order of
        // the overlapping buttons.
        const HWND hit = ChildWindowFromPointEx(chooser().window(), at, CWP_SKIPINVISIBLE);
        EXPECT_EQ(hit, radio(kind).ensure_window()) << "x " << x << " lies in kind " << kind;
    }
    const POINT beyond{rect_in_parent(radio(5)).left + chooser().scale(300) + 1, chooser().scale(100)};
    // Past the last button the point hits no child, and the call answers with the parent itself.
    EXPECT_EQ(ChildWindowFromPointEx(chooser().window(), beyond, CWP_SKIPINVISIBLE), chooser().window());
}

TEST_F(EasyMode, ShutDownAndRestartWithdrawTheLogonTriggerAndTheOtherKindsOfferIt) {
    // The steps cover each kind of change: from offered to withdrawn and back, from one
    // withdrawing kind to the other, and the same kind chosen twice.
    const std::pair<int, bool> steps[] = {{4, false}, {1, true},  {5, false}, {4, false},
                                          {2, true},  {5, false}, {3, true},  {3, true}};
    for (const auto& [kind, logon_offered] : steps) {
        radio(kind).select();
        EXPECT_TRUE(radio(kind).checked());
        EXPECT_EQ(trigger_button(logon).enabled(), logon_offered) << "after kind " << kind;
        EXPECT_TRUE(trigger_button(daily).enabled());
        EXPECT_TRUE(trigger_button(one_time).enabled());
    }
}

// The kinds by keyboard: the arrow keys move through the five, round.
TEST_F(EasyMode, ArrowKeysChooseTheNextOrPreviousKind) {
    radio(1).focus();
    // Right and Down go forward, Left and Up go back, and both ends join: Right on kind 5 leads to
    // 1 and Left on kind 1 to 5.
    const std::pair<WPARAM, int> keys[] = {{VK_RIGHT, 2}, {VK_RIGHT, 3}, {VK_DOWN, 4}, {VK_RIGHT, 5},
                                           {VK_RIGHT, 1}, {VK_LEFT, 5},  {VK_UP, 4},   {VK_UP, 3}};
    // The kind chosen last, which is the one the next key must be sent to.
    int at = 1;
    for (const auto& [key, kind] : keys) {
        // As the keyboard delivers it: through the window's message loop.
        PostMessageW(radio(at).ensure_window(), WM_KEYDOWN, key, 0);
        PostMessageW(radio(at).ensure_window(), WM_KEYUP, key, 0);
        pump_messages();
        EXPECT_TRUE(radio(kind).checked()) << "key " << key << " from kind " << at;
        // A choice made by key must update the trigger buttons just as select() does.
        EXPECT_EQ(trigger_button(logon).enabled(), kind <= 3);
        at = kind;
    }
}

TEST_F(EasyMode, SwitchingToExpertModeAndBackResetsTheChooser) {
    // Leaves two things to put back: the chosen kind and the withdrawn logon trigger.
    radio(4).select();
    ASSERT_FALSE(trigger_button(logon).enabled());
    find_by_text<Button>(chooser(), kModeButton).click();
    EXPECT_EQ(app().front_page(), app().expert_chooser.get());
    // Back through the menu "タスク(T)", first item.
    HMENU tasks = GetSubMenu(GetMenu(app().window()), 1);
    // What a menu choice sends: the item's command number in the low word and 0 in the high word.
    SendMessageW(app().window(), WM_COMMAND, MAKEWPARAM(GetMenuItemID(tasks, 0), 0), 0);
    EXPECT_EQ(app().front_page(), &chooser());
    // The chooser starts afresh on this way back, while cancelling a form leaves it as it was.
    for (int kind = 1; kind <= 5; ++kind) EXPECT_EQ(radio(kind).checked(), kind == 1) << kind;
    EXPECT_TRUE(trigger_button(logon).enabled());
}

// Every form and kind that the chooser offers, opened from the chooser.
TEST_F(EasyMode, EveryFormAndKindShowsItsTables) {
    struct Case {
        Trigger trigger;
        int kind;
        const char* title;
    };
    // Thirteen cases: daily and one-time with five kinds each, logon with the three kinds for
    // which it is offered.
    const Case cases[] = {
        {daily, 1, " 日毎（かんたんモード　ファイルを開く）"},
        {daily, 2, " 日毎（かんたんモード　アプリを開く）"},
        {daily, 3, " 日毎（かんたんモード　WEBサイトを開く）"},
        {daily, 4, " 日毎（かんたんモード　シャットダウン）"},
        {daily, 5, " 日毎（かんたんモード　再起動）"},
        {one_time, 1, " 1回限り（かんたんモード　ファイルを開く）"},
        {one_time, 2, " 1回限り（かんたんモード　アプリを開く）"},
        {one_time, 3, " 1回限り（かんたんモード　WEBサイトを開く）"},
        {one_time, 4, " 1回限り（かんたんモード　シャットダウン）"},
        {one_time, 5, " 1回限り（かんたんモード　再起動）"},
        {logon, 1, " ユーザーのログオン時（かんたんモード　ファイルを開く）"},
        {logon, 2, " ユーザーのログオン時（かんたんモード　アプリを開く）"},
        {logon, 3, " ユーザーのログオン時（かんたんモード　WEBサイトを開く）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EasyForm* form = open(c.kind, c.trigger);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(static_cast<int>(form->kind()), c.kind);
        switch (c.trigger) {
        case daily: EXPECT_NE(dynamic_cast<DailyEasyForm*>(form), nullptr); break;
        case one_time: EXPECT_NE(dynamic_cast<OneTimeEasyForm*>(form), nullptr); break;
        case logon: EXPECT_NE(dynamic_cast<LogonEasyForm*>(form), nullptr); break;
        }
        // Three frames stacked in the grid, 10 pixels in from either side;
        // the top one as high as the title with its picture where that is
        // higher than 30.
        ASSERT_EQ(form->children().size(), 3u);
        Label& title_label = find_by_text<Label>(*form, c.title);
        Container& title_frame = holder_of(*form, title_label);
        Container* const frames[] = {&title_frame, &field_frame(*form), &button_frame(*form)};
        const RECT title = rect_in_parent(title_label);
        // How far a high title pushes everything down, in units before scaling. A title 42 high
        // gives 12: the top frame then ends at 47, the second runs from 57 to 187 and the third
        // from 202 to 652. Up to a height of 30 nothing moves.
        const int grown = std::max(30, unscale(title.bottom, form->dpi())) - 30;
        const RECT expected_frames[] = {
            {10, 5, 790, 35 + grown}, {10, 45 + grown, 790, 175 + grown}, {10, 190 + grown, 790, 640 + grown}};
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(&holder_of(*form, *frames[i]), form) << "frame " << i << " stands on the page";
            const RECT r = rect_in_parent(*frames[i]);
            const RECT& e = expected_frames[i];
            // RECT has no comparison of its own; as vectors the four edges compare in one go and
            // are all printed on failure.
            EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<LONG>{form->scale(e.left), form->scale(e.top), form->scale(e.right),
                                         form->scale(e.bottom)}))
                << "frame " << i;
        }
        EXPECT_EQ(shown_widgets(title_frame), (std::vector<Shown>{{"label", c.title, 10, 0, -1, -1}}));
        EXPECT_EQ(shown_widgets(field_frame(*form)),
                  join(join(name_row(kDefaults.taskname), start_row(c.trigger, "2031/04/05", "9", "7")),
                       target_row(c.kind, kDefaults)));
        EXPECT_EQ(shown_widgets(button_frame(*form)), set_and_cancel);
        const ButtonLook set_look = look_of(set_button(*form));
        // Only the set button is drawn in red; the cancel button is checked for the opposite
        // below.
        EXPECT_TRUE(set_look.red_text);
        EXPECT_EQ(set_look.background, RGB(255, 250, 250));
        EXPECT_FALSE(look_of(cancel_button(*form)).red_text);
        // Each round has to end at the chooser, because the next one clicks the chooser's buttons
        // again.
        cancel_button(*form).click();
        pump_messages();
        ASSERT_EQ(app().front_page(), &chooser());
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// The keyboard focus moves in the order the widgets were made, whatever
// their rows moved.
TEST_F(EasyMode, TabMovesThroughTheFieldsInTheOrderOfTheTables) {
    EasyForm* form = open(3, logon);
    ASSERT_NE(form, nullptr);
    Container& fields = field_frame(*form);
    std::vector<HWND> tab_order;
    // With no starting control the call gives the first tab stop in the frame.
    HWND first = GetNextDlgTabItem(fields.window(), nullptr, FALSE);
    // The search goes round, so the loop ends when the first control comes up again. The check for
    // an empty list lets that control in once; a null handle ends the loop too.
    for (HWND h = first; h && (tab_order.empty() || h != first); h = GetNextDlgTabItem(fields.window(), h, FALSE))
        tab_order.push_back(h);
    std::vector<HWND> expected;
    // Labels take no focus and are left out; the other children must be tab stops in the order
    // they were made.
    for (const auto& w : fields.children())
        if (!dynamic_cast<Label*>(w.get())) expected.push_back(w->ensure_window());
    EXPECT_EQ(tab_order, expected);
}

// The start moment is taken once, at build: the clock's reading plus one
// minute, hour and minute without leading zeros.
TEST_F(EasyMode, FormStartsOneMinuteAfterTheClockReading) {
    struct Case {
        LocalDateTime now;
        const char *date, *hour, *minute;
    };
    // The added minute carries through hour, day, month and year: 31 December 23:59 becomes 1
    // January 0:00. February 2032 has a 29th, and 10:09 becomes "10" and "10".
    const Case cases[] = {
        {moment(2030, 12, 31, 23, 59, 30), "2031/01/01", "0", "0"},
        {moment(2031, 4, 5, 9, 5, 10), "2031/04/05", "9", "6"},
        {moment(2032, 2, 28, 23, 59, 59, 999999), "2032/02/29", "0", "0"},
        {moment(2031, 6, 9, 10, 9, 0), "2031/06/09", "10", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        clock.time = c.now;
        clock.reads = 0;
        EasyForm* form = open(2, one_time);
        ASSERT_NE(form, nullptr);
        // A second reading could fall into the next minute and give a date that does not fit the
        // hour and minute.
        EXPECT_EQ(clock.reads, 1);
        EXPECT_EQ(start_date(*form).text(), c.date);
        EXPECT_EQ(start_hour(*form).text(), c.hour);
        EXPECT_EQ(start_minute(*form).text(), c.minute);
        // Time passing does not reach an open form.
        clock.time = moment(2035, 1, 1, 1, 1);
        pump_messages();
        EXPECT_EQ(start_date(*form).text(), c.date);
        cancel_button(*form).click();
        pump_messages();
    }
}

// What each form hands to set_task, read at the moment of the click: a
// value the form does not have is absent, never an empty text.
TEST_F(EasyMode, SetButtonHandsTheFormsValuesAtTheClick) {
    // The file, program and URL are all filled, so an absent value below can only come from the
    // form leaving it out, not from an empty record.
    const DefaultsRecord record{"名前", "C:\\file.txt", "C:\\app.exe", "https://example.com/", "", "", false};
    write_defaults(folder.file(defaults_file_name), record);
    const std::string date = "2031/04/05";

    {
        SCOPED_TRACE("daily, kind 2: file and URL absent although the defaults hold them; 15 days");
        auto& form = recording<DailyEasyForm>(EasyKind::open_application);
        // Positions count from 0 and the list starts at 1, so position 14 is 15 days, handed on as
        // the duration P15D.
        interval(form).set_current(14);
        set_button(form).click();
        EXPECT_EQ(form.handed, (std::vector<EasyTaskValues>{{.kind = EasyKind::open_application,
                                                             .taskname = "名前",
                                                             .filename = std::nullopt,
                                                             .exe = "C:\\app.exe",
                                                             .url = std::nullopt,
                                                             .administrator_privileges = false,
                                                             .trigger_type = TriggerType::daily,
                                                             .interval = "P15D",
                                                             .start_date = date,
                                                             .start_hour = "9",
                                                             .start_minute = "7",
                                                             .delay_num = std::nullopt}}));
    }
    {
        SCOPED_TRACE("logon, kind 3: the bare delay number, typed texts as they stand");
        auto& form = recording<LogonEasyForm>(EasyKind::open_web_site);
        // Position 4 is the entry 5. The delay is handed on as the bare number "5", unlike the
        // interval, which is already a duration.
        dynamic_cast<ComboBox&>(named(form, "ユーザーのログオンから :")).set_current(4);
        // The blanks at both ends must survive: the form does not trim what was typed.
        named(form, "タスクの名前 :").set_text("  空白も ");
        named(form, "URL :").set_text("ここ https://example.org/ へ");
        named(form, "開始日時 :").set_text("not a date");  // the date label, passed as it stands
        // Neither a leading blank here nor an empty minute below is refused or repaired at this
        // stage; the texts are only passed along.
        start_hour(form).set_text(" 07");
        start_minute(form).set_text("");
        set_button(form).click();
        // The second click must give the same values again, which shows that reading the fields
        // does not change them.
        set_button(form).click();
        const EasyTaskValues expected{.kind = EasyKind::open_web_site,
                                      .taskname = "  空白も ",
                                      .filename = std::nullopt,
                                      .exe = std::nullopt,
                                      .url = "ここ https://example.org/ へ",
                                      .administrator_privileges = false,
                                      .trigger_type = TriggerType::logon,
                                      .interval = std::nullopt,
                                      .start_date = "not a date",
                                      .start_hour = " 07",
                                      .start_minute = "",
                                      .delay_num = "5"};
        EXPECT_EQ(form.handed, (std::vector<EasyTaskValues>{expected, expected}));
    }
    {
        SCOPED_TRACE("one-time, kinds 1, 4 and 5: the privileges from the defaults, no target but for kind 1");
        // The privileges were false in the record so far and are true now; no field shows them, so
        // the handed values are the only place to see that the form took them over.
        write_defaults(folder.file(defaults_file_name),
                     DefaultsRecord{"n", "C:\\f.txt", "C:\\a.exe", "https://example.com/", "", "", true});
        for (EasyKind kind : {EasyKind::open_file, EasyKind::shut_down, EasyKind::restart}) {
            auto& form = recording<OneTimeEasyForm>(kind);
            set_button(form).click();
            ASSERT_EQ(form.handed.size(), 1u);
            EXPECT_EQ(form.handed[0],
                      (EasyTaskValues{.kind = kind,
                                      .taskname = "n",
                                      .filename = kind == EasyKind::open_file ? std::optional<std::string>("C:\\f.txt") : std::nullopt,
                                      .exe = std::nullopt,
                                      .url = std::nullopt,
                                      .administrator_privileges = true,
                                      .trigger_type = TriggerType::one_time,
                                      .interval = std::nullopt,
                                      .start_date = date,
                                      .start_hour = "9",
                                      .start_minute = "7",
                                      .delay_num = std::nullopt}));
        }
    }
}

// The spin boxes step by one and wrap round; the combo boxes list 1 to 60.
TEST_F(EasyMode, SpinBoxesWrapAndComboBoxesListOneToSixty) {
    // One minute later is 23:59, so both boxes stand at their upper end and a single step up must
    // wrap.
    clock.time = moment(2031, 4, 5, 23, 58, 0);
    EasyForm* form = open(1, logon);
    ASSERT_NE(form, nullptr);
    auto& hour = start_hour(*form);
    auto& minute = start_minute(*form);
    // Two digits fit beside the arrows.
    for (SpinBox* spin : {&hour, &minute}) {
        RECT client{};
        GetClientRect(spin->ensure_window(), &client);
        // The width is measured before scaling and then scaled to the box's DPI, so that it
        // compares with the client width in pixels.
        EXPECT_GE(client.right, spin->scale(text_width("88", FontSpec{}))) << spin->text();
    }
    hour.step(1);
    minute.step(1);
    // The minute going from 59 to 0 does not carry: the hour shows the 0 of its own step, not 1.
    // Going back down, it likewise stays at 23.
    EXPECT_EQ(hour.text(), "0");
    EXPECT_EQ(minute.text(), "0");
    hour.step(-1);
    minute.step(-1);
    EXPECT_EQ(hour.text(), "23");
    EXPECT_EQ(minute.text(), "59");
    auto& delay = dynamic_cast<ComboBox&>(named(*form, "ユーザーのログオンから :"));
    // Asks the Windows control itself, so the entries the user can see are counted.
    ASSERT_EQ(SendMessageW(delay.ensure_window(), CB_GETCOUNT, 0, 0), 60);
    EXPECT_EQ(delay.value(), "1");
    delay.set_current(59);
    EXPECT_EQ(delay.value(), "60");
    EXPECT_NE(GetWindowLongPtrW(delay.ensure_window(), GWL_STYLE) & CBS_DROPDOWNLIST, 0) << "nothing can be typed";
}

// The target rows' buttons: the file dialogs write into their entries, the
// browser button starts the browser and leaves the URL alone.
TEST_F(EasyMode, TargetButtonsFillTheirEntriesOrStartTheBrowser) {
    // Used up in order, one for each dialog opened; the empty one stands for a cancelled dialog
    // and must leave the entry alone.
    dialogs.choices = {"C:/data/picked.txt", std::nullopt, "D:/apps/tool.exe"};
    EasyForm* file_form = open(1, daily);
    ASSERT_NE(file_form, nullptr);
    find_after<Button>(*file_form, "ファイル :").click();
    // The dialog's forward slashes arrive in the entry as backslashes.
    EXPECT_EQ(named(*file_form, "ファイル :").text(), "C:\\data\\picked.txt");
    find_after<Button>(*file_form, "ファイル :").click();  // cancelled
    EXPECT_EQ(named(*file_form, "ファイル :").text(), "C:\\data\\picked.txt");
    cancel_button(*file_form).click();
    pump_messages();

    EasyForm* app_form = open(2, one_time);
    ASSERT_NE(app_form, nullptr);
    find_after<Button>(*app_form, "アプリ :").click();
    EXPECT_EQ(named(*app_form, "アプリ :").text(), "D:\\apps\\tool.exe");
    // Three dialogs, the cancelled one included: the file row asks for any file and the program
    // row for programs.
    EXPECT_EQ(dialogs.asked,
              (std::vector<FileFilter>{FileFilter::any_file, FileFilter::any_file, FileFilter::programs}));
    cancel_button(*app_form).click();
    pump_messages();

    EasyForm* url_form = open(3, logon);
    ASSERT_NE(url_form, nullptr);
    find_after<Button>(*url_form, "URL :").click();
    // Starting a browser is counted apart from opening an address; the fixture's destructor checks
    // that no address was opened.
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(named(*url_form, "URL :").text(), kDefaults.url);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(EasyMode, CancelShowsTheChooserAsItWasLeft) {
    EasyForm* form = open(3, daily);
    ASSERT_NE(form, nullptr);
    // Counted while the form is open, so cancelling must leave exactly one page fewer.
    const size_t pages = app().page_stack().size();
    cancel_button(*form).click();
    EXPECT_EQ(app().front_page(), &chooser());
    // The window's own style bit is read because IsWindowVisible would also ask whether the main
    // window around it is shown.
    EXPECT_NE(GetWindowLongPtrW(chooser().window(), GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_EQ(app().page_stack().size(), pages - 1);
    EXPECT_TRUE(radio(3).checked());
    EXPECT_FALSE(radio(1).checked());

    // Left with the at-logon trigger withdrawn, it comes back so.
    form = open(5, one_time);
    ASSERT_NE(form, nullptr);
    cancel_button(*form).click();
    pump_messages();
    EXPECT_TRUE(IsChild(chooser().window(), GetFocus())) << "the keys go to the chooser seen again";
    EXPECT_TRUE(radio(5).checked());
    EXPECT_FALSE(trigger_button(logon).enabled());
    EXPECT_TRUE(boxes.shown.empty());
}

// The keys go on in the new form: the focus must not stay on the trigger
// button of the chooser it covers.
TEST_F(EasyMode, NewFormTakesTheKeyboardFocus) {
    // Puts the focus where a user's click or key would leave it, so that the form really has to
    // take it away.
    trigger_button(daily).focus();
    EasyForm* form = open(1, daily);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(GetFocus(), named(*form, "タスクの名前 :").ensure_window());
    // Space presses the button that has the focus. Had it stayed on the trigger, this would open
    // another form; in the name field it does no such thing.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_SPACE, 0);
    PostMessageW(GetFocus(), WM_KEYUP, VK_SPACE, 0);
    pump_messages();
    EXPECT_EQ(app().front_page(), form) << "no second form";

    // Without a defaults record the form itself takes it.
    fs::remove(path_of(folder.file(defaults_file_name)));
    cancel_button(*form).click();
    pump_messages();
    trigger_button(one_time).focus();
    form = open(1, one_time);
    ASSERT_NE(form, nullptr);
    // Such a form has no fields to take the focus, and the keys must still not go to the covered
    // chooser.
    EXPECT_EQ(GetFocus(), form->window());
}

TEST_F(EasyMode, FormLeftThroughTheMenuStaysAndANewClickMakesASecondForm) {
    EasyForm* first = open(2, daily);
    ASSERT_NE(first, nullptr);
    // A text that differs from the defaults, so the two forms can be told apart at the end.
    named(*first, "タスクの名前 :").set_text("kept");
    HMENU tasks = GetSubMenu(GetMenu(app().window()), 1);
    // Unlike the cancel button, the menu only brings the chooser to the front and does not remove
    // the form.
    SendMessageW(app().window(), WM_COMMAND, MAKEWPARAM(GetMenuItemID(tasks, 0), 0), 0);
    ASSERT_EQ(app().front_page(), &chooser());
    EXPECT_TRUE(IsChild(chooser().window(), GetFocus())) << "the keys go to the chooser, not to the covered form";
    EasyForm* second = open(2, daily);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    const auto& stack = app().page_stack();
    EXPECT_NE(std::find(stack.begin(), stack.end(), first), stack.end()) << "the first form stays in the stack";
    EXPECT_EQ(named(*first, "タスクの名前 :").text(), "kept");
    EXPECT_EQ(named(*second, "タスクの名前 :").text(), kDefaults.taskname);
}

// Searches the top-level windows of the whole desktop by title, so one picker at most should be
// open when it is called. Gives null when no such window exists or when it belongs to another kind
// of widget.
DatePicker* open_picker() {
    HWND hwnd = FindWindowW(nullptr, L"日付選択");
    return hwnd ? dynamic_cast<DatePicker*>(Widget::from(hwnd)) : nullptr;
}

TEST_F(EasyMode, DatePickerOpensAtTheStartMonthAlsoAfterAPick) {
    clock.time = moment(2031, 1, 31, 23, 59, 30);  // starts 2031/02/01
    EasyForm* form = open(1, daily);
    ASSERT_NE(form, nullptr);
    Widget& date_label = start_date(*form);
    // The local name hides the helper function of the same name, hence the qm:: in front of the
    // call.
    auto& date_button = qm::date_button(*form);
    ASSERT_EQ(date_label.text(), "2031/02/01");

    date_button.click();
    DatePicker* picker = open_picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->shown(), (YearMonth{2031, 2}));
    // Two steps from February lead to April, so the day picked lies in a month other than the one
    // the form started with.
    picker->next_month();
    picker->next_month();
    picker->pick_day(15);
    pump_messages();
    EXPECT_EQ(date_label.text(), "2031/04/15");

    date_button.click();
    picker = open_picker();
    ASSERT_NE(picker, nullptr);
    // The label says April by now, but the picker must open at the form's start month again.
    EXPECT_EQ(picker->shown(), (YearMonth{2031, 2}));
    picker->close();
    pump_messages();
    // Closing without a pick must keep the date picked before.
    EXPECT_EQ(date_label.text(), "2031/04/15");
}

// Each form opens the picker at its own offsets from the main window.
TEST_F(EasyMode, DatePickerOpensAtTheFormsOffsets) {
    // The daily form's offset is 90 greater, just as its date button stands 90 further right than
    // on the other two.
    const std::pair<Trigger, int> cases[] = {{daily, 380}, {one_time, 290}, {logon, 290}};
    for (const auto& [trigger, x] : cases) {
        SCOPED_TRACE(x);
        EasyForm* form = open(2, trigger);
        ASSERT_NE(form, nullptr);
        date_button(*form).click();
        DatePicker* picker = open_picker();
        ASSERT_NE(picker, nullptr);
        // The picker puts itself in its place while messages are handled, so it is measured after
        // pumping.
        pump_messages();
        RECT main{}, own{};
        GetWindowRect(app().window(), &main);
        GetWindowRect(picker->window(), &own);
        // The picker keeps 4 pixels more to the right than the offset says.
        EXPECT_EQ(own.left - main.left, form->scale(x + 4));
        EXPECT_EQ(own.top - main.top, form->scale(145));
        // The picker goes first, since the main window is disabled while it is open.
        picker->close();
        cancel_button(*form).click();
        pump_messages();
    }
}

// Without a usable defaults file a form keeps its three empty frames.
TEST_F(EasyMode, FormWithoutADefaultsRecordShowsOnlyItsEmptyFrames) {
    struct Case {
        const char* what;
        // An optional, because a file that is absent and a file with useless contents are met by
        // different boxes.
        std::optional<std::string> content;  // none: no file
        bool missing_box;
    };
    const Case cases[] = {
        {"no file", std::nullopt, true},
        {"a key missing", std::string("{\"taskname\": \"\"}"), false},
        {"not JSON", std::string("not json"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts without a file, whatever the round before wrote; removing one that is
        // not there is no error.
        fs::remove(path_of(folder.file(defaults_file_name)));
        if (c.content) testing::put_bytes(folder.file(defaults_file_name), *c.content);
        boxes.shown.clear();
        EasyForm* form = open(1, daily);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->children().size(), 3u);
        for (const auto& frame : form->children())
            EXPECT_TRUE(dynamic_cast<Container&>(*frame).children().empty());
        // One box and no more, although the form misses its whole record.
        ASSERT_EQ(boxes.shown.size(), 1u);
        if (c.missing_box) {
            EXPECT_EQ(boxes.shown[0], missing_defaults);
        } else {
            // The text depends on what is wrong with the file, so only the title is compared.
            EXPECT_EQ(boxes.shown[0].title, "エラー");
        }
        // Left through the menu, it stays in the stack.
        HMENU tasks = GetSubMenu(GetMenu(app().window()), 1);
        SendMessageW(app().window(), WM_COMMAND, MAKEWPARAM(GetMenuItemID(tasks, 0), 0), 0);
        EXPECT_EQ(app().front_page(), &chooser());
    }
}

// A form whose title picture cannot be loaded is not made: the click says
// why, and the chooser stays as it was.
TEST_F(EasyMode, TriggerClickWithoutTheFormsPictureShowsWhyAndMakesNoForm) {
    fs::remove(path_of(folder.file("easy.png")));
    radio(2).select();
    // A copy, not a reference, so that it still shows the stack from before the clicks.
    const std::vector<Page*> before = app().page_stack();
    for (Trigger t : {daily, one_time, logon}) {
        SCOPED_TRACE(t);
        boxes.shown.clear();
        trigger_button(t).click();
        pump_messages();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, BoxKind::error);
        EXPECT_EQ(boxes.shown[0].title, "エラー");
        // The message must name the picture, so that the user knows which file is missing.
        EXPECT_NE(boxes.shown[0].text.find("easy.png"), std::string::npos) << boxes.shown[0].text;
        EXPECT_EQ(app().page_stack(), before);
        EXPECT_EQ(app().front_page(), &chooser());
        // The failed click must not reset the choice made before it.
        EXPECT_TRUE(radio(2).checked());
    }
}

// Two clicks of the set button that arrive together, as a key repeat or an
// automation tool posts them: the second comes while the first request's
// boxes are up, and is ignored; the form goes once the request has
// returned, not under it.
TEST_F(EasyMode, TwoQueuedClicksMakeOneRequest) {
    // These boxes run a message loop while they are up. The fixture's scripted ones answer at
    // once, so the second click could never arrive during the request.
    testing::ModalBoxes modal;
    services_.messages = &modal;
    for (int kind : {2, 4}) {
        SCOPED_TRACE(kind);
        scheduler.calls.clear();
        // Without this the task of the first round would still be there when the second asks
        // whether the name exists.
        scheduler.tasks.clear();
        modal.shown.clear();
        EasyForm* form = open(kind, one_time);
        ASSERT_NE(form, nullptr);
        // A program that exists, so no extra question about a missing one comes up and two boxes
        // are the right number for both kinds.
        if (kind == 2) named(*form, "アプリ :").set_text("C:\\Windows\\notepad.exe");
        // More answers than one request uses, so that a second request would run on and show up as
        // further calls.
        modal.answers = {true, true, true};
        // Both clicks are in the queue before the first is handled, so the second is waiting when
        // the first request puts up its box.
        PostMessageW(set_button(*form).ensure_window(), BM_CLICK, 0, 0);
        PostMessageW(set_button(*form).ensure_window(), BM_CLICK, 0, 0);
        pump_messages();
        EXPECT_EQ(scheduler.calls, (std::vector<std::string>{"exists 毎朝のタスク", "register 毎朝のタスク"}));
        // The question and the confirmation that the task was set.
        ASSERT_EQ(modal.shown.size(), 2u);
        EXPECT_EQ(modal.shown[1], done);
        EXPECT_EQ(app().front_page(), &chooser());
    }
    // The local boxes are about to go, so the services must point to the fixture's own again.
    services_.messages = &boxes;
}

// A cancel queued behind the set button's click (a click on キャンセル, or
// Esc) reaches the form while the request's question is up, handed on by the
// question's message loop: the form and its request stay until the handler
// has returned, and go then.
TEST_F(EasyMode, CancelWhileTheQuestionIsUpRemovesTheFormAfterTheHandler) {
    // Records, as each box closes and its loop has run, whether the form's
    // window is still there.
    struct WatchingBoxes : testing::ModalBoxes {
        HWND form = nullptr;
        std::vector<bool> form_alive;
        void show(MessageKind kind, const std::string& title, const std::string& text) override {
            // Comes first, as it returns only once the box has closed and its loop has passed the
            // queued cancel on. The look at the window must come after that to mean anything.
            ModalBoxes::show(kind, title, text);
            form_alive.push_back(IsWindow(form) != FALSE);
        }
        bool ask(const std::string& title, const std::string& text) override {
            const bool answer = ModalBoxes::ask(title, text);
            form_alive.push_back(IsWindow(form) != FALSE);
            return answer;
        }
    };
    const struct {
        const char* name;
        int kind;
        bool by_escape;
        // One answer for each question. A yes to the summary leads to registering and a second
        // box; a no at either question ends the request with one.
        std::deque<bool> answers;
        std::vector<std::string> scheduler_calls;
        size_t boxes;
    } cases[] = {
        {"キャンセル during the summary, answered yes",
         4,
         false,
         {true},
         {"exists 毎朝のタスク", "register 毎朝のタスク"},
         2},
        {"Esc during the summary, answered no", 4, true, {false}, {"exists 毎朝のタスク"}, 1},
        {"キャンセル during the program question, answered no", 2, false, {false}, {"exists 毎朝のタスク"}, 1},
    };
    // Esc presses キャンセル only where it is seen.
    ShowWindow(app().window(), SW_SHOWNOACTIVATE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchingBoxes modal;
        services_.messages = &modal;
        scheduler.calls.clear();
        scheduler.tasks.clear();
        EasyForm* form = open(c.kind, one_time);
        ASSERT_NE(form, nullptr);
        if (c.kind == 2) named(*form, "アプリ :").set_text("C:\\nowhere\\gone.exe");
        // The handle is kept because the form itself will be gone at the end, while a handle can
        // still be asked about.
        modal.form = form->window();
        modal.answers = c.answers;
        const HWND set = set_button(*form).ensure_window();
        set_button(*form).focus();
        // Posted ahead of the cancel, so the request is already running and its question is up
        // when the cancel is read from the queue.
        PostMessageW(set, BM_CLICK, 0, 0);
        if (c.by_escape) {
            PostMessageW(set, WM_KEYDOWN, VK_ESCAPE, 1);
            PostMessageW(set, WM_KEYUP, VK_ESCAPE, 0xC0000001);
        } else {
            PostMessageW(cancel_button(*form).ensure_window(), BM_CLICK, 0, 0);
        }
        pump_messages();
        EXPECT_EQ(scheduler.calls, c.scheduler_calls);
        EXPECT_EQ(modal.shown.size(), c.boxes);
        // One entry for each box, all true: a form removed while a box was up would leave a false.
        EXPECT_EQ(modal.form_alive, std::vector<bool>(c.boxes, true)) << "the form lived while its handler ran";
        EXPECT_FALSE(IsWindow(modal.form)) << "and is gone after it";
        EXPECT_EQ(app().front_page(), &chooser());
        // The boxes belong to this round only, so the pointer is put back before they go.
        services_.messages = &boxes;
    }
    // Shown for this test alone; hidden again so that the window is left as it was found.
    ShowWindow(app().window(), SW_HIDE);
}

// A surrogate without its partner in any text field: the warning names the
// field and no request is made.
TEST_F(EasyMode, UnpairedSurrogatesAreRefusedNamingTheField) {
    const struct {
        int kind;
        const char* label;
        const char* name;
    } fields[] = {{2, "タスクの名前 :", "タスクの名前"},
                  {1, "ファイル :", "ファイル"},
                  {2, "アプリ :", "アプリ"},
                  {3, "URL :", "URL"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        // The first text ends with the leading half of a pair, the second is a trailing half
        // alone, so both ways of breaking a pair are covered.
        for (const wchar_t* text : {L"https://x/\xD800", L"\xDC00"}) {
            EasyForm* form = open(f.kind, one_time);
            ASSERT_NE(form, nullptr);
            // Set directly as UTF-16, because valid UTF-8, the encoding of the texts passed to
            // set_text, has no form for half a pair.
            SetWindowTextW(named(*form, f.label).ensure_window(), text);
            boxes.shown.clear();
            scheduler.calls.clear();
            set_button(*form).click();
            pump_messages();
            EXPECT_EQ(boxes.shown,
                      (std::vector<Box>{{BoxKind::warning, "警告",
                                         std::string("「") + f.name +
                                             "」に使用できない文字が含まれています。\n入力し直してください。"}}));
            // Not even the question whether the task exists may be asked: the check comes before
            // the first call.
            EXPECT_TRUE(scheduler.calls.empty());
            // The refusal leaves the form open for a correction, so it is cancelled before the
            // next text is tried.
            cancel_button(*form).click();
            pump_messages();
        }
    }
}

// ---- whole requests through the stand-in scheduler ----

class EasyModeRoads : public EasyMode {
protected:
    EasyModeRoads() {
        // The base class has already built the application at this point; from here on its
        // requests meet these two services and no longer the fakes.
        services_.scheduler = &com_scheduler;
        services_.associations = &shell_associations;
        // Fails without harm when the folder is already there, and the next step empties it in
        // either case.
        CreateDirectoryW(standin_files::tasks_folder().c_str(), nullptr);
        standin_files::clear_folder(standin_files::tasks_folder());
        // A browser chosen for https: the recording program beside the tests.
        set_default_value(HKEY_CURRENT_USER, user_choice, L"ProgId", L"QuillmereTest.RoadBrowser");
        // The choice stored for https only names this key; its open command tells which program to
        // start, with %1 standing for the address. Without a value name the text becomes the key's
        // default value, where the shell looks for a command.
        set_default_value(HKEY_CLASSES_ROOT, L"QuillmereTest.RoadBrowser\\shell\\open\\command", nullptr,
                          L"\"" + widen(browser) + L"\" \"%1\"");
    }
    // Registry entries outlive the process, so both keys are removed here; left behind, they would
    // decide which browser later runs find.
    ~EasyModeRoads() override {
        standin_files::clear_folder(standin_files::tasks_folder());
        RegDeleteTreeW(HKEY_CURRENT_USER, user_choice);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"QuillmereTest.RoadBrowser");
    }

    static void set_default_value(HKEY root, const wchar_t* path, const wchar_t* name, const std::wstring& text) {
        HKEY key = nullptr;
        // A failure ends only this helper, not the test that called it; the value is then not
        // written.
        ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
        // The size is in bytes and includes the closing zero: three letters make 8 bytes.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    static constexpr const wchar_t* user_choice =
        L"SOFTWARE\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\https\\UserChoice";
    static std::string beside_the_tests(const wchar_t* name) {
        wchar_t exe[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        const std::wstring path = exe;
        // Cuts the program's path after its last backslash and appends the name, so the result
        // does not depend on the current directory.
        return narrow(path.substr(0, path.find_last_of(L'\\') + 1) + name);
    }
    // Set before the constructor's body runs, which writes it into the registry. The web site kind
    // later expects the same path in the stored task.
    const std::string browser = beside_the_tests(L"qm_record_open.exe");

    ComScheduler com_scheduler;
    ShellAssociations shell_associations;
};

// Every kind with every trigger the chooser offers for it.
TEST_F(EasyModeRoads, EachKindAndTriggerFromTheChooserToTheStoredTask) {
    // A file whose extension nothing opens: the shell opens it.
    const std::string memo = folder.file("メモ.qmroad");
    // The contents do not matter, but the file has to exist, and its name carries Japanese letters
    // into the stored arguments.
    testing::put_bytes(memo, "x");
    const std::string shell = "C:\\Windows\\explorer.exe";
    const std::string shutdown = "C:\\Windows\\System32\\shutdown.exe";
    using Elements = std::vector<std::pair<std::string, std::optional<std::string>>>;
    struct KindPart {
        int kind;
        std::function<void(EasyForm&)> fill;
        std::string summary_line;
        // Paths into the stored XML with the expected text. An absent value means that the element
        // must be missing, which is not the same as an element with empty text, like the arguments
        // of kind 2.
        Elements stored;
        // What the journal must show behind "logon=": 0 for the first three kinds, 3 for the two
        // that shut down or restart and are stored with the highest run level.
        int logon_type;
    };
    // The second kind shows what is kept and what is changed: the summary repeats the program in
    // quotes as it was typed, while the stored command has lost them.
    const KindPart kinds[] = {
        {1,
         [&](EasyForm& f) { named(f, "ファイル :").set_text(memo); },
         "ファイル: " + memo,
         {{"Actions/Exec/Command", shell},
          {"Actions/Exec/Arguments", "\"" + memo + "\""},
          {"Principals/Principal/RunLevel", std::nullopt}},
         0},
        {2,
         [](EasyForm& f) { named(f, "アプリ :").set_text("\"C:\\Windows\\notepad.exe\""); },
         "アプリ: \"C:\\Windows\\notepad.exe\"",
         {{"Actions/Exec/Command", "C:\\Windows\\notepad.exe"},
          {"Actions/Exec/Arguments", ""},
          {"Principals/Principal/RunLevel", std::nullopt}},
         0},
        {3,
         [](EasyForm& f) { named(f, "URL :").set_text("https://example.org/a"); },
         "URL: https://example.org/a",
         {{"Actions/Exec/Command", browser},
          {"Actions/Exec/Arguments", "\"https://example.org/a\""},
          {"Principals/Principal/RunLevel", std::nullopt}},
         0},
        {4,
         [](EasyForm&) {},
         "シャットダウン",
         {{"Actions/Exec/Command", shutdown},
          {"Actions/Exec/Arguments", "-s -f"},
          {"Principals/Principal/RunLevel", "HighestAvailable"}},
         3},
        {5,
         [](EasyForm&) {},
         "再起動",
         {{"Actions/Exec/Command", shutdown},
          {"Actions/Exec/Arguments", "-r -f"},
          {"Principals/Principal/RunLevel", "HighestAvailable"}},
         3},
    };
    struct TriggerPart {
        Trigger trigger;
        std::function<void(EasyForm&)> fill;
        std::string summary_line;
        Elements stored;
    };
    // The chosen list positions can be followed into the file: 14 is 15 days and is stored as 15,
    // 4 is 5 minutes and is stored as PT5M. All three keep the start of 09:07, with the seconds at
    // 00.
    const TriggerPart triggers[] = {
        {daily,
         [](EasyForm& f) { interval(f).set_current(14); },
         "15日毎",
         {{"Triggers/CalendarTrigger/ScheduleByDay/DaysInterval", "15"},
          {"Triggers/CalendarTrigger/StartBoundary", "2031-04-05T09:07:00"}}},
        {one_time, [](EasyForm&) {}, "1回限り", {{"Triggers/TimeTrigger/StartBoundary", "2031-04-05T09:07:00"}}},
        {logon,
         [](EasyForm& f) { dynamic_cast<ComboBox&>(named(f, "ユーザーのログオンから :")).set_current(4); },
         "ユーザーのログオン時: 5分後",
         {{"Triggers/LogonTrigger/Delay", "PT5M"}, {"Triggers/LogonTrigger/StartBoundary", "2031-04-05T09:07:00"}}},
    };
    // Empty texts, so whatever is stored must have been typed by the test. The privileges are
    // false, so kinds 1 to 3 store no run level, while kinds 4 and 5 still get the highest one.
    write_defaults(folder.file(defaults_file_name), DefaultsRecord{"", "", "", "", "", "", false});
    for (const KindPart& k : kinds) {
        for (const TriggerPart& t : triggers) {
            if (t.trigger == logon && k.kind > 3) continue;  // not offered
            // A name of its own for each pair; it is also the name of the file in which the task
            // is stored.
            const std::string name = "Road " + std::to_string(k.kind) + "-" + std::to_string(t.trigger);
            SCOPED_TRACE(name);
            standin_files::clear_folder(standin_files::tasks_folder());
            // The journal starts anew each round, so the last call read below belongs to this
            // request.
            standin_files::start_journal();
            boxes.shown.clear();
            EasyForm* form = open(k.kind, t.trigger);
            ASSERT_NE(form, nullptr);
            named(*form, "タスクの名前 :").set_text(name);
            k.fill(*form);
            t.fill(*form);
            // One yes for the summary; the box that follows only informs and takes no answer.
            boxes.answers = {true};
            set_button(*form).click();
            pump_messages();

            EXPECT_EQ(boxes.shown,
                      (std::vector<Box>{confirmation("タスク名: " + name + "\n開始日時: 2031/04/05 09:07\n" +
                                                     t.summary_line + "\n" + k.summary_line),
                                        done}));
            const std::wstring file = widen(name);
            // The folder was emptied for this round, so the list also shows that the request
            // stored nothing else.
            ASSERT_EQ(standin_files::task_files(), std::vector<std::wstring>{file});
            const std::string xml = standin_files::stored_xml(file);
            // The kind decides action and rights, the trigger decides the schedule, and both parts
            // are looked up in the same stored file.
            for (const Elements* stored : {&k.stored, &t.stored})
                for (const auto& [path, value] : *stored)
                    EXPECT_EQ(standin_files::element(xml, path), value) << path << "\n" << xml;
            const std::vector<std::string> calls = standin_files::journal();
            ASSERT_FALSE(calls.empty());
            // Registering must be the last thing asked of the scheduler: the journal's final line
            // carries the name, no user, no password and the kind's logon number.
            EXPECT_EQ(calls.back(), "ITaskFolder::RegisterTaskDefinition name='" + name +
                                        "' flags=6 user='' password='' logon=" + std::to_string(k.logon_type) +
                                        " sddl=empty");
            // The form is gone; the chooser is seen as it was left.
            EXPECT_EQ(app().front_page(), &chooser());
            const auto& stack = app().page_stack();
            // The form no longer exists, so its pointer is only compared with the stack's entries
            // and never followed.
            EXPECT_EQ(std::find(stack.begin(), stack.end(), form), stack.end());
            // A finished request leaves the chooser as a cancelled one does, with the chosen kind
            // still marked.
            EXPECT_TRUE(radio(k.kind).checked());
        }
    }
}

}  // namespace
}  // namespace qm

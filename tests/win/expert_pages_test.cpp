// The expert mode on real windows: the chooser and its three trigger
// buttons, each form against its tables, the expiration controls, the
// moments taken from the clock, the values of the set button, the defaults
// record, and whole requests from the chooser to the stand-in scheduler.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application_win.h"
#include "app/system_services_win.h"
#include "base/text_win.h"
#include "core/defaults_support.h"
#include "core/fakes.h"
#include "defaults/defaults_file.h"
#include "pages/expert_chooser_win.h"
#include "pages/expert_forms_win.h"
#include "scheduling/com_scheduler_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/fonts_win.h"
#include "widgets/date_picker_win.h"
#include "win/modal_boxes.h"
#include "win/standin_files.h"
#include "win/widget_table.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using fakes::Box;
using fakes::BoxKind;
using fakes::moment;
using testing::bytes_of;
using testing::put_bytes;

// The folder of the running test program. The fixture takes the pictures from resources beside it,
// so the tests do not depend on the current directory they are started from.
fs::path build_dir() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return fs::path(exe).parent_path();
}

// The expected box when no defaults file exists. It is compared whole, title and text included,
// while for a damaged file the tests look just at the box's kind.
const Box missing_defaults{BoxKind::error, "エラー", "設定ファイルが見つかりません。"};
// The closing box of a successful request. Its title is empty, and a whole request expects it
// straight after the confirmation.
const Box done{BoxKind::information, "", "設定しました。"};
// The question shown before a task is registered. The summary is followed by a line break and the
// question itself, so a summary passed in must end without a line break of its own.
Box confirmation(const std::string& summary) {
    return {BoxKind::question, "設定内容の確認", summary + "\nで設定しますか？"};
}

// Names the three chooser buttons and the forms behind them. The values are not the scheduler's
// trigger numbers: the tests expect 2 for daily, 1 for one-time and 9 for logon.
enum class Trigger { daily, one_time, logon };

const char* name_of(Trigger t) { return t == Trigger::daily ? "daily" : t == Trigger::one_time ? "one-time" : "logon"; }

// The expert chooser in a hidden main window, its pictures and the defaults
// file in a scratch folder, with scripted boxes and dialogs, a set clock,
// the real file system and, by default, a scripted scheduler.
class ExpertPages : public ::testing::Test {
protected:
    // Fills the services first, then the scratch folder and the clock, and builds the application
    // and its chooser last, as these use what was set up before them. No defaults file is written
    // here; a test that wants a complete form writes one before opening it.
    ExpertPages() {
        services_.messages = &boxes;
        services_.clock = &clock;
        services_.files = &files_;
        services_.scheduler = &scheduler;
        services_.associations = &associations_;
        services_.dialogs = &dialogs;
        // The pictures are copied into the scratch folder instead of being used in place, so that
        // a test may delete one without harming the build folder or other tests.
        for (const char* picture : {"easy.png", "doctor1.png"})
            fs::copy_file(build_dir() / "resources" / picture, testing::path_of(folder.file(picture)));
        // Most expected texts follow from this moment: the start is one minute on with the seconds
        // dropped, 2031/04/05 at 9 and 7, and the expiration is the same time a year later,
        // 2032/04/05.
        clock.time = moment(2031, 4, 5, 9, 6, 10);
        // The application has to go on reading this very services_ object. Some tests exchange the
        // message boxes or the scheduler in it after this point and expect the running pages to
        // use the new ones.
        app_ = std::make_unique<Application>(services_);
        // The page gets a function that turns a picture's bare name into a path in the scratch
        // folder. It captures the fixture, which therefore must outlive the page.
        chooser_ =
            &app_->create_page<ExpertChooser>([this](const std::string& name) { return folder.file(name); });
        chooser_->host().show_page(*chooser_);
        pump_messages();
    }
    // The application owns the chooser, so the plain pointer is cleared before the page goes.
    // Resetting the application here destroys its pages while the fakes and the scratch folder
    // still exist.
    ~ExpertPages() override {
        chooser_ = nullptr;
        app_.reset();
    }

    // Where the forms look for their defaults. The file does not exist until a test writes it, and
    // a form opened before that reports it missing and stays empty.
    std::string defaults_file() const { return folder.file("config_trial_version.json"); }
    // The namespace must be spelled out: inside the class the plain name finds this member, which
    // takes a single argument and hides the free function.
    void write_defaults(const DefaultsRecord& record) { qm::write_defaults(defaults_file(), record); }

    Application& app() { return *app_; }
    // The reference stays good for the whole test, since the chooser is a page that the tests
    // leave and show again but do not cancel.
    ExpertChooser& chooser() { return *chooser_; }

    Button& chooser_button(const std::string& text) { return find_by_text<Button>(*chooser_, text); }

    // Clicks the trigger button of the chooser; the form in front, if one came.
    ExpertForm* open(Trigger trigger) {
        // The button is found by its caption, so a changed caption on the chooser must be changed
        // here as well as in the chooser's table.
        const char* text = trigger == Trigger::daily      ? "日毎"
                           : trigger == Trigger::one_time ? "1回限り"
                                                          : "ユーザーのログオン時";
        chooser_button(text).click();
        pump_messages();
        // Gives null when the page in front is no expert form, as when the form could not be made
        // and the chooser stayed. Show the chooser before opening another form: with an older form
        // still in front, a click that made nothing would return that older form.
        return dynamic_cast<ExpertForm*>(app_->front_page());
    }

    // The folder's name holds Japanese characters and a space, so the pictures and the defaults
    // file are reached through such a path in these tests. Declared first, it is destroyed after
    // the members that use files in it.
    testing::ScratchFolder folder{"エキスパート テスト"};
    fakes::FakeMessageBoxes boxes;
    fakes::FakeClock clock;
    fakes::FakeScheduler scheduler;
    fakes::FakeFileDialogs dialogs;
    // Open to the tests and to derived fixtures, which exchange single services by assigning
    // another pointer. Whatever is put in must live as long as the application may use it, or be
    // taken out again.
    Services services_;

private:
    WinFileSystem files_;
    fakes::FakeAssociations associations_;
    std::unique_ptr<Application> app_;
    ExpertChooser* chooser_ = nullptr;
};

// A form's widgets as the user finds them: by their captions and texts.
// Absent where the form lacks them or before its build.
struct StartWidgets {
    // Found in the daily form alone. The other two forms leave it null, even though the logon form
    // has a combo box in the same row.
    ComboBox* interval = nullptr;
    Label* date_label = nullptr;
    SpinBox* hour_spinbox = nullptr;
    SpinBox* min_spinbox = nullptr;
    // The logon form's own field, the minutes to wait after the logon.
    ComboBox* delay = nullptr;
};
// Plain pointers into a form, which owns the widgets. They are good until the form is cancelled or
// its request succeeds, so the tests look the widgets up anew and read what they need before such
// a click.
struct FormWidgets {
    Entry* name_text = nullptr;
    Entry* exe_file_name_text = nullptr;
    Entry* args_text = nullptr;
    StartWidgets start_row;
    ComboBox* combobox_duration = nullptr;
    CheckButton* checkbutton_expiration = nullptr;
    CheckButton* checkbutton_administrator_privileges = nullptr;
    Label* expiration_date_label = nullptr;
    Button* expiration_date_button = nullptr;
    SpinBox* expiration_hour_spinbox = nullptr;
    Label* expiration_hour_label = nullptr;
    SpinBox* expiration_min_spinbox = nullptr;
    Label* expiration_min_label = nullptr;
    Button* set_button = nullptr;
    Button* cancel_button = nullptr;
    // The four frames, by what they hold.
    Container* title_frame = nullptr;
    GroupFrame* settings_group = nullptr;
    GroupFrame* details_group = nullptr;
    Container* button_frame = nullptr;
};

// Collects the widgets by searching from a caption onwards. The number after a caption counts
// further matches of the same type: after the start caption, spin box 0 is the hour and spin box 1
// the minute. A widget that is not there stays null, so a caller must know which form it has.
FormWidgets widgets(const Container& form) {
    FormWidgets w;
    w.name_text = widget_after<Entry>(form, "タスクの名前 :");
    w.exe_file_name_text = widget_after<Entry>(form, "プログラム :");
    w.args_text = widget_after<Entry>(form, "引数 :");
    w.start_row.interval = widget_after<ComboBox>(form, "設定内容 :");
    // In the logon form the first combo box after this caption is the delay, not the interval. The
    // label for days stands in the daily form alone, so without it the find is dropped.
    if (w.start_row.interval && !widget_by_text<Label>(form, "日毎")) w.start_row.interval = nullptr;
    w.start_row.date_label = widget_after<Label>(form, "開始日時 :");
    w.start_row.hour_spinbox = widget_after<SpinBox>(form, "開始日時 :");
    w.start_row.min_spinbox = widget_after<SpinBox>(form, "開始日時 :", 1);
    w.start_row.delay = widget_after<ComboBox>(form, "ユーザーのログオンから :");
    w.combobox_duration = widget_after<ComboBox>(form, "繰り返しの継続期間 :");
    w.checkbutton_expiration = widget_by_text<CheckButton>(form, "有効期限 :");
    w.checkbutton_administrator_privileges =
        widget_by_text<CheckButton>(form, "管理者権限で設定する（※必要時のみチェック）");
    // Looked up just where the check button exists. The labels after it come in the order date,
    // hour sign, minute sign, which is why the two signs have the numbers 1 and 2.
    if (w.checkbutton_expiration) {
        w.expiration_date_label = widget_after<Label>(form, "有効期限 :");
        w.expiration_date_button = widget_after<Button>(form, "有効期限 :");
        w.expiration_hour_spinbox = widget_after<SpinBox>(form, "有効期限 :");
        w.expiration_hour_label = widget_after<Label>(form, "有効期限 :", 1);
        w.expiration_min_spinbox = widget_after<SpinBox>(form, "有効期限 :", 1);
        w.expiration_min_label = widget_after<Label>(form, "有効期限 :", 2);
    }
    w.set_button = widget_by_text<Button>(form, "タスクを設定する");
    w.cancel_button = widget_by_text<Button>(form, "キャンセル");
    w.settings_group = widget_by_text<GroupFrame>(form, "設定");
    w.details_group = widget_by_text<GroupFrame>(form, "詳細設定");
    // The plain frames: the one above the groups holds the title, the one
    // below them the buttons.
    std::vector<Container*> plain;
    for (const auto& child : form.children()) {
        auto* frame = dynamic_cast<Container*>(child.get());
        // A group frame is a container too, so it has to be ruled out by a second cast. What
        // remains are the frames without a caption.
        if (frame && !dynamic_cast<GroupFrame*>(frame)) plain.push_back(frame);
    }
    // Depends on the children standing in the order in which they were made, title first and
    // buttons last. If a form had a single plain frame, both pointers would name it.
    if (!plain.empty()) {
        w.title_frame = plain.front();
        w.button_frame = plain.back();
    }
    return w;
}

void click(Widget& widget) {
    // The cast guards against a lookup that returned another kind of widget. The assertion leaves
    // this helper alone, not the calling test, which goes on after the recorded failure.
    auto* button = dynamic_cast<Button*>(&widget);
    ASSERT_NE(button, nullptr) << widget.text();
    button->click();
}

// Sets or clears a check button as the user's click does.
void toggle(Widget& check) { SendMessageW(check.ensure_window(), BM_CLICK, 0, 0); }

// The widgets of a frame, placed as the page places them: inside a group
// frame from the corner of its inner area below the caption.
// A spin box is measured with its arrows.
std::vector<Shown> shown_inside(const Container& frame) {
    std::vector<Shown> shown = shown_widgets(frame);
    const POINT origin = frame.content_origin();
    auto w = shown.begin();
    for (const auto& child : frame.children()) {
        w->x -= origin.x;
        w->y -= origin.y;
        if (const auto* spin = dynamic_cast<const SpinBox*>(child.get())) {
            RECT field{}, arrows{};
            GetWindowRect(spin->ensure_window(), &field);
            GetWindowRect(spin->updown(), &arrows);
            EXPECT_EQ(arrows.left, field.right) << "the arrows stand right of the field";
            const int whole = static_cast<int>(arrows.right - field.left);
            w->width = whole == spin->scale(spin->natural_size().cx) ? -1 : whole * 96 / spin->dpi();
        }
        ++w;
    }
    return shown;
}

// ---------------------------------------------------------------- chooser

TEST_F(ExpertPages, ChooserShowsItsTableAndLooksTheSameOnEveryShow) {
    // Each row gives kind, text, x, y, width and height, where -1 means that the widget keeps its
    // natural size. The rows follow the order of the page's children, so the order is tested as
    // well.
    const std::vector<Shown> table = {
        {"label", " タスクの作成（エキスパートモード）", 10, 10, -1, -1},
        {"button", "かんたんモードに切り替える", 350, 10, -1, -1},
        {"label", "タスクの種類を選択してください。", 10, 50, -1, -1},
        {"button", "日毎", 20, 90, -1, -1},
        {"button", "1回限り", 130, 90, -1, -1},
        {"button", "ユーザーのログオン時", 240, 90, -1, -1},
    };
    EXPECT_EQ(shown_widgets(chooser()), table);
    // The title and the mode switch show their pictures beside the text.
    const auto doctor = Image::load_file(folder.file("doctor1.png"));
    // A label without its picture would be just as wide as its text and fail here. The comparison
    // is a lower bound because space between picture and text may add to the width.
    EXPECT_GE(find_by_text<Label>(chooser(), " タスクの作成（エキスパートモード）").natural_size().cx,
              doctor->width() + text_width(" タスクの作成（エキスパートモード）", kTitleFont));
    const auto easy = Image::load_file(folder.file("easy.png"));
    EXPECT_GE(chooser_button("かんたんモードに切り替える").natural_size().cx,
              easy->width() + text_width("かんたんモードに切り替える", FontSpec{}));
    for (const char* text : {"かんたんモードに切り替える", "日毎", "1回限り", "ユーザーのログオン時"}) {
        EXPECT_EQ(look_of(chooser_button(text)).background, RGB(255, 250, 250)) << text;
        EXPECT_TRUE(chooser_button(text).enabled());
    }

    // Another page comes to the front and the chooser returns. A page that moved or added widgets
    // on each show would no longer equal the same table.
    app().show_page(app().permanent_page(PermanentPage::settings));
    chooser().host().show_page(chooser());
    EXPECT_EQ(shown_widgets(chooser()), table);
    EXPECT_EQ(boxes.shown, std::vector<Box>{});
}

TEST_F(ExpertPages, EachTriggerButtonMakesANewFormOfItsKind) {
    write_defaults(DefaultsRecord{});
    ExpertForm* daily = open(Trigger::daily);
    ASSERT_NE(dynamic_cast<DailyExpertForm*>(daily), nullptr);
    chooser().host().show_page(chooser());
    ExpertForm* second_daily = open(Trigger::daily);
    ASSERT_NE(dynamic_cast<DailyExpertForm*>(second_daily), nullptr);
    // The comparison of addresses means something because the first form is still alive in the
    // page stack; a destroyed form's address could have been given out again.
    EXPECT_NE(second_daily, daily) << "no form is reused";
    chooser().host().show_page(chooser());
    EXPECT_NE(dynamic_cast<OneTimeExpertForm*>(open(Trigger::one_time)), nullptr);
    chooser().host().show_page(chooser());
    EXPECT_NE(dynamic_cast<LogonExpertForm*>(open(Trigger::logon)), nullptr);
    // All four stay alive in the page stack until cancelled.
    const auto& stack = app().page_stack();
    EXPECT_NE(std::find(stack.begin(), stack.end(), daily), stack.end());
    EXPECT_NE(std::find(stack.begin(), stack.end(), second_daily), stack.end());
    EXPECT_EQ(boxes.shown, std::vector<Box>{});
}

TEST_F(ExpertPages, ModeSwitchShowsTheEasyChooserBackAtItsFirstKind) {
    Page& easy = app().permanent_page(PermanentPage::easy_chooser);
    // Collects the radio buttons afresh at each call, so no pointer from before the mode switch is
    // used after it.
    const auto kinds = [&] {
        std::vector<RadioButton*> radios;
        for (const auto& w : easy.children())
            if (auto* radio = dynamic_cast<RadioButton*>(w.get())) radios.push_back(radio);
        return radios;
    };
    easy.host().show_page(easy);
    ASSERT_EQ(kinds().size(), 5u);
    // The third kind is chosen first to give the switch something to reset. Had the first kind
    // been left chosen, the check at the end would pass without any reset.
    kinds()[2]->select();
    chooser().host().show_page(chooser());

    click(chooser_button("かんたんモードに切り替える"));
    EXPECT_EQ(app().front_page(), &easy);
    ASSERT_EQ(kinds().size(), 5u);
    EXPECT_TRUE(kinds()[0]->checked());
    EXPECT_FALSE(kinds()[2]->checked());
}

TEST_F(ExpertPages, FormPictureGoneShowsAnErrorAndLeavesTheChooser) {
    write_defaults(DefaultsRecord{});
    fs::remove(testing::path_of(folder.file("doctor1.png")));
    const std::vector<Page*> stack_before = app().page_stack();
    const std::vector<Shown> chooser_before = shown_widgets(chooser());
    for (Trigger trigger : {Trigger::daily, Trigger::one_time, Trigger::logon}) {
        SCOPED_TRACE(name_of(trigger));
        boxes.shown.clear();
        open(trigger);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, BoxKind::error);
        EXPECT_EQ(boxes.shown[0].title, "エラー");
        EXPECT_NE(boxes.shown[0].text.find("doctor1.png"), std::string::npos) << boxes.shown[0].text;
        EXPECT_EQ(app().page_stack(), stack_before) << "no form was made";
        EXPECT_EQ(app().front_page(), &chooser());
        EXPECT_TRUE(GetWindowLongW(chooser().window(), GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(shown_widgets(chooser()), chooser_before);
    }
}

// ---------------------------------------------------------------- forms against their tables

struct FormTables {
    // What differs between the forms. The details frame is 60 high for the single row of the
    // one-time form, 100 for the two rows of the logon form and 140 for the three of the daily
    // form.
    Trigger trigger;
    int details_height, buttons_height;
    std::vector<Shown> top, settings, details, buttons;
};

// The tables of the three forms, for a form built at 09:06:10 on 5 April
// 2031 from the defaults record `r`. A combo box's field is as high as the
// control makes it for its font (the tables' 20 asks for no more).
std::vector<FormTables> form_tables(const DefaultsRecord& r) {
    // The entries' texts come from the record, so the tables also show that the form is filled
    // from the defaults file.
    const std::vector<Shown> name_row = {
        {"label", "タスクの名前 :", 10, 10, -1, -1},
        {"entry", r.taskname, 90, 10, 500, 20},
    };
    const std::vector<Shown> program_rows = {
        {"label", "プログラム :", 10, 90, -1, -1},
        {"entry", r.expert_exe, 90, 90, 500, 20},
        {"button", "プログラムを開く", 600, 88, -1, -1},
        {"label", "引数 :", 10, 130, -1, -1},
        {"entry", r.args, 90, 130, 500, 20},
        {"button", "ファイルを開いて引数に設定", 600, 128, -1, -1},
    };
    // Strings the rows together into one list. The order of the parts counts, since the lists are
    // later compared element by element.
    const auto join = [](std::vector<std::vector<Shown>> parts) {
        std::vector<Shown> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The row sits at y = 50 in the daily form and y = 10 in the logon form. Its check button
    // stands two higher than the rest, at 48 and 8. The date lies a year after the start, the hour
    // and minute are the same.
    const auto expiration_row = [](int y) {
        return std::vector<Shown>{
            {"check", "有効期限 :", 10, y - 2, -1, -1},
            {"label", "2032/04/05", 90, y, -1, -1},
            {"button", "日付選択", 165, y, -1, 20},
            {"spin", "9", 240, y, -1, -1},
            {"label", "時", 265, y, -1, -1},
            {"spin", "7", 285, y, -1, -1},
            {"label", "分", 312, y, -1, -1},
        };
    };
    // The start row of the one-time and logon forms, up to the minute.
    const std::vector<Shown> start_without_interval = {
        {"label", "設定内容 :", 10, 50, -1, -1},  {"label", "開始日時 :", 90, 50, -1, -1},
        {"label", "2031/04/05", 150, 50, -1, -1}, {"button", "日付選択", 225, 50, -1, 20},
        {"spin", "9", 300, 50, -1, -1},           {"label", "時", 325, 50, -1, -1},
        {"spin", "7", 345, 50, -1, -1},           {"label", "分", 370, 50, -1, -1},
    };
    const Shown privileges_at_10{"check", "管理者権限で設定する（※必要時のみチェック）", 10, 10, -1, -1};
    const std::vector<Shown> buttons = {
        {"button", "タスクを設定する", 50, 10, -1, -1},
        {"button", "キャンセル", 200, 10, -1, -1},
    };
    return {
        {Trigger::daily,
         140,
         220,
         {{"label", " 日毎（エキスパートモード）", 10, 0, -1, -1}},
         join({name_row,
               {{"label", "設定内容 :", 10, 50, -1, -1},
                {"combo", "1", 90, 50, 40, -1},
                {"label", "日毎", 130, 50, -1, -1},
                {"label", "開始日時 :", 180, 50, -1, -1},
                {"label", "2031/04/05", 240, 50, -1, -1},
                {"button", "日付選択", 315, 50, -1, 20},
                {"spin", "9", 390, 50, -1, -1},
                {"label", "時", 415, 50, -1, -1},
                {"spin", "7", 435, 50, -1, -1},
                {"label", "分", 460, 50, -1, -1}},
               program_rows}),
         join({{{"label", "繰り返しの継続期間 :", 10, 10, -1, -1}, {"combo", "3650日間", 130, 10, 80, -1}},
               expiration_row(50),
               {{"check", "管理者権限で設定する（※必要時のみチェック）", 10, 90, -1, -1}}}),
         buttons},
        {Trigger::one_time,
         60,
         260,
         {{"label", " 1回限り（エキスパートモード）", 10, 0, -1, -1}},
         join({name_row, start_without_interval, program_rows}),
         {privileges_at_10},
         buttons},
        {Trigger::logon,
         100,
         260,
         {{"label", " ユーザーのログオン時（エキスパートモード）", 10, 0, -1, -1}},
         join({name_row,
               start_without_interval,
               {{"label", "ユーザーのログオンから :", 390, 50, -1, -1},
                {"combo", "1", 510, 50, 40, -1},
                {"label", "分後に実行", 550, 50, -1, -1}},
               program_rows}),
         join({expiration_row(10), {{"check", "管理者権限で設定する（※必要時のみチェック）", 10, 50, -1, -1}}}),
         buttons},
    };
}

// The four frames of a form: stacked in the page's grid, 780 pixels wide
// with 10 at either side, each as high as its table says; the top frame
// as high as the title with its picture where that is higher.
std::vector<Shown> frames_of(const FormTables& t, int top_height) {
    // With a top frame of 30 the settings begin at 45 and the details at 45 + 180 + 10 = 235. The
    // daily form's buttons then begin at 235 + 140 + 15 = 390, the logon form's at 350 and the
    // one-time form's at 310.
    const int settings_y = 5 + top_height + 5 + 5;
    const int details_y = settings_y + 180 + 5 + 5;
    const int buttons_y = details_y + t.details_height + 5 + 10;
    return {
        {"frame", "", 10, 5, -1, -1},
        {"group", "設定", 10, settings_y, -1, -1},
        {"group", "詳細設定", 10, details_y, -1, -1},
        {"frame", "", 10, buttons_y, -1, -1},
    };
}

TEST_F(ExpertPages, EachFormMatchesItsTables) {
    // The arguments contain quotation marks, a backslash and a space. They must pass through the
    // defaults file into the entry unchanged.
    const DefaultsRecord record{"毎朝のタスク", "", "", "", "C:\\Tools\\sync.exe", "-q \"C:\\a b\"", false};
    write_defaults(record);
    for (const FormTables& t : form_tables(record)) {
        SCOPED_TRACE(name_of(t.trigger));
        chooser().host().show_page(chooser());
        ExpertForm* form = open(t.trigger);
        ASSERT_NE(form, nullptr);
        const FormWidgets w = widgets(*form);
        ASSERT_NE(w.title_frame, nullptr);
        // The title's height depends on its font and picture, so it is measured on the form
        // instead of being written into the table. The label begins at y = 0, which makes its
        // bottom edge its height.
        const RECT title = rect_in_parent(find_by_text<Label>(*w.title_frame, t.top.at(0).text));
        const int top_height = std::max(30, unscale(title.bottom, form->dpi()));
        EXPECT_EQ(shown_widgets(*form), frames_of(t, top_height));
        const SIZE sizes[] = {{780, top_height}, {780, 180}, {780, t.details_height}, {780, t.buttons_height}};
        const Container* const frames[] = {w.title_frame, w.settings_group, w.details_group, w.button_frame};
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_NE(frames[i], nullptr) << "frame " << i;
            const RECT r = rect_in_parent(*frames[i]);
            EXPECT_EQ(r.right - r.left, sizes[i].cx) << "frame " << i;
            EXPECT_EQ(r.bottom - r.top, sizes[i].cy) << "frame " << i;
        }
        EXPECT_EQ(shown_widgets(*widgets(*form).title_frame), t.top);
        EXPECT_EQ(shown_inside(*widgets(*form).settings_group), t.settings);
        EXPECT_EQ(shown_inside(*widgets(*form).details_group), t.details);
        EXPECT_EQ(shown_widgets(*widgets(*form).button_frame), t.buttons);

        // The inner area of a group frame begins below its caption.
        for (const GroupFrame* group : {widgets(*form).settings_group, widgets(*form).details_group}) {
            // The upper limit of 6 beyond the caption keeps the inner area from starting too low.
            // Without it a group could push its rows down and still pass the tables, which are
            // measured from that very origin.
            const int caption = text_size(group->text(), kCaptionFont).cy;
            EXPECT_GE(group->content_origin().y, caption) << group->text();
            EXPECT_LE(group->content_origin().y, caption + 6) << group->text();
        }

        // Push buttons on snow; only the set button writes in red.
        std::vector<Widget*> buttons;
        // The casts give all three pointers one type. A braced list in a range loop needs equal
        // element types, and group frames and containers differ.
        for (const Container* frame : {static_cast<const Container*>(widgets(*form).settings_group),
                                       static_cast<const Container*>(widgets(*form).details_group),
                                       static_cast<const Container*>(widgets(*form).button_frame)})
            for (const auto& w : frame->children())
                if (dynamic_cast<Button*>(w.get())) buttons.push_back(w.get());
        for (Widget* button : buttons) {
            const ButtonLook look = look_of(*button);
            EXPECT_EQ(look.background, RGB(255, 250, 250)) << button->text();
            EXPECT_EQ(look.red_text, button->text() == "タスクを設定する") << button->text();
        }
        EXPECT_EQ(boxes.shown, std::vector<Box>{});
    }
}

TEST_F(ExpertPages, TabMovesThroughTheFormInTheOrderOfItsTablesPassingOverGreyedControls) {
    write_defaults(DefaultsRecord{});
    ExpertForm* form = open(Trigger::daily);
    ASSERT_NE(form, nullptr);
    const auto tab_order = [&] {
        std::vector<std::string> order;
        HWND first = GetNextDlgTabItem(form->window(), nullptr, FALSE);
        for (HWND h = first; h && (order.empty() || h != first); h = GetNextDlgTabItem(form->window(), h, FALSE)) {
            Widget* w = Widget::from(h);
            order.push_back(w ? kind_of(*w) + " " + w->text() : "?");
        }
        return order;
    };
    const std::vector<std::string> off = {"entry ",
                                          "combo 1",
                                          "button 日付選択",
                                          "spin 9",
                                          "spin 7",
                                          "entry ",
                                          "button プログラムを開く",
                                          "entry ",
                                          "button ファイルを開いて引数に設定",
                                          "combo 3650日間",
                                          "check 有効期限 :",
                                          "check 管理者権限で設定する（※必要時のみチェック）",
                                          "button タスクを設定する",
                                          "button キャンセル"};
    EXPECT_EQ(tab_order(), off);
    toggle(*widgets(*form).checkbutton_expiration);
    std::vector<std::string> on = off;
    on.insert(on.begin() + 11, {"button 日付選択", "spin 9", "spin 7"});
    EXPECT_EQ(tab_order(), on);
}

TEST_F(ExpertPages, WithoutTheDefaultsAFormKeepsItsFourFramesAndTheCaptions) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: no defaults file
        bool missing_box;
    };
    // The missing file has to come first, because the later cases write a file that stays in the
    // folder. The second case puts a byte-order mark before the file's text, the third leaves keys
    // out.
    const Case cases[] = {
        {"missing file", std::nullopt, true},
        {"byte-order mark", "\xEF\xBB\xBF" + std::string(testing::all_empty_file), false},
        {"key missing", R"({"taskname": ""})", false},
    };
    for (const Case& c : cases) {
        if (c.file) put_bytes(defaults_file(), *c.file);
        for (const FormTables& t : form_tables(DefaultsRecord{})) {
            SCOPED_TRACE(std::string(c.what) + ", " + name_of(t.trigger));
            boxes.shown.clear();
            chooser().host().show_page(chooser());
            ExpertForm* form = open(t.trigger);
            ASSERT_NE(form, nullptr);
            // A form without defaults must not go on to build its rows and report further errors,
            // which would appear here as a second box.
            ASSERT_EQ(boxes.shown.size(), 1u) << "the defaults file's own box, and no other";
            if (c.missing_box) {
                EXPECT_EQ(boxes.shown[0], missing_defaults);
            }
            EXPECT_EQ(boxes.shown[0].kind, BoxKind::error);
            // With no title to measure, the top frame keeps the height of 30 that it asks for, so
            // the frames stand where frames_of puts them for that value.
            EXPECT_EQ(shown_widgets(*form), frames_of(t, 30)) << "no title: the top frame as asked";
            for (const auto& frame : form->children())
                EXPECT_TRUE(dynamic_cast<const Container&>(*frame).children().empty()) << frame->text();
            EXPECT_EQ(app().front_page(), form) << "the empty form stays in front";
        }
    }
    EXPECT_FALSE(fs::exists(testing::path_of(defaults_file())) && !cases[2].file) << "reading never creates the file";
}

TEST_F(ExpertPages, FileButtonsWriteTheChosenPathIntoTheirOwnEntry) {
    write_defaults(DefaultsRecord{"t", "", "", "", "C:\\old.exe", "old", false});
    ExpertForm* form = open(Trigger::logon);
    ASSERT_NE(form, nullptr);
    Widget& program_button = find_after<Button>(*form, "プログラム :");
    Widget& args_button = find_after<Button>(*form, "引数 :");
    // Makes sure that the two lookups found the buttons meant here, as both are searched by the
    // caption of the entry before them.
    ASSERT_EQ(program_button.text(), "プログラムを開く");
    ASSERT_EQ(args_button.text(), "ファイルを開いて引数に設定");
    // Each click takes the next answer, and an empty one stands for a cancelled dialog. The paths
    // come with forward slashes, and the form has to write them with backslashes: C:/Tools/new.exe
    // becomes C:\Tools\new.exe.
    dialogs.choices = {"C:/Tools/new.exe", std::nullopt, "C:/data/a b.txt"};
    click(program_button);
    EXPECT_EQ(widgets(*form).exe_file_name_text->text(), "C:\\Tools\\new.exe");
    click(program_button);
    EXPECT_EQ(widgets(*form).exe_file_name_text->text(), "C:\\Tools\\new.exe") << "a cancel changes nothing";
    click(args_button);
    EXPECT_EQ(widgets(*form).args_text->text(), "C:\\data\\a b.txt");
    EXPECT_EQ(widgets(*form).exe_file_name_text->text(), "C:\\Tools\\new.exe");
    // The program button asks for programs and does so again after the cancel. The arguments
    // button takes any file.
    EXPECT_EQ(dialogs.asked,
              (std::vector<FileFilter>{FileFilter::programs, FileFilter::programs, FileFilter::any_file}));
}

// ---------------------------------------------------------------- the expiration controls

TEST_F(ExpertPages, ExpirationControlsFollowTheCheckButtonAndKeepTheirTexts) {
    write_defaults(DefaultsRecord{});
    for (Trigger trigger : {Trigger::daily, Trigger::logon}) {
        SCOPED_TRACE(name_of(trigger));
        chooser().host().show_page(chooser());
        ExpertForm* form = open(trigger);
        ASSERT_NE(form, nullptr);
        ASSERT_NE(widgets(*form).checkbutton_expiration, nullptr);
        Widget* controls[] = {widgets(*form).expiration_date_label,   widgets(*form).expiration_date_button,
                              widgets(*form).expiration_hour_spinbox, widgets(*form).expiration_hour_label,
                              widgets(*form).expiration_min_spinbox,  widgets(*form).expiration_min_label};
        const auto states = [&] {
            std::vector<bool> on;
            for (Widget* w : controls) on.push_back(w->enabled());
            // The arrows are windows of their own and could stay active beside a greyed field.
            // They follow the six controls in the list, which makes the eight states compared
            // below.
            on.push_back(IsWindowEnabled(widgets(*form).expiration_hour_spinbox->updown()) != FALSE);
            on.push_back(IsWindowEnabled(widgets(*form).expiration_min_spinbox->updown()) != FALSE);
            return on;
        };
        const std::vector<bool> all_off(8, false), all_on(8, true);

        EXPECT_FALSE(widgets(*form).checkbutton_expiration->checked());
        EXPECT_TRUE(widgets(*form).checkbutton_expiration->enabled());
        EXPECT_EQ(states(), all_off) << "greyed after the build, arrows included";

        toggle(*widgets(*form).checkbutton_expiration);
        EXPECT_TRUE(widgets(*form).checkbutton_expiration->checked());
        EXPECT_EQ(states(), all_on);
        // One text is changed through the arrows, from 9 to 10, and one by typing, so both ways of
        // editing are seen to survive the switching off and on.
        widgets(*form).expiration_hour_spinbox->step(1);
        widgets(*form).expiration_min_spinbox->set_text("45");
        EXPECT_EQ(widgets(*form).expiration_hour_spinbox->text(), "10");

        toggle(*widgets(*form).checkbutton_expiration);
        EXPECT_FALSE(widgets(*form).checkbutton_expiration->checked());
        EXPECT_EQ(states(), all_off);
        EXPECT_TRUE(widgets(*form).checkbutton_expiration->enabled());
        // Off, the texts stay and still go to the request.
        const ExpertTaskValues off = form->values();
        // Whether the expiration applies is told by this flag alone. The date and time are handed
        // over with it even when it is off, so whoever takes the values must look at the flag
        // first.
        EXPECT_EQ(off.expiration_on, false);
        EXPECT_EQ(off.end_date, "2032/04/05");
        EXPECT_EQ(off.end_hour, "10");
        EXPECT_EQ(off.end_minute, "45");

        toggle(*widgets(*form).checkbutton_expiration);
        EXPECT_EQ(states(), all_on);
        EXPECT_EQ(widgets(*form).expiration_date_label->text(), "2032/04/05");
        EXPECT_EQ(widgets(*form).expiration_hour_spinbox->text(), "10");
        EXPECT_EQ(widgets(*form).expiration_min_spinbox->text(), "45");
    }
}

// The date picker open on this thread, if any.
DatePicker* open_picker() {
    // Goes through the top-level windows of this thread, since the picker is not a child of the
    // form. The callback captures nothing and so can serve as a Windows callback; the result
    // travels through the LPARAM, and FALSE ends the search at the first match.
    DatePicker* found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM out) {
            // A picker that exists but is not open is passed over, so null means that none is open
            // and not that none was ever made.
            if (auto* picker = dynamic_cast<DatePicker*>(Widget::from(hwnd)); picker && picker->is_open()) {
                *reinterpret_cast<DatePicker**>(out) = picker;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(ExpertPages, ExpirationDateButtonOpensThePickerAtTheExpirationMonthBesideTheWindow) {
    write_defaults(DefaultsRecord{});
    struct Case {
        Trigger trigger;
        int offset_y;
    };
    for (const Case c : {Case{Trigger::daily, 349}, Case{Trigger::logon, 309}}) {
        SCOPED_TRACE(name_of(c.trigger));
        chooser().host().show_page(chooser());
        ExpertForm* form = open(c.trigger);
        ASSERT_NE(form, nullptr);
        toggle(*widgets(*form).checkbutton_expiration);
        for (int round = 0; round < 2; ++round) {
            click(*widgets(*form).expiration_date_button);
            pump_messages();
            DatePicker* picker = open_picker();
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->shown(), (YearMonth{2032, 4})) << "the month of the expiration moment, every time";
            RECT main{}, placed{};
            GetWindowRect(app().window(), &main);
            GetWindowRect(picker->window(), &placed);
            EXPECT_EQ(placed.left, main.left + 232 + 4);
            EXPECT_EQ(placed.top, main.top + c.offset_y);
            picker->next_month();
            picker->pick_day(round == 0 ? 7 : 30);
            pump_messages();
            EXPECT_EQ(open_picker(), nullptr);
        }
        EXPECT_EQ(widgets(*form).expiration_date_label->text(), "2032/05/30");
        EXPECT_EQ(form->values().end_date, "2032/05/30");
        EXPECT_EQ(widgets(*form).start_row.date_label->text(), "2031/04/05") << "the start date is another label";
    }
}

TEST_F(ExpertPages, DisabledLabelsAskToBeRepainted) {
    // A label drawn before it was switched off must not stay black.
    write_defaults(DefaultsRecord{});
    ExpertForm* form = open(Trigger::daily);
    ASSERT_NE(form, nullptr);
    app().show_window();  // only a window on screen collects areas to repaint
    pump_messages();
    toggle(*widgets(*form).checkbutton_expiration);
    for (Label* label : {widgets(*form).expiration_date_label, widgets(*form).expiration_hour_label,
                         widgets(*form).expiration_min_label}) {
        ValidateRect(label->ensure_window(), nullptr);
        label->set_enabled(false);
        RECT update{};
        EXPECT_TRUE(GetUpdateRect(label->ensure_window(), &update, FALSE)) << label->text();
        ValidateRect(label->ensure_window(), nullptr);
        label->set_enabled(true);
        EXPECT_TRUE(GetUpdateRect(label->ensure_window(), &update, FALSE)) << label->text();
    }
}

TEST_F(ExpertPages, OneTimeFormHasNoExpirationAndTheSwitchDoesNothingThere) {
    write_defaults(DefaultsRecord{});
    ExpertForm* form = open(Trigger::one_time);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(widgets(*form).checkbutton_expiration, nullptr);
    EXPECT_EQ(widgets(*form).expiration_date_label, nullptr);
    // The expiration row is missing in this form, so the call has nothing to switch and must
    // simply return.
    EXPECT_NO_FATAL_FAILURE(form->apply_expiration_check());
}

// ---------------------------------------------------------------- moments

TEST_F(ExpertPages, StartAndExpirationMomentsComeFromOneClockReading) {
    write_defaults(DefaultsRecord{});
    struct Case {
        const char* what;
        LocalDateTime built;
        const char *start_date, *start_hour, *start_minute;
        const char *end_date, *end_hour, *end_minute;
    };
    // In the first case a year leads to 28 February 2024, 23:59:30, and the minute then to 29
    // February, 0:00. With the minute first, the result would be 1 March 2024. A year after 29
    // February 2024 is 28 February 2025, as that day is missing there.
    const Case cases[] = {
        // The year is added first, then the minute.
        {"23:59:30 on 28 February before a leap year", moment(2023, 2, 28, 23, 59, 30), "2023/03/01", "0", "0",
         "2024/02/29", "0", "0"},
        {"29 February", moment(2024, 2, 29, 10, 15, 0), "2024/02/29", "10", "16", "2025/02/28", "10", "16"},
        {"23:59 on 31 December", moment(2030, 12, 31, 23, 59, 59, 999999), "2031/01/01", "0", "0", "2032/01/01", "0",
         "0"},
        {"no leading zeros", moment(2031, 3, 5, 9, 5, 10), "2031/03/05", "9", "6", "2032/03/05", "9", "6"},
    };
    for (const Case& c : cases) {
        for (Trigger trigger : {Trigger::daily, Trigger::one_time, Trigger::logon}) {
            SCOPED_TRACE(std::string(c.what) + ", " + name_of(trigger));
            clock.time = c.built;
            // The count starts again for each form. Two readings could fall on either side of a
            // full minute and give a start and an expiration that do not match, so exactly one is
            // allowed.
            clock.reads = 0;
            chooser().host().show_page(chooser());
            ExpertForm* form = open(trigger);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(clock.reads, 1);
            const ExpertTaskValues v = form->values();
            EXPECT_EQ(v.start_date, c.start_date);
            EXPECT_EQ(v.start_hour, c.start_hour);
            EXPECT_EQ(v.start_minute, c.start_minute);
            // The one-time form has no expiration row, so there are no end values to compare.
            if (trigger == Trigger::one_time) continue;
            EXPECT_EQ(v.end_date, c.end_date);
            EXPECT_EQ(v.end_hour, c.end_hour);
            EXPECT_EQ(v.end_minute, c.end_minute);
        }
    }
}

// ---------------------------------------------------------------- the set button's values

TEST_F(ExpertPages, SetButtonHandsOverWhatTheFormShows) {
    const DefaultsRecord record{"既定", "f.txt", "e.exe", "https://e/", "C:\\Tools\\sync.exe", "-q", false};
    write_defaults(record);
    // What every form hands over as built, and what the daily and logon
    // forms add with their expiration row.
    const auto as_built = [](TriggerType trigger_type) {
        ExpertTaskValues v;
        v.taskname = "既定";
        v.exe = "C:\\Tools\\sync.exe";
        v.args = "-q";
        v.trigger_type = trigger_type;
        v.start_date = "2031/04/05";
        v.start_hour = "9";
        v.start_minute = "7";
        return v;
    };
    const auto with_expiration = [](ExpertTaskValues v) {
        v.expiration_on = false;
        v.end_date = "2032/04/05";
        v.end_hour = "9";
        v.end_minute = "7";
        return v;
    };
    const auto daily_default = [&] {
        ExpertTaskValues v = with_expiration(as_built(TriggerType::daily));
        v.interval = "P1D";
        v.duration = "3650日間";
        return v;
    };
    struct Case {
        const char* what;
        Trigger trigger;
        std::function<void(ExpertForm&)> user;
        std::function<ExpertTaskValues()> expected;
    };
    const Case cases[] = {
        {"daily as built", Trigger::daily, [](ExpertForm&) {}, daily_default},
        {"daily with every choice made", Trigger::daily,
         [](ExpertForm& f) {
             widgets(f).name_text->set_text(" 名前 ");
             widgets(f).exe_file_name_text->set_text("\"C:\\x.exe\"");
             widgets(f).args_text->set_text("");
             widgets(f).start_row.interval->set_current(14);
             widgets(f).start_row.hour_spinbox->set_text("２３");
             widgets(f).combobox_duration->set_current(0);
             toggle(*widgets(f).checkbutton_expiration);
             widgets(f).expiration_min_spinbox->set_text("x");
             toggle(*widgets(f).checkbutton_administrator_privileges);
         },
         [&] {
             ExpertTaskValues v = daily_default();
             v.taskname = " 名前 ";
             v.exe = "\"C:\\x.exe\"";
             v.args = "";
             v.interval = "P15D";
             v.start_hour = "２３";
             v.duration = "無期限";
             v.expiration_on = true;
             v.end_minute = "x";
             v.administrator_privileges = true;
             return v;
         }},
        {"one-time", Trigger::one_time, [](ExpertForm&) {}, [&] { return as_built(TriggerType::one_time); }},
        {"logon after five minutes", Trigger::logon, [](ExpertForm& f) { widgets(f).start_row.delay->set_current(4); },
         [&] {
             ExpertTaskValues v = with_expiration(as_built(TriggerType::logon));
             v.delay_num = "5";
             return v;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chooser().host().show_page(chooser());
        ExpertForm* form = open(c.trigger);
        ASSERT_NE(form, nullptr);
        c.user(*form);
        EXPECT_EQ(form->values(), c.expected());
    }
}

TEST_F(ExpertPages, PrivilegesStartFromTheDefaultsAndChangeOnlyThisRequest) {
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        write_defaults(DefaultsRecord{"t", "", "", "", "C:\\Windows\\notepad.exe", "", stored});
        // The bytes are kept, not the parsed record, so that even rewriting the file with the same
        // content in another layout would be noticed.
        const std::string file_before = bytes_of(defaults_file());
        for (Trigger trigger : {Trigger::daily, Trigger::one_time, Trigger::logon}) {
            SCOPED_TRACE(name_of(trigger));
            chooser().host().show_page(chooser());
            ExpertForm* form = open(trigger);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(widgets(*form).checkbutton_administrator_privileges->checked(), stored);
            toggle(*widgets(*form).checkbutton_administrator_privileges);
            EXPECT_EQ(form->values().administrator_privileges, !stored);
            // The summary of this request follows the button.
            boxes.shown.clear();
            // Declines the question. The request ends there, so one box is shown, nothing is
            // registered and its text can be examined.
            boxes.answers = {false};
            click(*widgets(*form).set_button);
            ASSERT_EQ(boxes.shown.size(), 1u);
            // The summary mentions the privileges when they are wanted and has no such line
            // otherwise. After the toggle the wish is the opposite of what the record holds.
            EXPECT_EQ(boxes.shown[0].text.find("管理者権限: あり") != std::string::npos, !stored);
            EXPECT_EQ(bytes_of(defaults_file()), file_before) << "the defaults file is not touched";
        }
        // The next form starts again from the record.
        chooser().host().show_page(chooser());
        // The toggled forms are still in the page stack at this point, yet a new form must take
        // the stored value and not theirs.
        EXPECT_EQ(widgets(*open(Trigger::daily)).checkbutton_administrator_privileges->checked(), stored);
    }
}

TEST_F(ExpertPages, CancelDestroysTheFormAndTheChooserIsSeenAsItWas) {
    write_defaults(DefaultsRecord{});
    const std::vector<Shown> chooser_before = shown_widgets(chooser());
    for (Trigger trigger : {Trigger::daily, Trigger::one_time, Trigger::logon}) {
        SCOPED_TRACE(name_of(trigger));
        ExpertForm* form = open(trigger);
        ASSERT_NE(form, nullptr);
        click(*widgets(*form).cancel_button);
        pump_messages();
        EXPECT_EQ(app().front_page(), &chooser());
        const auto& stack = app().page_stack();
        EXPECT_EQ(std::find(stack.begin(), stack.end(), form), stack.end());
        EXPECT_TRUE(GetWindowLongW(chooser().window(), GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(shown_widgets(chooser()), chooser_before);
    }
    EXPECT_TRUE(scheduler.calls.empty());
}

// A surrogate without its partner in any text field: the warning names the
// field and no request is made.
TEST_F(ExpertPages, UnpairedSurrogatesAreRefusedNamingTheField) {
    write_defaults(DefaultsRecord{"Name", "", "", "", "C:\\windows\\notepad.exe", "", false});
    const struct {
        Entry* FormWidgets::*field;
        const char* name;
    } fields[] = {{&FormWidgets::name_text, "タスクの名前"},
                  {&FormWidgets::exe_file_name_text, "プログラム"},
                  {&FormWidgets::args_text, "引数"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        ExpertForm* form = open(Trigger::one_time);
        ASSERT_NE(form, nullptr);
        SetWindowTextW((widgets(*form).*f.field)->ensure_window(), L"a\xD800");
        boxes.shown.clear();
        scheduler.calls.clear();
        click(*widgets(*form).set_button);
        pump_messages();
        EXPECT_EQ(boxes.shown,
                  (std::vector<Box>{{BoxKind::warning, "警告",
                                     std::string("「") + f.name +
                                         "」に使用できない文字が含まれています。\n入力し直してください。"}}));
        EXPECT_TRUE(scheduler.calls.empty());
        click(*widgets(*form).cancel_button);
        pump_messages();
    }
}

// Two clicks of the set button that arrive together: one request, and the
// form goes once it has returned (see the easy forms).
TEST_F(ExpertPages, TwoQueuedClicksMakeOneRequest) {
    write_defaults(DefaultsRecord{"Twice", "", "", "", "C:\\windows\\notepad.exe", "", false});
    testing::ModalBoxes modal;
    services_.messages = &modal;
    for (Trigger trigger : {Trigger::daily, Trigger::one_time}) {
        SCOPED_TRACE(name_of(trigger));
        scheduler.calls.clear();
        scheduler.tasks.clear();
        modal.shown.clear();
        ExpertForm* form = open(trigger);
        ASSERT_NE(form, nullptr);
        modal.answers = {true, true, true};
        const HWND set = widgets(*form).set_button->ensure_window();
        PostMessageW(set, BM_CLICK, 0, 0);
        PostMessageW(set, BM_CLICK, 0, 0);
        pump_messages();
        EXPECT_EQ(scheduler.calls, (std::vector<std::string>{"exists Twice", "register Twice"}));
        ASSERT_FALSE(modal.shown.empty());
        EXPECT_EQ(modal.shown.back().text, "設定しました。");
        EXPECT_EQ(app().front_page(), &chooser());
    }
    services_.messages = &boxes;
}

// ---------------------------------------------------------------- whole requests

// From the chooser through the real form and request to the stand-in
// scheduler: what the user is asked, what the service was told and what it
// stores.
class ExpertRoads : public ExpertPages {
protected:
    // The base constructor has built the application with the scripted scheduler already, so
    // exchanging the pointer is enough. The task folder is emptied because a task left by an
    // earlier run would be counted with the new ones.
    ExpertRoads() {
        CreateDirectoryW(standin_files::tasks_folder().c_str(), nullptr);
        standin_files::clear_folder(standin_files::tasks_folder());
        services_.scheduler = &com_scheduler;
    }
    ~ExpertRoads() override { standin_files::clear_folder(standin_files::tasks_folder()); }
    ComScheduler com_scheduler;
};

TEST_F(ExpertRoads, EachTriggerFromTheChooserToTheStoredTask) {
    using Elements = std::vector<std::pair<std::string, std::optional<std::string>>>;
    const std::string notepad = "C:\\windows\\notepad.exe";
    const std::string notes = "C:\\windows\\win.ini";
    struct Case {
        const char* what;
        Trigger trigger;
        std::function<void(ExpertForm&)> user;
        std::string summary;
        std::vector<std::string> calls;  // in this order among the journal's lines
        std::vector<std::string> not_called;
        Elements stored;
    };
    const Case cases[] = {
        {"daily every 3 days, 365 days, expiration, privileges",
         Trigger::daily,
         [&](ExpertForm& f) {
             widgets(f).name_text->set_text("Daily expert");
             widgets(f).args_text->set_text(notes);
             widgets(f).start_row.interval->set_current(2);
             widgets(f).combobox_duration->set_current(7);
             toggle(*widgets(f).checkbutton_expiration);
             widgets(f).expiration_hour_spinbox->set_text("18");
             toggle(*widgets(f).checkbutton_administrator_privileges);
         },
         "タスク名: Daily expert\n開始日時: 2031/04/05 09:07\n3日毎\n繰り返しの継続期間: 365日間\nプログラム: " +
             notepad + "\n引数: " + notes + "\n有効期限: 2032/04/05 18:07\n管理者権限: あり",
         {"ITriggerCollection::Create type=2", "IDailyTrigger::put_DaysInterval 3",
          "IRepetitionPattern::put_Interval 'P3D'", "IDailyTrigger::put_StartBoundary '2031-04-05T09:07:00'",
          "IDailyTrigger::put_EndBoundary '2032-04-05T18:07:00'", "IExecAction::put_Path '" + notepad + "'",
          "IExecAction::put_Arguments '\"" + notes + "\"'", "IRepetitionPattern::put_Duration 'P365D'",
          "IPrincipal::put_RunLevel 1",
          "ITaskFolder::RegisterTaskDefinition name='Daily expert' flags=6 user='' password='' logon=3 sddl=empty"},
         {},
         {{"Triggers/CalendarTrigger/ScheduleByDay/DaysInterval", "3"},
          {"Triggers/CalendarTrigger/EndBoundary", "2032-04-05T18:07:00"},
          {"Triggers/CalendarTrigger/Repetition/Duration", "P365D"},
          {"Actions/Exec/Arguments", "\"" + notes + "\""},
          {"Principals/Principal/RunLevel", "HighestAvailable"}}},
        {"daily without end, no expiration, no privileges",
         Trigger::daily,
         [](ExpertForm& f) {
             widgets(f).name_text->set_text("Daily plain");
             widgets(f).args_text->set_text("");
             widgets(f).combobox_duration->set_current(0);
         },
         "タスク名: Daily plain\n開始日時: 2031/04/05 09:07\n1日毎\n繰り返しの継続期間: 無期限\nプログラム: " +
             notepad + "\n引数: ",
         {"IDailyTrigger::put_DaysInterval 1", "IRepetitionPattern::put_Interval 'P1D'",
          "IExecAction::put_Arguments ''",
          "ITaskFolder::RegisterTaskDefinition name='Daily plain' flags=6 user='' password='' logon=0 sddl=empty"},
         {"IDailyTrigger::put_EndBoundary", "IRepetitionPattern::put_Duration", "IPrincipal::put_RunLevel"},
         {{"Triggers/CalendarTrigger/EndBoundary", std::nullopt},
          {"Triggers/CalendarTrigger/Repetition/Duration", std::nullopt},
          {"Principals/Principal/RunLevel", std::nullopt}}},
        {"one-time with privileges",
         Trigger::one_time,
         [](ExpertForm& f) {
             widgets(f).name_text->set_text("Once expert");
             toggle(*widgets(f).checkbutton_administrator_privileges);
         },
         "タスク名: Once expert\n開始日時: 2031/04/05 09:07\n1回限り\nプログラム: " + notepad +
             "\n引数: /a b\n管理者権限: あり",
         {"ITriggerCollection::Create type=1", "ITimeTrigger::put_StartBoundary '2031-04-05T09:07:00'",
          "IExecAction::put_Arguments '/a b'", "IPrincipal::put_LogonType 3",
          "ITaskFolder::RegisterTaskDefinition name='Once expert' flags=6 user='' password='' logon=3 sddl=empty"},
         {"ITimeTrigger::put_EndBoundary", "IRepetitionPattern::put_Duration"},
         {{"Triggers/TimeTrigger/StartBoundary", "2031-04-05T09:07:00"},
          {"Triggers/TimeTrigger/EndBoundary", std::nullopt},
          {"Principals/Principal/LogonType", "InteractiveToken"}}},
        {"one-time, no privileges",
         Trigger::one_time,
         [](ExpertForm& f) { widgets(f).name_text->set_text("Once plain"); },
         "タスク名: Once plain\n開始日時: 2031/04/05 09:07\n1回限り\nプログラム: " + notepad + "\n引数: /a b",
         {"ITriggerCollection::Create type=1",
          "ITaskFolder::RegisterTaskDefinition name='Once plain' flags=6 user='' password='' logon=0 sddl=empty"},
         {"IPrincipal::put_RunLevel"},
         {{"Principals/Principal/RunLevel", std::nullopt}}},
        {"logon after 30 minutes with expiration",
         Trigger::logon,
         [](ExpertForm& f) {
             widgets(f).name_text->set_text("Logon expert");
             widgets(f).start_row.delay->set_current(29);
             toggle(*widgets(f).checkbutton_expiration);
         },
         "タスク名: Logon expert\n開始日時: 2031/04/05 09:07\nユーザーのログオン時: 30分後\nプログラム: " + notepad +
             "\n引数: /a b\n有効期限: 2032/04/05 09:07",
         {"ITriggerCollection::Create type=9", "ILogonTrigger::put_Delay 'PT30M'",
          "ILogonTrigger::put_EndBoundary '2032-04-05T09:07:00'",
          "ITaskFolder::RegisterTaskDefinition name='Logon expert' flags=6 user='' password='' logon=0 sddl=empty"},
         {"IRepetitionPattern::put_Duration", "IPrincipal::put_RunLevel"},
         {{"Triggers/LogonTrigger/Delay", "PT30M"},
          {"Triggers/LogonTrigger/EndBoundary", "2032-04-05T09:07:00"},
          {"Triggers/LogonTrigger/Repetition/Duration", std::nullopt}}},
        {"logon, no expiration, privileges",
         Trigger::logon,
         [](ExpertForm& f) {
             widgets(f).name_text->set_text("Logon admin");
             toggle(*widgets(f).checkbutton_administrator_privileges);
         },
         "タスク名: Logon admin\n開始日時: 2031/04/05 09:07\nユーザーのログオン時: 1分後\nプログラム: " + notepad +
             "\n引数: /a b\n管理者権限: あり",
         {"ILogonTrigger::put_Delay 'PT1M'", "IPrincipal::put_RunLevel 1",
          "ITaskFolder::RegisterTaskDefinition name='Logon admin' flags=6 user='' password='' logon=3 sddl=empty"},
         {"ILogonTrigger::put_EndBoundary"},
         {{"Triggers/LogonTrigger/EndBoundary", std::nullopt}, {"Principals/Principal/RunLevel", "HighestAvailable"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_defaults(DefaultsRecord{"既定", "", "", "", notepad, "/a b", false});
        standin_files::clear_folder(standin_files::tasks_folder());
        standin_files::start_journal();
        boxes.shown.clear();
        chooser().host().show_page(chooser());
        const std::vector<Shown> chooser_before = shown_widgets(chooser());
        ExpertForm* form = open(c.trigger);
        ASSERT_NE(form, nullptr);
        c.user(*form);
        const std::string name = widgets(*form).name_text->text();

        boxes.answers = {true};
        click(*widgets(*form).set_button);
        pump_messages();
        EXPECT_EQ(boxes.shown, (std::vector<Box>{confirmation(c.summary), done}));

        // The form is gone and the chooser is seen as it was left.
        EXPECT_EQ(app().front_page(), &chooser());
        const auto& stack = app().page_stack();
        EXPECT_EQ(std::find(stack.begin(), stack.end(), form), stack.end());
        EXPECT_EQ(shown_widgets(chooser()), chooser_before);

        // The existence query came first, the registration last.
        const std::vector<std::string> journal = standin_files::journal();
        ASSERT_FALSE(journal.empty());
        EXPECT_NE(std::find(journal.begin(), journal.end(), "ITaskFolder::GetTasks flags=0"), journal.end());
        EXPECT_EQ(journal.back(), c.calls.back());
        auto at = journal.begin();
        for (const std::string& call : c.calls) {
            auto found = std::find(at, journal.end(), call);
            EXPECT_NE(found, journal.end()) << "missing or out of order: " << call;
            if (found != journal.end()) at = found + 1;
        }
        for (const std::string& call : c.not_called)
            for (const std::string& line : journal) EXPECT_NE(line.rfind(call, 0), 0u) << line;

        ASSERT_EQ(standin_files::task_files(), std::vector<std::wstring>{widen(name)});
        const std::string xml = standin_files::stored_xml(widen(name));
        EXPECT_EQ(standin_files::element(xml, "Actions/Exec/Command"), notepad);
        EXPECT_EQ(standin_files::element(xml, "RegistrationInfo/Author"), "Quillmere");
        for (const auto& [path, value] : c.stored)
            EXPECT_EQ(standin_files::element(xml, path), value) << path << "\n" << xml;
    }
}

}  // namespace
}  // namespace qm

// The pages by keyboard alone, with the keys posted to the window that has
// the focus, as the keyboard delivers them through the message loop: a whole
// request from the chooser to the task the stand-in scheduler stores, Enter
// and Esc on the forms and the settings page, the date picker's keys, and
// where the focus goes when a picker or a box closes.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application_win.h"
#include "app/system_services_win.h"
#include "base/text_win.h"
#include "core/defaults_support.h"
#include "core/fakes.h"
#include "defaults/defaults_file.h"
#include "pages/created_tasks_page_win.h"
#include "pages/settings_page_win.h"
#include "pages/easy_chooser_win.h"
#include "pages/expert_chooser_win.h"
#include "pages/easy_forms_win.h"
#include "pages/expert_forms_win.h"
#include "scheduling/com_scheduler_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/message_box_win.h"
#include "widgets/date_picker_win.h"
#include "win/widget_table.h"
#include "win/main_window_support.h"
#include "win/seeded_tasks.h"
#include "win/standin_files.h"
#include "winhelpers/associations_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;
// A key pressed and released in the window that has the focus.
void press(WPARAM vk) {
    const HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, vk, 1);
    PostMessageW(focus, WM_KEYUP, vk, 0xC0000001);
    pump_messages();
}

// Text typed into the window that has the focus.
void type(const std::string& text) {
    for (wchar_t c : widen(text)) PostMessageW(GetFocus(), WM_CHAR, c, 1);
    pump_messages();
}

// Tab until the focus is on `target`; false when a round passes without it.
bool tab_to(HWND target) {
    for (int i = 0; i < 40 && GetFocus() != target; ++i) press(VK_TAB);
    return GetFocus() == target;
}

std::pair<DWORD, DWORD> selection_of(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

DatePicker* open_picker() {
    HWND hwnd = FindWindowW(nullptr, L"日付選択");
    return hwnd && IsWindowVisible(hwnd) ? dynamic_cast<DatePicker*>(Widget::from(hwnd)) : nullptr;
}

// The widget of a container (or of one inside it) whose text is `text`.
Widget* find_text(const Container& container, const std::string& text) {
    for (const auto& child : container.children()) {
        if (child->text() == text) return child.get();
        if (const auto* inner = dynamic_cast<const Container*>(child.get()))
            if (Widget* found = find_text(*inner, text)) return found;
    }
    return nullptr;
}

// The field right after the label of this text.
Widget* field_after(const Container& container, const std::string& caption) {
    const auto& children = container.children();
    for (size_t i = 0; i + 1 < children.size(); ++i)
        if (dynamic_cast<const Label*>(children[i].get()) && children[i]->text() == caption)
            return children[i + 1].get();
    for (const auto& child : children)
        if (const auto* inner = dynamic_cast<const Container*>(child.get()))
            if (Widget* found = field_after(*inner, caption)) return found;
    return nullptr;
}

const DefaultsRecord kDefaults{"既定の名前", "", "C:\\Windows\\regedit.exe", "", "C:\\Windows\\notepad.exe", "", false};

// The main window, shown and in front, with its pages reading from a
// scratch folder; scripted boxes, the stand-in scheduler and the shell's
// associations.
class Keyboard : public ::testing::Test {
protected:
    Keyboard() {
        CreateDirectoryW(standin_files::tasks_folder().c_str(), nullptr);
        standin_files::clear_folder(standin_files::tasks_folder());
    }
    ~Keyboard() override {
        if (DatePicker* picker = open_picker()) picker->close();
        standin_files::clear_folder(standin_files::tasks_folder());
    }

    EasyChooser& easy() { return window.easy(); }
    ExpertChooser& expert() { return window.expert(); }
    RadioButton& radio(int kind) { return dynamic_cast<RadioButton&>(*find_text(easy(), kind_name(static_cast<EasyKind>(kind)))); }
    Page& front() { return *window.app->front_page(); }

    ComScheduler scheduler;
    ShellAssociations associations;
    WinFileSystem files;
    testing::MainWindowWithPages window{kDefaults, [this](Services& s) {
                                            s.scheduler = &scheduler;
                                            s.associations = &associations;
                                            s.files = &files;
                                        }};
    fakes::FakeServices& fakes = window.fakes;
    std::unique_ptr<Application>& app = window.app;
    testing::ScratchFolder& folder = window.folder;
};

// A kind chosen with the arrows, the form opened, filled and a date picked
// with the arrows and Space, Enter, the summary answered: the task is stored.
TEST_F(Keyboard, EasyRequestFromTheChooserToTheStoredTaskByKeysAlone) {
    ASSERT_TRUE(tab_to(radio(1).ensure_window()));
    press(VK_RIGHT);
    ASSERT_TRUE(radio(2).checked()) << "アプリを開く";
    ASSERT_TRUE(tab_to(find_by_text<Button>(easy(), "1回限り").ensure_window()));
    press(VK_RETURN);
    auto* form = dynamic_cast<OneTimeEasyForm*>(&front());
    ASSERT_NE(form, nullptr) << "Enter on 1回限り opens the one-time form";

    // The name entry has the focus with its text selected: typing replaces it.
    Widget& name = *field_after(*form, "タスクの名前 :");
    ASSERT_EQ(GetFocus(), name.ensure_window());
    EXPECT_EQ(selection_of(name.ensure_window()), (std::pair<DWORD, DWORD>(0, 5)));
    type("Keys road");
    EXPECT_EQ(name.text(), "Keys road");

    // The picker opens on the first day; two days on and a week down is the 10th.
    auto& date_button = dynamic_cast<Button&>(*find_text(*form, "日付選択"));
    Widget& date_label = *field_after(*form, "開始日時 :");
    ASSERT_TRUE(tab_to(date_button.ensure_window()));
    press(VK_SPACE);
    DatePicker* picker = open_picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->focused_day(), 1);
    press(VK_RIGHT);
    press(VK_RIGHT);
    press(VK_DOWN);
    EXPECT_EQ(picker->focused_day(), 10);
    press(VK_SPACE);
    EXPECT_EQ(open_picker(), nullptr) << "a pick closes the picker";
    EXPECT_EQ(date_label.text(), "2031/04/10");
    EXPECT_EQ(GetFocus(), date_button.ensure_window()) << "the focus is back on the button that opened the picker";

    // Tab into the application entry selects the default: typing replaces it.
    Widget& application = *field_after(*form, "アプリ :");
    ASSERT_TRUE(tab_to(application.ensure_window()));
    EXPECT_EQ(selection_of(application.ensure_window()),
              (std::pair<DWORD, DWORD>(0, static_cast<DWORD>(widen(kDefaults.easy_exe).size()))));
    type("C:\\Windows\\notepad.exe");

    fakes.boxes.answers = {true};
    press(VK_RETURN);
    EXPECT_EQ(fakes.boxes.shown, (std::vector<Box>{{BoxKind::question, "設定内容の確認",
                                                    "タスク名: Keys road\n開始日時: 2031/04/10 09:07\n1回限り\nアプリ: "
                                                    "C:\\Windows\\notepad.exe\nで設定しますか？"},
                                                   {BoxKind::information, "", "設定しました。"}}));
    ASSERT_EQ(standin_files::task_files(), std::vector<std::wstring>{L"Keys road"});
    const std::string xml = standin_files::stored_xml(L"Keys road");
    EXPECT_EQ(standin_files::element(xml, "Triggers/TimeTrigger/StartBoundary"), "2031-04-10T09:07:00");
    EXPECT_EQ(standin_files::element(xml, "Actions/Exec/Command"), "C:\\Windows\\notepad.exe");
    pump_messages();
    EXPECT_EQ(&front(), &easy()) << "the form is gone";
}

// Enter sets the task of each expert form wherever the focus is on it, and
// on a focused push button presses that button instead.
TEST_F(Keyboard, EnterSetsTheTaskOfEveryExpertFormAndPressesAFocusedButton) {
    struct Case {
        void (ExpertChooser::*open)();
        const char* name;
    };
    const Case cases[] = {{&ExpertChooser::open_daily_form, "Enter daily"},
                          {&ExpertChooser::open_one_time_form, "Enter one-time"},
                          {&ExpertChooser::open_logon_form, "Enter logon"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expert().host().show_page(expert());
        (expert().*c.open)();
        pump_messages();
        auto* form = dynamic_cast<ExpertForm*>(&front());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(GetFocus(), find_after<Entry>(*form, "タスクの名前 :").ensure_window());
        type(c.name);
        ASSERT_TRUE(tab_to(find_after<Entry>(*form, "引数 :").ensure_window()));  // the focus anywhere on the form
        fakes.boxes.shown.clear();
        fakes.boxes.answers = {true};
        press(VK_RETURN);
        ASSERT_EQ(fakes.boxes.shown.size(), 2u);
        EXPECT_EQ(fakes.boxes.shown[1].text, "設定しました。");
        pump_messages();
    }
    EXPECT_EQ(standin_files::task_files().size(), 3u);

    expert().host().show_page(expert());
    expert().open_one_time_form();
    pump_messages();
    auto* form = dynamic_cast<ExpertForm*>(&front());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(tab_to(find_text(*form, "キャンセル")->ensure_window()));
    fakes.boxes.shown.clear();
    press(VK_RETURN);
    pump_messages();
    EXPECT_EQ(&front(), &expert()) << "Enter on キャンセル cancels";
    EXPECT_TRUE(fakes.boxes.shown.empty()) << "no request";
}

// Enter and Esc on an open drop-down list are the list's: it closes, and
// neither the set button nor キャンセル is pressed. Esc on the form then
// presses キャンセル, also from a field.
TEST_F(Keyboard, AnOpenListKeepsEnterAndEscThenEscLeavesTheForm) {
    const struct {
        const char* name;
        WPARAM key;
    } cases[] = {{"Esc", VK_ESCAPE}, {"Enter", VK_RETURN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.boxes.shown.clear();
        easy().host().show_page(easy());
        easy().open_daily_form(EasyKind::open_file);
        pump_messages();
        Page* form = &front();
        ASSERT_NE(form, &easy());
        auto& interval = dynamic_cast<ComboBox&>(*field_after(*form, "設定内容:"));
        interval.focus();
        SendMessageW(interval.ensure_window(), CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(SendMessageW(interval.ensure_window(), CB_GETDROPPEDSTATE, 0, 0));
        press(c.key);
        EXPECT_FALSE(SendMessageW(interval.ensure_window(), CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(&front(), form) << "the list closed, the form stays";
        EXPECT_TRUE(fakes.boxes.shown.empty()) << "no request";
        press(VK_ESCAPE);
        pump_messages();
        EXPECT_EQ(&front(), &easy());
        EXPECT_TRUE(IsChild(easy().window(), GetFocus())) << "the keys go on on the chooser";
        EXPECT_TRUE(fakes.boxes.shown.empty());
        EXPECT_TRUE(standin_files::task_files().empty());
    }
}

// Enter on a row of the created-tasks list is the list's own key: it shows
// the task's details and presses no button of the page (the focused one
// before the list, 今すぐ実行, the first); Esc there changes nothing.
TEST_F(Keyboard, TheCreatedTasksListKeepsEnterAndEsc) {
    seeded::plant("キーのタスク", seeded::Seed{.triggers = seeded::time_trigger(seeded::day_at(2, 9, 0))});
    app->created_tasks_page->host().show_page(*app->created_tasks_page);
    pump_messages();
    Page& page = front();
    ListView* list = nullptr;
    for (const auto& child : page.children())
        if (auto* found = dynamic_cast<ListView*>(child.get())) list = found;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(tab_to(list->ensure_window()));
    press(VK_HOME);
    ASSERT_EQ(list->selected(), 0);
    const std::vector<std::string> journal_before = standin_files::journal();
    fakes.boxes.shown.clear();
    press(VK_RETURN);
    ASSERT_EQ(fakes.boxes.shown.size(), 1u);
    EXPECT_EQ(fakes.boxes.shown[0].title, "タスクの内容");
    EXPECT_NE(fakes.boxes.shown[0].text.find("名前: キーのタスク"), std::string::npos) << fakes.boxes.shown[0].text;
    press(VK_ESCAPE);
    EXPECT_EQ(fakes.boxes.shown.size(), 1u);
    EXPECT_EQ(&front(), &page);
    EXPECT_EQ(GetFocus(), list->ensure_window());
    const std::vector<std::string> journal = standin_files::journal();
    for (size_t i = journal_before.size(); i < journal.size(); ++i)
        EXPECT_EQ(journal[i].find("::Run"), std::string::npos) << journal[i];
    EXPECT_EQ(standin_files::task_files(), std::vector<std::wstring>{L"キーのタスク"});
}

// 変更 by keys alone: the list's row chosen with Home, the button reached with
// Tab and pressed with Enter, the start's minute stepped with the arrow, Enter
// sets the task and answers the summary: the task is replaced in place.
TEST_F(Keyboard, ChangingATaskByKeysAlone) {
    Services s = fakes.services();
    s.scheduler = &scheduler;
    s.associations = &associations;
    s.files = &files;
    fakes.boxes.answers = {true};
    EasyTaskRequest(s, {}).set_task(EasyTaskValues{.kind = EasyKind::open_application,
                                                   .taskname = "キーで変更",
                                                   .exe = "C:\\Windows\\notepad.exe",
                                                   .trigger_type = TriggerType::daily,
                                                   .interval = "P3D",
                                                   .start_date = "2031/04/05",
                                                   .start_hour = "9",
                                                   .start_minute = "7"});
    ASSERT_EQ(fakes.boxes.shown.back().text, "設定しました。");
    fakes.boxes.shown.clear();
    app->created_tasks_page->host().show_page(*app->created_tasks_page);
    pump_messages();
    Page& page = front();
    ListView* list = nullptr;
    for (const auto& child : page.children())
        if (auto* found = dynamic_cast<ListView*>(child.get())) list = found;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(tab_to(list->ensure_window()));
    press(VK_HOME);
    ASSERT_EQ(list->selected(), 0);
    ASSERT_TRUE(tab_to(find_text(page, "変更")->ensure_window()));
    press(VK_RETURN);
    Page& form = front();
    ASSERT_NE(&form, &page) << "Enter on 変更 opens the task's form";
    Widget* minute = nullptr;
    int spins = 0;
    std::function<void(const Container&)> walk = [&](const Container& c) {
        for (const auto& child : c.children()) {
            if (const auto* inner = dynamic_cast<const Container*>(child.get())) walk(*inner);
            if (dynamic_cast<SpinBox*>(child.get()) && ++spins == 2) minute = child.get();
        }
    };
    walk(form);
    ASSERT_NE(minute, nullptr);
    ASSERT_TRUE(tab_to(minute->ensure_window()));
    press(VK_UP);
    EXPECT_EQ(minute->text(), "8");
    fakes.boxes.answers = {true};
    press(VK_RETURN);
    ASSERT_FALSE(fakes.boxes.shown.empty());
    EXPECT_EQ(fakes.boxes.shown.front().title, "設定内容の確認");
    EXPECT_EQ(fakes.boxes.shown.back().text, "設定しました。");
    EXPECT_EQ(&front(), &page);
    EXPECT_EQ(standin_files::task_files(), std::vector<std::wstring>{L"キーで変更"});
    EXPECT_NE(standin_files::stored_xml(L"キーで変更").find("2031-04-05T09:08:00"), std::string::npos);
}

// Esc closes the picker as its close button does: the label keeps its date
// and the focus is back on the date button.
TEST_F(Keyboard, EscClosesThePickerAndLeavesTheDate) {
    easy().open_one_time_form(EasyKind::shut_down);
    pump_messages();
    Page& form = front();
    auto& date_button = dynamic_cast<Button&>(*find_text(form, "日付選択"));
    Widget& date_label = *field_after(form, "開始日時 :");
    ASSERT_TRUE(tab_to(date_button.ensure_window()));
    press(VK_RETURN);
    DatePicker* picker = open_picker();
    ASSERT_NE(picker, nullptr);
    // The arrows stay within the month shown.
    press(VK_LEFT);
    press(VK_UP);
    EXPECT_EQ(picker->focused_day(), 1);
    press(VK_DOWN);
    press(VK_ESCAPE);
    EXPECT_EQ(open_picker(), nullptr);
    EXPECT_EQ(date_label.text(), "2031/04/05");
    EXPECT_EQ(GetFocus(), date_button.ensure_window());
    EXPECT_EQ(&front(), &form) << "Esc in the picker does not cancel the form";
}

// Enter on the settings page saves, wherever the focus is on it.
TEST_F(Keyboard, EnterSavesTheSettings) {
    app->settings_page->host().show_page(*app->settings_page);
    pump_messages();
    Widget& taskname = *field_after(front(), "●　既定のタスク名 :");
    ASSERT_EQ(GetFocus(), taskname.ensure_window());
    type("新しい名前");
    fakes.boxes.answers = {true};
    press(VK_RETURN);
    ASSERT_EQ(fakes.boxes.shown.size(), 2u);
    EXPECT_EQ(fakes.boxes.shown[0].title, "設定内容の確認");
    EXPECT_EQ(fakes.boxes.shown[1].text, "設定しました。");
    EXPECT_EQ(read_defaults_json(folder.file(defaults_file_name))["taskname"], "新しい名前");
}

// After a warning or an error about one field, the focus goes from the set
// button to that field with its whole text selected, on the forms and the
// settings page.
TEST_F(Keyboard, AfterAWarningTheFocusGoesToTheFieldAtFault) {
    struct Case {
        const char* name;
        std::function<Page&()> open;
        std::function<Widget&(Page&)> field;  // the field at fault
        std::function<void(Widget&)> fill;
        std::vector<bool> answers;
        const char* set_text;
    };
    const auto set = [](const std::string& text) { return [text](Widget& w) { w.set_text(text); }; };
    const auto after = [](const char* caption) {
        return [caption](Page& page) -> Widget& { return *field_after(page, caption); };
    };
    const auto spin = [](int index) {
        return [index](Page& page) -> Widget& { return find_after<SpinBox>(page, "開始日時 :", index); };
    };
    const auto easy_form = [this](int kind) {
        return [this, kind]() -> Page& {
            easy().host().show_page(easy());
            easy().open_one_time_form(static_cast<EasyKind>(kind));
            pump_messages();
            return front();
        };
    };
    const auto expert_form = [this](void (ExpertChooser::*open)()) {
        return [this, open]() -> Page& {
            expert().host().show_page(expert());
            (expert().*open)();
            pump_messages();
            return front();
        };
    };
    const auto settings = [this]() -> Page& {
        app->settings_page->host().show_page(*app->settings_page);
        pump_messages();
        return front();
    };
    const Case cases[] = {
        {"easy: a character that cannot be handed on in the name",
         easy_form(2),
         after("タスクの名前 :"),
         [](Widget& w) { SetWindowTextW(w.ensure_window(), L"ab\xD800"); },
         {},
         "タスクを設定する"},
        {"easy: an hour of 99", easy_form(2), spin(0), set("99"), {}, "タスクを設定する"},
        {"easy: a minute of 60 after a valid hour", easy_form(4), spin(1), set("60"), {}, "タスクを設定する"},
        {"easy: a missing file",
         easy_form(1),
         after("ファイル :"),
         set("C:\\nowhere\\gone.txt"),
         {},
         "タスクを設定する"},
        {"easy: no URL", easy_form(3), after("URL :"), set("example.com"), {}, "タスクを設定する"},
        {"easy: a missing application not set",
         easy_form(2),
         after("アプリ :"),
         set("C:\\nowhere\\gone.exe"),
         {false},
         "タスクを設定する"},
        {"expert: a missing program not set",
         expert_form(&ExpertChooser::open_one_time_form),
         after("プログラム :"),
         set("C:\\nowhere\\gone.exe"),
         {false},
         "タスクを設定する"},
        {"expert: an empty name",
         expert_form(&ExpertChooser::open_logon_form),
         after("タスクの名前 :"),
         set(""),
         {},
         "タスクを設定する"},
        {"settings: a missing file",
         settings,
         after("●　かんたんモードの既定のファイル :"),
         set("C:\\nowhere\\gone.txt"),
         {},
         "設定する"},
        {"settings: no URL", settings, after("●　かんたんモードの既定のURL :"), set("example.com"), {}, "設定する"},
        {"settings: a missing program not set",
         settings,
         after("●　エキスパートモードの既定のプログラム :"),
         set("C:\\nowhere\\gone.exe"),
         {false},
         "設定する"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page& page = c.open();
        Widget* field = &c.field(page);
        c.fill(*field);
        ASSERT_TRUE(tab_to(find_by_text<Button>(page, c.set_text).ensure_window()));
        // Tab selected what it passed: the caret at the end, as a click leaves it.
        SendMessageW(field->ensure_window(), EM_SETSEL, -1, -1);
        fakes.boxes.shown.clear();
        fakes.boxes.answers.assign(c.answers.begin(), c.answers.end());
        press(VK_RETURN);
        ASSERT_EQ(fakes.boxes.shown.size(), 1u);
        EXPECT_TRUE(fakes.boxes.answers.empty());
        EXPECT_EQ(GetFocus(), field->ensure_window());
        const int length = GetWindowTextLengthW(field->ensure_window());
        EXPECT_EQ(selection_of(field->ensure_window()), (std::pair<DWORD, DWORD>(0, static_cast<DWORD>(length))));
        EXPECT_EQ(&front(), &page) << "the page stays";
        EXPECT_TRUE(standin_files::task_files().empty());
    }
}

// ---- real boxes ----

// Answers the first box that opens by Enter, as the keyboard gives it to the
// box's focus; records the box's default button.
struct EnterOnBox {
    static inline int default_id = 0;
    static inline bool answered = false;
    static inline int ticks = 0;
    static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD) {
        HWND box = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND hwnd, LPARAM out) {
                wchar_t cls[16] = {};
                GetClassNameW(hwnd, cls, 16);
                if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(hwnd)) return TRUE;
                *reinterpret_cast<HWND*>(out) = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&box));
        if (!box) {
            if (++ticks > 200) KillTimer(nullptr, timer);
            return;
        }
        KillTimer(nullptr, timer);
        answered = true;
        // The default button: the one drawn as default.
        EnumChildWindows(
            box,
            [](HWND child, LPARAM) {
                if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    default_id = GetDlgCtrlID(child);
                return TRUE;
            },
            0);
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(GetFocus(), WM_KEYUP, VK_RETURN, 0xC0000001);
    }
    static void arm() {
        default_id = 0;
        answered = false;
        ticks = 0;
        SetTimer(nullptr, 0, 20, tick);
    }
};

// Enter answers the summary question yes, and the overwrite question no:
// replacing a task destroys it.
TEST_F(Keyboard, EnterAnswersTheOverwriteQuestionNoAndOtherQuestionsYes) {
    WinMessageBoxes boxes([this] { return app->window(); }, "Quillmere 体験版");
    EnterOnBox::arm();
    EXPECT_TRUE(boxes.ask("設定内容の確認", "タスク名: x\nで設定しますか？"));
    EXPECT_TRUE(EnterOnBox::answered);
    EXPECT_EQ(EnterOnBox::default_id, IDYES);
    EnterOnBox::arm();
    EXPECT_FALSE(boxes.ask_default_no("タスク名の確認", "同じ名前のタスクが存在します。上書きしますか？"));
    EXPECT_TRUE(EnterOnBox::answered);
    EXPECT_EQ(EnterOnBox::default_id, IDNO);
}

// After a box the focus is back on the control that had it, not on the
// window, where nothing would look focused.
TEST_F(Keyboard, FocusReturnsToTheFieldAfterABox) {
    easy().open_one_time_form(EasyKind::open_application);
    pump_messages();
    Widget& application = *field_after(front(), "アプリ :");
    ASSERT_TRUE(tab_to(application.ensure_window()));
    WinMessageBoxes boxes([this] { return app->window(); }, "Quillmere 体験版");
    EnterOnBox::arm();
    boxes.show(MessageKind::warning, "警告", "指定のファイルが見つかりません。");
    pump_messages();
    EXPECT_TRUE(EnterOnBox::answered);
    EXPECT_EQ(GetFocus(), application.ensure_window());
}

}  // namespace
}  // namespace qm

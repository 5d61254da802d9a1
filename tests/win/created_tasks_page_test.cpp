// The page "作成したタスク" on real windows against the stand-in service,
// seeded with tasks made by the program and by others: the widgets in place
// at 96 and 144 DPI, each column's text, sorting by a header, and every
// action by button, by the right-click menu and by key, with what the
// stand-in keeps afterwards and the failures it is made to report.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "core/fakes.h"
#include "pages/created_tasks_page_win.h"
#include "scheduling/com_scheduler_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/list_view_win.h"
#include "win/dpi_support.h"
#include "win/seeded_tasks.h"
#include "win/standin_files.h"
#include "win/widget_table.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;
using namespace seeded;
using namespace standin_files;

const std::vector<Shown> page_table = {
    {"label", " 作成したタスク", 10, 10, -1, -1},
    {"list", "作成したタスクの一覧", 10, 45, 780, 440},
    {"button", "今すぐ実行", 10, 500, 100, -1},
    {"button", "変更", 118, 500, 100, -1},
    {"button", "複製", 226, 500, 100, -1},
    {"button", "無効にする", 334, 500, 100, -1},
    {"button", "削除", 442, 500, 100, -1},
    {"button", "XMLで保存", 550, 500, 100, -1},
    {"button", "最新の情報に更新", 660, 500, 130, -1},
};

class CreatedTasksPageTest : public ::testing::Test {
protected:
    CreatedTasksPageTest() {
        CreateDirectoryW(tasks_folder().c_str(), nullptr);
        // Emptied before the application exists, so the page cannot pick up tasks left by a run
        // that was cut short.
        clear_folder(tasks_folder());
        // The services hold plain pointers to members of this fixture. Those members are declared
        // before app_ and so outlive it; keep that order when adding another.
        services_.messages = &boxes;
        services_.scheduler = &scheduler;
        services_.dialogs = &dialogs;
        app_ = std::make_unique<Application>(services_);
        // The application owns the page. page_ only refers to it and is valid no longer than app_.
        page_ = &app_->create_page<CreatedTasksPage>();
    }
    ~CreatedTasksPageTest() override {
        page_ = nullptr;
        app_.reset();
        // A failure ordered through the control file would otherwise still be in force for the
        // next test.
        DeleteFileW(control_path().c_str());
        clear_folder(tasks_folder());
    }

    void show() {
        page_->host().show_page(*page_);
        pump_messages();
    }
    ListView& list() { return *page_->list(); }
    Button& button(const std::string& caption) { return find_by_text<Button>(*page_, caption); }
    int row_of(const std::string& name) {
        for (int i = 0; i < list().row_count(); ++i)
            if (list().cell(i, 0) == name) return i;
        return -1;
    }
    std::vector<std::string> row(const std::string& name) {
        std::vector<std::string> cells;
        const int index = row_of(name);
        if (index < 0) return cells;
        for (size_t c = 0; c < kTaskColumnCount; ++c) cells.push_back(list().cell(index, static_cast<int>(c)));
        return cells;
    }
    std::vector<std::vector<std::string>> all_rows() {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < list().row_count(); ++i) rows.push_back(row(list().cell(i, 0)));
        return rows;
    }
    void select(const std::string& name) {
        list().select(row_of(name));
        pump_messages();
    }
    // A click on a header as the list reports it to its page.
    void click_header(int column) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = list().ensure_window();
        click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list().ensure_window()));
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        SendMessageW(page_->window(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    }
    // Chooses the item of the right-click menu with this label.
    void choose_from_menu(const std::string& label) {
        std::unique_ptr<Menu> menu = page_->context_menu();
        ASSERT_TRUE(menu);
        const int n = GetMenuItemCount(menu->handle());
        for (int i = 0; i < n; ++i) {
            wchar_t text[128] = {};
            GetMenuStringW(menu->handle(), static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            std::wstring shown = text;
            if (const size_t amp = shown.find(L'&'); amp != std::wstring::npos) shown.erase(amp, 1);
            if (narrow(shown) == label) {
                Menu::dispatch(menu->command_id(static_cast<size_t>(i)));
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << label;
    }

    // Names, dates and states show whole. Seven columns of the program's
    // kinds of task need more than the list's width: the widest give way,
    // and the columns fill the list exactly.
    void expect_whole_texts() {
        for (int r = 0; r < list().row_count(); ++r)
            for (TaskColumn c : {TaskColumn::name, TaskColumn::next_run, TaskColumn::last_run, TaskColumn::state})
                EXPECT_EQ(list().cut_text(r, static_cast<int>(c)), "")
                    << "cut at " << page_->dpi() << " DPI, column " << static_cast<int>(c);
        RECT client{};
        GetClientRect(list().ensure_window(), &client);
        int total = 0;
        for (int c = 0; c < static_cast<int>(kTaskColumnCount); ++c)
            total += ListView_GetColumnWidth(list().ensure_window(), c);
        EXPECT_EQ(total, client.right) << "no empty header segment after the last column";
    }
    // The calls of one name the stand-in has answered since the journal began.
    static int calls_to(const std::string& call) {
        int n = 0;
        for (const std::string& line : journal()) n += line.rfind(call + " ", 0) == 0 || line == call;
        return n;
    }
    static void start_journal() { write_file(journal_path(), ""); }

    fakes::FakeMessageBoxes boxes;
    fakes::FakeFileDialogs dialogs;
    ComScheduler scheduler;
    CreatedTasksPage* page_ = nullptr;

private:
    Services services_;
    std::unique_ptr<Application> app_;
};

// No widget covers another, each keeps inside the content area, and every
// caption fits its button.
void expect_nothing_covered(const Page& page) {
    // The bounds grow with the resolution: 800 by 600 at 96 DPI becomes 1200 by 900 at 144.
    const int dpi = page.dpi();
    std::vector<std::pair<RECT, const Widget*>> placed;
    for (const auto& child : page.children()) {
        const RECT r = rect_in_parent(*child);
        EXPECT_LE(r.right, scale(800, dpi)) << child->text();
        EXPECT_LE(r.bottom, scale(600, dpi)) << child->text();
        if (dynamic_cast<const Button*>(child.get())) {
            // Compares the width the button wants, scaled to this resolution, with the width it
            // was given. A narrower button would cut its caption.
            EXPECT_LE(child->scale(child->natural_size().cx), r.right - r.left) << child->text() << " is cut off";
        }
        // Each widget is held only against those placed before it, so every pair is tested once:
        // for three widgets that is three tests. Rectangles that merely share an edge do not
        // intersect and pass.
        for (const auto& [earlier, widget] : placed) {
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &r, &earlier))
                << child->text() << " covers " << widget->text() << " at " << dpi << " DPI";
        }
        placed.push_back({r, child.get()});
    }
}

TEST_F(CreatedTasksPageTest, ShowsItsWidgetsInPlaceWithTheColumnsAndNothingCovered) {
    show();
    EXPECT_EQ(shown_widgets(*page_), page_table);
    HWND header = ListView_GetHeader(list().ensure_window());
    ASSERT_EQ(Header_GetItemCount(header), static_cast<int>(kTaskColumnCount));
    for (size_t c = 0; c < kTaskColumnCount; ++c) {
        wchar_t text[64] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        Header_GetItem(header, static_cast<int>(c), &item);
        EXPECT_EQ(narrow(text), kTaskColumnTitles[c]);
    }
    expect_nothing_covered(*page_);
    // Every field has a name: the list its window text, the buttons their captions.
    for (const auto& child : page_->children()) EXPECT_FALSE(child->text().empty());
    // Without a selection only the refresh acts.
    for (const char* caption : {"今すぐ実行", "変更", "複製", "無効にする", "削除", "XMLで保存"})
        EXPECT_FALSE(button(caption).enabled()) << caption;
    EXPECT_TRUE(button("最新の情報に更新").enabled());
    EXPECT_EQ(boxes.shown, std::vector<Box>{});
}

// The program's own kinds of task, with names and paths as users give them.
void plant_every_kind() {
    const std::string cmd = "C:\\Windows\\System32\\cmd.exe", shutdown = "C:\\Windows\\System32\\shutdown.exe";
    plant("毎朝のバックアップ", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3, day_at(300, 9, 0)),
                                     .command = "C:\\Program Files\\Tool\\tool.exe"});
    plant("e-shutdown-daily", Seed{.triggers = daily_trigger(day_at(-1, 23, 59), 60, day_at(365, 23, 59)),
                                   .command = shutdown,
                                   .arguments = "-s -f"});
    plant("再起動", Seed{.triggers = time_trigger(day_at(30, 3, 0)), .command = shutdown, .arguments = "-r -f"});
    plant("メモを開く", Seed{.triggers = logon_trigger("PT15M"),
                             .command = cmd,
                             .arguments = "/c start \"\" \"C:\\Users\\user\\Documents\\メモ.txt\""});
    plant("Web サイト", Seed{.triggers = daily_trigger(day_at(-1, 8, 0), 1),
                             .command = "C:\\Program Files\\Browser\\browser.exe",
                             .arguments = "\"https://example.com/\""});
}

TEST_F(CreatedTasksPageTest, ChildAt144Dpi) {
    if (testing::child_setting(L"QM_DPI_CHILD").empty()) GTEST_SKIP() << "run by NothingIsCoveredAt144Dpi";
    plant_every_kind();
    show();
    ASSERT_EQ(page_->dpi(), 144);
    expect_nothing_covered(*page_);
    select("毎朝のバックアップ");
    EXPECT_TRUE(button("無効にする").enabled());
    expect_whole_texts();
}

TEST_F(CreatedTasksPageTest, NothingIsCoveredAt144Dpi) {
    // The opposite condition to the one in the child's case, so a child that comes here does not
    // start another.
    if (!testing::child_setting(L"QM_DPI_CHILD").empty()) GTEST_SKIP();
    // The object lives to the end of the test, which covers the child's whole run. The child's
    // exit code of 0 is what tells that its checks passed.
    testing::LogPixels at(144);
    EXPECT_EQ(testing::run_child_case(L"CreatedTasksPageTest.ChildAt144Dpi", L"QM_DPI_CHILD", L"1"), 0);
}

TEST_F(CreatedTasksPageTest, TheProgramsKindsOfTaskShowWholeAndACutCellTipsItsWholeText) {
    plant_every_kind();
    const std::string long_name(120, 'x');
    show();
    expect_whole_texts();
    EXPECT_EQ(row("e-shutdown-daily"),
              (std::vector<std::string>{"e-shutdown-daily", "シャットダウン",
                                        "60日毎 23:59（有効期限 " + shown(day_at(365, 23, 59)) + "）",
                                        shown(day_at(59, 23, 59)), "なし", "まだ実行されていません (0x00041303)",
                                        "有効"}));

    // A name longer than the list is cut; its whole text is the cell's tip.
    plant(long_name, Seed{.triggers = time_trigger(day_at(1, 10, 0))});
    button("最新の情報に更新").click();
    const int index = row_of(long_name);
    ASSERT_GE(index, 0);
    EXPECT_EQ(list().cut_text(index, 0), long_name);
    RECT cell{};
    ListView_GetSubItemRect(list().ensure_window(), index, 0, LVIR_LABEL, &cell);
    POINT at{cell.left + 5, (cell.top + cell.bottom) / 2};
    ClientToScreen(list().ensure_window(), &at);
    SetCursorPos(at.x, at.y);
    wchar_t text[512] = L"the list's own text";
    NMLVGETINFOTIPW tip{};
    tip.hdr.hwndFrom = list().ensure_window();
    tip.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list().ensure_window()));
    tip.hdr.code = LVN_GETINFOTIPW;
    tip.pszText = text;
    tip.cchTextMax = 512;
    tip.iItem = index;
    SendMessageW(page_->window(), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
    EXPECT_EQ(narrow(text), long_name);
    // A whole cell has no tip.
    const int whole = row_of("再起動");
    tip.iItem = whole;
    ListView_GetSubItemRect(list().ensure_window(), whole, 0, LVIR_LABEL, &cell);
    at = {cell.left + 5, (cell.top + cell.bottom) / 2};
    ClientToScreen(list().ensure_window(), &at);
    SetCursorPos(at.x, at.y);
    SendMessageW(page_->window(), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
    EXPECT_EQ(narrow(text), "");
}

TEST_F(CreatedTasksPageTest, ListsOnlyTheProgramsTasksWithEachColumnsText) {
    const LocalDateTime tomorrow = day_at(1, 10, 0), yesterday = day_at(-1, 9, 0);
    plant("1回だけ", Seed{.triggers = time_trigger(tomorrow),
                          .command = "C:\\Windows\\System32\\cmd.exe",
                          .arguments = "/c start \"\" \"https://example.com/\""});
    plant("毎朝のバックアップ",
          Seed{.triggers = daily_trigger(yesterday, 3, day_at(300, 9, 0)), .command = "C:\\Tools\\backup.exe"});
    plant("ログオン", Seed{.triggers = logon_trigger("PT5M"),
                           .command = "C:\\Windows\\System32\\shutdown.exe",
                           .arguments = "-r -f",
                           .hidden = true});
    plant("期限切れ",
          Seed{.triggers = daily_trigger(day_at(-10, 8, 30), 1, day_at(-2, 8, 30)), .arguments = "\"C:\\メモ.txt\""});
    plant("止めた", Seed{.triggers = time_trigger(tomorrow), .enabled = false});
    plant("Defrag", Seed{.author = "Microsoft Corporation", .triggers = time_trigger(tomorrow)});
    plant("Quillmere", Seed{.author = "Someone", .triggers = time_trigger(tomorrow)});
    show();

    const std::string never = "まだ実行されていません (0x00041303)";
    const auto result = [&](const std::string&) { return never; };
    EXPECT_EQ(list().row_count(), 5);
    EXPECT_EQ(row_of("Defrag"), -1);
    EXPECT_EQ(row_of("Quillmere"), -1);
    EXPECT_EQ(row("1回だけ"),
              (std::vector<std::string>{"1回だけ", "URL: https://example.com/", "1回限り " + shown(tomorrow),
                                        shown(tomorrow), "なし", result("1回だけ"), "有効"}));
    EXPECT_EQ(row("毎朝のバックアップ"),
              (std::vector<std::string>{"毎朝のバックアップ", "アプリ: C:\\Tools\\backup.exe",
                                        "3日毎 09:00（有効期限 " + shown(day_at(300, 9, 0)) + "）",
                                        shown(day_at(2, 9, 0)), "なし", result("毎朝のバックアップ"), "有効"}));
    EXPECT_EQ(row("ログオン"), (std::vector<std::string>{"ログオン", "再起動", "ログオン時 5分後", "なし", "なし",
                                                         result("ログオン"), "有効"}));
    EXPECT_EQ(row("期限切れ"), (std::vector<std::string>{"期限切れ", "ファイル: C:\\メモ.txt（プログラム: C:\\Windows\\notepad.exe）",
                                                         "1日毎 08:30（有効期限 " + shown(day_at(-2, 8, 30)) + "）",
                                                         "なし", "なし", result("期限切れ"), "有効"}));
    EXPECT_EQ(row("止めた").at(6), "無効");
    EXPECT_EQ(row("止めた").at(3), "なし");
    EXPECT_EQ(row("止めた").at(5), never);
}

TEST_F(CreatedTasksPageTest, AHeaderClickSortsAndASecondTurnsTheOrderRound) {
    // Planted out of name order, with times that give another order again: d after 1 day, b after
    // 3, a after 20, and c without one. No sort can pass by leaving the rows as they were.
    plant("b", Seed{.triggers = time_trigger(day_at(3, 10, 0))});
    plant("a", Seed{.triggers = time_trigger(day_at(20, 10, 0))});
    plant("c", Seed{.triggers = logon_trigger("PT1M")});
    plant("d", Seed{.triggers = time_trigger(day_at(1, 23, 0))});
    show();
    const auto order = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < list().row_count(); ++i) names.push_back(list().cell(i, 0));
        return names;
    };
    click_header(0);
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "c", "d"}));
    click_header(0);
    EXPECT_EQ(order(), (std::vector<std::string>{"d", "c", "b", "a"}));
    // The rows are now d, c, b, a, so b is at index 2. Sorting by time moves it to index 1, and a
    // selection kept by index would end up on a.
    select("b");
    click_header(3);  // 次回の実行: in time order, none last
    EXPECT_EQ(order(), (std::vector<std::string>{"d", "b", "a", "c"}));
    EXPECT_EQ(list().cell(list().selected(), 0), "b") << "the selection stays with its task";
    // The sort is kept when the list is read again.
    button("最新の情報に更新").click();
    EXPECT_EQ(order(), (std::vector<std::string>{"d", "b", "a", "c"}));
}

TEST_F(CreatedTasksPageTest, RunNowStartsTheStoredCommandLineAndShowsItsExitCode) {
    RecordingProgram recorder(7);
    const std::string arguments = "\"C:\\a b\\メモ.txt\" /x  \"y z\"";
    plant("試しに実行",
          Seed{.triggers = time_trigger(day_at(1, 10, 0)), .command = recorder.path(), .arguments = arguments});
    show();
    select("試しに実行");
    button("今すぐ実行").click();
    EXPECT_EQ(recorder.arguments(), arguments);
    // Running, or already ended with its code.
    const std::string state = row("試しに実行").at(6);
    EXPECT_TRUE(state == "実行中" || row("試しに実行").at(5) == "終了コード 7") << state;
    ASSERT_TRUE(wait_until([&] {
        button("最新の情報に更新").click();
        return row("試しに実行").at(6) != "実行中";
    }));
    EXPECT_EQ(row("試しに実行").at(5), "終了コード 7");
    EXPECT_NE(row("試しに実行").at(4), "なし");
    EXPECT_EQ(list().cell(list().selected(), 0), "試しに実行");
    EXPECT_EQ(boxes.shown, std::vector<Box>{});
}

TEST_F(CreatedTasksPageTest, SwitchingOffAndOnAndDeletingChangeOnlyTheSelectedTask) {
    plant("止める", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    plant("そのまま", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    plant("Theirs", Seed{.author = "Someone", .triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    // Taken before the page does anything and compared at the end, so a change to either of the
    // other two tasks is noticed.
    const std::string kept = stored_xml(L"そのまま"), theirs = stored_xml(L"Theirs");
    show();

    select("止める");
    button("無効にする").click();
    EXPECT_EQ(element(stored_xml(L"止める"), "Settings/Enabled"), "false");
    EXPECT_EQ(row("止める").at(6), "無効");
    EXPECT_EQ(row("止める").at(3), "なし");
    // The caption follows the state of the selected task, and the helper finds a button by its
    // caption. It therefore has to be looked up again after each switch.
    EXPECT_EQ(button("有効にする").text(), "有効にする") << "the button now offers the way back";
    choose_from_menu("有効にする(E)");
    EXPECT_EQ(element(stored_xml(L"止める"), "Settings/Enabled"), "true");
    EXPECT_EQ(row("止める").at(6), "有効");
    choose_from_menu("無効にする(I)");
    EXPECT_EQ(element(stored_xml(L"止める"), "Settings/Enabled"), "false");
    button("有効にする").click();
    EXPECT_EQ(element(stored_xml(L"止める"), "Settings/Enabled"), "true");

    const Box question{BoxKind::question_default_no, "タスクの削除", "タスク「止める」を削除しますか？"};
    // Used in order: no to the button, no to the menu, then yes to the button. The three identical
    // questions expected below show that both ways ask.
    boxes.answers = {false, false, true};
    button("削除").click();
    choose_from_menu("削除(D)");
    EXPECT_NE(row_of("止める"), -1);
    // The count includes the task by another author, which has a file but no row.
    EXPECT_EQ(task_files().size(), 3u) << "no keeps the task";
    button("削除").click();
    EXPECT_EQ(boxes.shown, (std::vector<Box>{question, question, question}));
    EXPECT_EQ(row_of("止める"), -1);
    EXPECT_EQ(list().row_count(), 1);
    EXPECT_FALSE(button("削除").enabled()) << "nothing is selected after the delete";
    EXPECT_EQ(stored_xml(L"そのまま"), kept);
    EXPECT_EQ(stored_xml(L"Theirs"), theirs);
}

// A listed task that another program replaced under the same name: each
// action reads it again, touches nothing and says why; its row goes.
TEST_F(CreatedTasksPageTest, ATaskThatIsNoLongerTheProgramsOwnIsLeftAloneAndItsRowGoes) {
    struct Case {
        const char* action;
        std::function<void()> act;
    };
    const std::wstring out = program_folder() + L"\\入れ替え.xml";
    DeleteFileW(out.c_str());
    const std::vector<Case> cases = {
        {"今すぐ実行", [&] { button("今すぐ実行").click(); }},
        {"無効にする", [&] { button("無効にする").click(); }},
        {"削除", [&] { button("削除").click(); }},
        {"XMLで保存", [&] { button("XMLで保存").click(); }},
        {"削除 (Delete)",
         [&] {
             PostMessageW(list().ensure_window(), WM_KEYDOWN, VK_DELETE, 0);
             pump_messages();
         }},
    };
    RecordingProgram recorder(0);
    const Seed theirs{.author = "Other Program",
                      .triggers = daily_trigger(day_at(-1, 9, 0), 3),
                      .command = recorder.path()};
    plant("そのまま", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        plant("入れ替え", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3), .command = recorder.path()});
        show();
        select("入れ替え");
        plant("入れ替え", theirs);
        const std::string replaced = stored_xml(L"入れ替え");
        boxes.shown.clear();
        dialogs.choices = {narrow(out)};
        start_journal();
        c.act();
        EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー",
                                                  "タスク「入れ替え」はこのアプリで作成したものではなくなったため、"
                                                  "操作できません。"}}));
        EXPECT_EQ(stored_xml(L"入れ替え"), replaced);
        for (const char* call : {"IRegisteredTask::Run", "IRegisteredTask::put_Enabled", "ITaskFolder::DeleteTask",
                                 "IRegisteredTask::get_Xml"})
            EXPECT_EQ(calls_to(call), 0) << call;
        EXPECT_EQ(row_of("入れ替え"), -1) << "the row of a task that is not the program's own goes";
        EXPECT_NE(row_of("そのまま"), -1);
        EXPECT_EQ(list().selected(), -1);
        EXPECT_FALSE(button("削除").enabled());
        dialogs.choices.clear();
    }
    EXPECT_EQ(GetFileAttributesW(out.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(recorder.log.c_str()), INVALID_FILE_ATTRIBUTES) << "their program did not run";
}

// After an action, done or failed, only its task is read again: the row
// changes or goes, the selection stays where the row is, and the folder is
// not listed again.
TEST_F(CreatedTasksPageTest, AnActionReadsOnlyItsTaskAgain) {
    plant("止める", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    plant("消える", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    plant("別の", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    show();
    select("止める");
    // Changed behind the page's back: seen only after a refresh.
    plant("別の", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3), .enabled = false});
    start_journal();
    button("無効にする").click();
    EXPECT_EQ(row("止める").at(6), "無効");
    EXPECT_EQ(list().cell(list().selected(), 0), "止める");
    EXPECT_EQ(row("別の").at(6), "有効") << "only the task acted on is read again";
    EXPECT_EQ(calls_to("ITaskFolder::GetTasks"), 0);

    // Gone behind the page's back: the service's error, and the row goes.
    select("消える");
    DeleteFileW((tasks_folder() + L"\\消える").c_str());
    boxes.shown.clear();
    button("今すぐ実行").click();
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", "タスク「消える」はもう登録されていません。"}}));
    EXPECT_EQ(row_of("消える"), -1);
    EXPECT_EQ(list().selected(), -1);
    EXPECT_EQ(list().row_count(), 2);
    EXPECT_EQ(calls_to("ITaskFolder::GetTasks"), 0);

    // A failed action: the row is read again and stays selected.
    select("止める");
    write_file(control_path(), "IRegisteredTask::put_Enabled 0x80070005 拒否しました\n");
    plant("止める", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    boxes.shown.clear();
    button("有効にする").click();
    DeleteFileW(control_path().c_str());
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", "拒否しました (0x80070005)"}}));
    EXPECT_EQ(row("止める").at(6), "有効") << "read again after the failure";
    EXPECT_EQ(list().cell(list().selected(), 0), "止める");

    // 最新の情報に更新 and F5 still list everything.
    plant("新しい", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    SetFocus(list().ensure_window());
    PostMessageW(list().ensure_window(), WM_KEYDOWN, VK_F5, 0);
    pump_messages();
    EXPECT_NE(row_of("新しい"), -1);
    EXPECT_EQ(row("別の").at(6), "無効");
    EXPECT_EQ(list().cell(list().selected(), 0), "止める");
}

// Message boxes whose question lets a click that was queued behind the
// first one through, as a real box's message loop does.
class BoxesThatLetAClickThrough : public fakes::FakeMessageBoxes {
public:
    std::function<void()> queued_click;
    bool ask_default_no(const std::string& title, const std::string& text) override {
        if (queued_click) std::exchange(queued_click, nullptr)();
        return FakeMessageBoxes::ask_default_no(title, text);
    }
};

TEST_F(CreatedTasksPageTest, TwoClicksOnDeleteAskOnceAndDeleteOnce) {
    BoxesThatLetAClickThrough through;
    Services services;
    services.messages = &through;
    services.scheduler = &scheduler;
    services.dialogs = &dialogs;
    Application app(services);
    CreatedTasksPage& page = app.create_page<CreatedTasksPage>();
    plant("一度だけ", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    page.host().show_page(page);
    pump_messages();
    page.list()->select(0);
    pump_messages();
    Button& remove = find_by_text<Button>(page, "削除");
    through.queued_click = [&] { remove.click(); };
    through.answers = {true};
    remove.click();
    EXPECT_EQ(through.shown,
              (std::vector<Box>{{BoxKind::question_default_no, "タスクの削除", "タスク「一度だけ」を削除しますか？"}}));
    EXPECT_TRUE(task_files().empty());
    EXPECT_EQ(page.list()->row_count(), 0);
}

TEST_F(CreatedTasksPageTest, RunningAShutdownTaskAsksFirstAndNoRunsNothing) {
    plant("e-shutdown-daily", Seed{.triggers = daily_trigger(day_at(-1, 23, 59), 60),
                                   .command = "C:\\Windows\\System32\\shutdown.exe",
                                   .arguments = "-s -f"});
    show();
    select("e-shutdown-daily");
    start_journal();
    boxes.answers = {false};
    button("今すぐ実行").click();
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::question_default_no, "タスクの実行",
                                              "タスク「e-shutdown-daily」を今すぐ実行すると、コンピューターが"
                                              "シャットダウンされます。実行しますか？"}}));
    EXPECT_EQ(calls_to("IRegisteredTask::Run"), 0);
    EXPECT_EQ(row("e-shutdown-daily").at(4), "なし");
    EXPECT_EQ(list().cell(list().selected(), 0), "e-shutdown-daily");
}

TEST_F(CreatedTasksPageTest, EveryFailureIsShownWithTheServicesTextAndChangesNothing) {
    plant("失敗", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    // The stored document and the visible row are both kept, so a failure can be checked on either
    // side.
    const std::string before = stored_xml(L"失敗");
    show();
    select("失敗");
    const std::vector<std::string> shown_before = row("失敗");
    struct Case {
        const char* call;
        std::function<void()> act;
    };
    const std::string out = narrow(program_folder()) + "\\出力.xml";
    const std::vector<Case> cases = {
        {"IRegisteredTask::Run", [&] { button("今すぐ実行").click(); }},
        {"IRegisteredTask::put_Enabled", [&] { button("無効にする").click(); }},
        {"ITaskFolder::DeleteTask",
         [&] {
             // The question has to be answered with yes, or DeleteTask would never be called and
             // there would be no failure to show.
             boxes.answers = {true};
             button("削除").click();
         }},
        {"IRegisteredTask::get_Xml", [&] { choose_from_menu("XMLで保存(X)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        boxes.shown.clear();
        // The line holds the method, the HRESULT and the description to report. The box is
        // expected to show the last two as "description (0x80070005)", without the method's name.
        write_file(control_path(), std::string(c.call) + " 0x80070005 サービスが拒否しました\n");
        c.act();
        ASSERT_FALSE(boxes.shown.empty());
        // Looks at the last box only, because deleting shows its question before the error.
        EXPECT_EQ(boxes.shown.back(), (Box{BoxKind::error, "エラー", "サービスが拒否しました (0x80070005)"}));
        EXPECT_EQ(row("失敗"), shown_before);
        EXPECT_EQ(stored_xml(L"失敗"), before);
        // The selection stays on the task after a failure, which the next case relies on, as its
        // action needs a selected task.
        EXPECT_EQ(list().cell(list().selected(), 0), "失敗");
    }
    EXPECT_EQ(GetFileAttributesW(widen(out).c_str()), INVALID_FILE_ATTRIBUTES);
    // A list that cannot be read: the box, and an empty list.
    write_file(control_path(), "ITaskFolder::GetTasks 0x80070005 一覧を渡せません\n");
    boxes.shown.clear();
    // Showing the page reads the tasks again, and this time the reading itself fails. The row from
    // before must go, not stay as if it were current.
    show();
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", "一覧を渡せません (0x80070005)"}}));
    EXPECT_EQ(list().row_count(), 0);
}

TEST_F(CreatedTasksPageTest, SavesTheStoredDocumentAsUtf16WithAByteOrderMark) {
    // With the last character of the Basic Multilingual Plane and the first
    // and last beyond it.
    plant("書き出し", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3),
                           .arguments = "\"C:\\a & b \xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF.txt\""});
    show();
    select("書き出し");
    const std::wstring out = program_folder() + L"\\書き出し テスト.xml";
    DeleteFileW(out.c_str());
    dialogs.choices = {narrow(out)};
    button("XMLで保存").click();
    EXPECT_EQ(dialogs.suggested, std::vector<std::string>{"書き出し.xml"});
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::information, "", "保存しました。"}}));
    const std::string bytes = read_file(out);
    DeleteFileW(out.c_str());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::string stored = read_file(tasks_folder() + L"\\書き出し");
    EXPECT_EQ(bytes, stored) << "the file holds the stored document, as the service keeps it";
    EXPECT_NE(narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2))
                  .find("encoding=\"UTF-16\""),
              std::string::npos);
}

TEST_F(CreatedTasksPageTest, EnterAndADoubleClickShowTheWholeSummaryAndChangeNothing) {
    plant("内容", Seed{.triggers = logon_trigger("PT15M"),
                       .command = "C:\\Windows\\explorer.exe",
                       .arguments = "\"C:\\メモ.txt\""});
    show();
    select("内容");
    SetFocus(list().ensure_window());
    // Enter as the keyboard sends it, through the program's message loop.
    PostMessageW(list().ensure_window(), WM_KEYDOWN, VK_RETURN, 0);
    pump_messages();
    const std::string summary =
        "名前: 内容\n実行する内容: ファイル: C:\\メモ.txt\nトリガー: ログオン時 15分後\n次回の実行: なし\n"
        "前回の実行: なし\n前回の結果: " +
        row("内容").at(5) +
        "\n状態: 有効\nプログラム: C:\\Windows\\explorer.exe\n引数: \"C:\\メモ.txt\"\n"
        "管理者権限: なし";
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::information, "タスクの内容", summary}}));
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = list().ensure_window();
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list().ensure_window()));
    click.hdr.code = NM_DBLCLK;
    click.iItem = row_of("内容");
    SendMessageW(page_->window(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(task_files(), std::vector<std::wstring>{L"内容"});
    // The menu key opens the menu of the selected task below its row.
    choose_from_menu("詳細を表示(V)");
    EXPECT_EQ(boxes.shown.size(), 3u);
}

}  // namespace
}  // namespace qm

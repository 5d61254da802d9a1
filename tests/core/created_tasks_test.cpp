// The list of the program's tasks: each column's text, which tasks are
// listed, the order of a sorted column, the summary, the saved file's bytes,
// and the actions' questions and failures.
#include "scheduling/created_tasks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/fakes.h"
#include "scheduling/text_rules.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;

// One task's command and the text expected for it in the action column.
struct TextCase {
    std::string program, arguments, shown;
};

// A command line gets a label when it has exactly a shape the program writes; otherwise the
// program and its arguments are shown as they are. One word more is enough to lose the label: `/c
// start "" "x" extra` is shown whole, and so is shutdown with `-s -t 60` instead of `-s -f`. The
// path of cmd.exe is matched without regard to case, and a text with a URL inside it counts as a
// URL.
TEST(CreatedTasks, TheActionReadsAsTheSummaryWhereTheProgramWroteTheCommandLine) {
    const std::string cmd = "C:\\Windows\\System32\\cmd.exe";
    const std::vector<TextCase> cases = {
        {cmd, "/c start \"\" \"https://example.com/a?b=1\"", "URL: https://example.com/a?b=1"},
        {cmd, "/c start \"\" \"見て https://example.com/\"", "URL: 見て https://example.com/"},
        {cmd, "/c start \"\" \"C:\\メモ.txt\"", "ファイル: C:\\メモ.txt"},
        {"c:\\windows\\system32\\CMD.EXE", "/c start \"\" \"C:\\a.txt\"", "ファイル: C:\\a.txt"},
        {"C:\\Program Files\\Editor\\edit.exe", "\"C:\\a b.txt\"", "ファイル: C:\\a b.txt"},
        {"C:\\Windows\\notepad.exe", "", "アプリ: C:\\Windows\\notepad.exe"},
        {"C:\\Windows\\System32\\shutdown.exe", "-s -f", "シャットダウン"},
        {"C:\\Windows\\System32\\shutdown.exe", "-r -f", "再起動"},
        // Command lines of the expert mode: the program and its arguments.
        {"C:\\Windows\\System32\\shutdown.exe", "-s -t 60", "C:\\Windows\\System32\\shutdown.exe -s -t 60"},
        {cmd, "/c echo \"a\" \"b\"", cmd + " /c echo \"a\" \"b\""},
        {cmd, "/c start \"\" \"x\" extra", cmd + " /c start \"\" \"x\" extra"},
        {"C:\\tool.exe", "\"a\" \"b\"", "C:\\tool.exe \"a\" \"b\""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(action_text(c.program, c.arguments), c.shown) << c.arguments;
}

TEST(CreatedTasks, AWebSiteReadsAsItsUrlInEveryShapeOfTheBrowsersCommand) {
    const std::string browser = "C:\\Program Files\\Browser\\browser.exe";
    // Argument templates as browsers register them: a quoted or bare placeholder, one after other
    // switches, and none at all.
    const std::vector<std::string> templates = {"\"%1\"", "%1", "--single-argument %1", "-osint -url \"%1\"", ""};
    // Each URL has something that could be lost on the way: a query, a blank, a backslash that
    // would stand before a closing quote, or percent signs that look like a placeholder or a
    // variable.
    const std::vector<std::string> urls = {"https://example.com/", "https://example.com/?a=b&c=d#frag",
                                           "https://example.com/a b", "https://example.com/dir\\",
                                           "http://例え.jp/%E6%97%A5?q=%CD%"};
    for (const std::string& t : templates)
        for (const std::string& url : urls) {
            // A round trip over all 25 pairs: what browser_arguments writes, action_text must read
            // back as the unchanged URL. A change to either function's quoting has to be matched
            // in the other.
            const std::string arguments = browser_arguments(t, url);
            EXPECT_EQ(action_text(browser, arguments), "URL: " + url) << arguments;
        }
    // Web sites of earlier versions, opened through the shell.
    EXPECT_EQ(action_text("C:\\Windows\\explorer.exe", "\"https://example.com/\""), "URL: https://example.com/");
}

TEST(CreatedTasks, TheTriggerReadsAsTheFormsNameIt) {
    struct Case {
        std::vector<ListedTrigger> triggers;
        std::string shown;
    };
    // The trigger's fields are its type, start, end, interval in days and delay. Type 1 runs once,
    // 2 daily and 9 at logon; type 8 stands for those without wording of their own. Delays are
    // shown in minutes, so PT1H30M gives 60 + 30 = 90. An end adds the expiry in brackets, several
    // triggers are joined with "、", and an empty list reads "なし".
    const std::vector<Case> cases = {
        {{{2, "2026-12-21T09:00:00", "", 3, ""}}, "3日毎 09:00"},
        {{{2, "2026-12-21T21:05:00", "", 1, ""}}, "1日毎 21:05"},
        {{{1, "2026-12-24T10:00:00", "", 0, ""}}, "1回限り 2026/12/24 10:00"},
        {{{9, "2026-12-24T10:00:00", "", 0, "PT5M"}}, "ログオン時 5分後"},
        {{{9, "", "", 0, "PT1H30M"}}, "ログオン時 90分後"},
        {{{9, "", "", 0, ""}}, "ログオン時"},
        {{{2, "2026-12-21T09:00:00", "2027-12-21T09:00:00", 7, ""}}, "7日毎 09:00（有効期限 2027/12/21 09:00）"},
        {{{9, "2026-12-21T09:00:00", "2027-01-02T03:04:00", 0, "PT15M"}},
         "ログオン時 15分後（有効期限 2027/01/02 03:04）"},
        {{{1, "2026-12-24T10:00:00", "", 0, ""}, {9, "", "", 0, "PT2M"}}, "1回限り 2026/12/24 10:00、ログオン時 2分後"},
        {{{8, "", "", 0, ""}}, "その他のトリガー"},
        {{}, "なし"},
    };
    for (const Case& c : cases) EXPECT_EQ(trigger_text(c.triggers), c.shown);
}

TEST(CreatedTasks, TimesResultsAndStatesReadAsWords) {
    // Seconds are dropped, not rounded: 09:07:30 reads 09:07.
    EXPECT_EQ(run_time_text(LocalDateTime{2026, 3, 5, 9, 7, 30}), "2026/03/05 09:07");
    EXPECT_EQ(run_time_text(std::nullopt), "なし");
    EXPECT_EQ(result_text(0, ""), "成功");
    EXPECT_EQ(result_text(1, "ファンクションが間違っています。"), "0x00000001 ファンクションが間違っています。");
    // The code has its top bit set, so it is negative in a 32-bit long; it must still print as
    // eight unsigned hex digits. With no system text, no blank follows the code.
    EXPECT_EQ(result_text(static_cast<long>(0x80070002), ""), "0x80070002");
    // A code other than 0 is shown as a number with its text even when it reports a state, here a
    // task that has not run yet.
    EXPECT_EQ(result_text(0x41303, "タスクはまだ実行されていません。"), "0x00041303 タスクはまだ実行されていません。");

    ListedTask task;
    task.state = TaskState::ready;
    EXPECT_EQ(state_text(task), "有効");
    task.enabled = false;
    task.state = TaskState::disabled;
    EXPECT_EQ(state_text(task), "無効");
    // The task is still marked as not enabled here, so this shows that a running state takes
    // precedence.
    task.state = TaskState::running;
    EXPECT_EQ(state_text(task), "実行中");
}

// A ready task that opens an app every 3 days at 09:00, with no run times set. Several tests
// expect texts made from these values, so a change here reaches them.
ListedTask task_of(const std::string& name, const std::string& author) {
    ListedTask t;
    t.name = name;
    t.author = author;
    t.state = TaskState::ready;
    t.program = "C:\\Windows\\notepad.exe";
    t.triggers = {{2, "2026-12-21T09:00:00", "", 3, ""}};
    return t;
}

TEST(CreatedTasks, OnlyTheProgramsOwnTasksAreListedWithEveryColumn) {
    ListedTask own = task_of("毎朝のバックアップ", "Quillmere");
    own.next_run = LocalDateTime{2026, 12, 24, 9, 0};
    own.last_run = LocalDateTime{2026, 12, 21, 9, 0, 5};
    own.last_result = 2;
    own.last_result_text = "指定されたファイルが見つかりません。";
    // The author alone decides, and it is compared exactly: the lower-case spelling and the empty
    // author are left out along with the foreign one.
    const std::vector<ListedTask> tasks = {task_of("Defrag", "Microsoft Corporation"), own,
                                           task_of("quillmere", "quillmere"), task_of("空", "")};
    const std::vector<TaskRow> rows = own_task_rows(tasks);
    // An assertion that stops the test, because the lines below read the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].texts,
              (std::array<std::string, kTaskColumnCount>{"毎朝のバックアップ", "アプリ: C:\\Windows\\notepad.exe",
                                                         "3日毎 09:00", "2026/12/24 09:00", "2026/12/21 09:00",
                                                         "0x00000002 指定されたファイルが見つかりません。", "有効"}));
    // The summary repeats the seven columns under their headings and adds the program, the
    // arguments and the administrator right. Its lines are kept even when empty, as the arguments
    // are here.
    EXPECT_EQ(task_summary(rows[0]),
              "名前: 毎朝のバックアップ\n実行する内容: アプリ: C:\\Windows\\notepad.exe\nトリガー: 3日毎 09:00\n"
              "次回の実行: 2026/12/24 09:00\n前回の実行: 2026/12/21 09:00\n"
              "前回の結果: 0x00000002 指定されたファイルが見つかりません。\n状態: 有効\n"
              "プログラム: C:\\Windows\\notepad.exe\n引数: \n管理者権限: False");
}

// The task names in row order, which is how the tests below read off a sort's result.
std::vector<std::string> names(const std::vector<TaskRow>& rows) {
    std::vector<std::string> out;
    for (const TaskRow& r : rows) out.push_back(r.task.name);
    return out;
}

TEST(CreatedTasks, SortingOrdersTimesByTimeAndResultsByCodeAndKeepsTies) {
    std::vector<ListedTask> tasks;
    for (const char* name : {"b", "a", "c", "d"}) tasks.push_back(task_of(name, "Quillmere"));
    // Next runs: b in 2027, a none, c in 2026 (a later month than its text
    // would sort by day), d none.
    tasks[0].next_run = LocalDateTime{2027, 1, 1, 0, 0};
    tasks[2].next_run = LocalDateTime{2026, 10, 2, 0, 0};
    // Results: 0x80070002 is above 1 as a code.
    tasks[0].last_result = static_cast<long>(0x80070002);
    tasks[1].last_result = 1;
    std::vector<TaskRow> rows = own_task_rows(tasks);

    sort_rows(rows, TaskColumn::next_run, true);
    // A task without a next run counts as later than any date, so a and d come last when
    // ascending.
    EXPECT_EQ(names(rows), (std::vector<std::string>{"c", "b", "a", "d"}));
    sort_rows(rows, TaskColumn::next_run, false);
    // Descending puts a and d first, but in the same order as before: ties are kept, not turned
    // round, so reversing the ascending list would give a wrong result.
    EXPECT_EQ(names(rows), (std::vector<std::string>{"a", "d", "b", "c"}));
    sort_rows(rows, TaskColumn::name, true);
    EXPECT_EQ(names(rows), (std::vector<std::string>{"a", "b", "c", "d"}));
    sort_rows(rows, TaskColumn::last_result, true);
    // Each sort starts from the order the last one left, here by name, so c and d with equal
    // results stay in that order. Compared as a signed 32-bit number, b's code would be negative
    // and come first.
    EXPECT_EQ(names(rows), (std::vector<std::string>{"c", "d", "a", "b"}));
}

TEST(CreatedTasks, TheSavedFileIsUtf16WithAByteOrderMark) {
    // The length is given because the text holds null bytes: 2 for the mark and 2 for each of 8
    // characters make 18. The low byte comes first, so U+65E5 is E5 65.
    EXPECT_EQ(utf16_file_bytes("<a>日</a>"), std::string("\xFF\xFE<\0a\0>\0\xE5\x65<\0/\0a\0>\0", 18));
    // U+1F600 lies above U+FFFF and needs the surrogate pair D83D DE00: 2 + 4 bytes.
    EXPECT_EQ(utf16_file_bytes("\xF0\x9F\x98\x80"), std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6));
    // Slash, colon and question mark, which Windows forbids in file names, each become an
    // underscore; the blank stays.
    EXPECT_EQ(suggested_file_name("毎朝/バックアップ: 1?"), "毎朝_バックアップ_ 1_.xml");
}

// The request with scripted boxes, dialog and scheduler.
class CreatedTasksActions : public ::testing::Test {
protected:
    CreatedTasksActions() {
        // One task of the program's own and one of another author; a document exists for the first
        // alone.
        scheduler.listed = {task_of("毎朝", "Quillmere"), task_of("Other", "Someone")};
        scheduler.documents["毎朝"] = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task>毎朝</Task>";
    }
    // Builds a new request at each call, so anything that carries over between calls lives in the
    // fixture's fakes. Services not named here keep their defaults.
    CreatedTasksRequest request() {
        return CreatedTasksRequest(Services{.messages = &boxes, .scheduler = &scheduler, .dialogs = &dialogs},
                                   [this](const std::string& path, const std::string& b) {
                                       // Throws before recording, so a failed write leaves
                                       // `written` as it was.
                                       if (write_failure) throw Error(*write_failure);
                                       written[path] = b;
                                   });
    }
    fakes::FakeMessageBoxes boxes;
    fakes::FakeScheduler scheduler;
    fakes::FakeFileDialogs dialogs;
    std::map<std::string, std::string> written;
    std::optional<std::string> write_failure;
};

// The question names the task and has No as its default button.
const Box delete_question{BoxKind::question_default_no, "タスクの削除", "タスク「毎朝」を削除しますか？"};

TEST_F(CreatedTasksActions, DeletingAsksNamingTheTaskAndNoKeepsIt) {
    // Answers are used in order: the first request is refused, the second confirmed.
    boxes.answers = {false, true};
    EXPECT_FALSE(request().remove("毎朝"));
    // After a No the scheduler has not been called at all.
    EXPECT_EQ(scheduler.calls, std::vector<std::string>{});
    EXPECT_TRUE(request().remove("毎朝"));
    EXPECT_EQ(scheduler.calls, std::vector<std::string>{"delete 毎朝"});
    EXPECT_EQ(boxes.shown, (std::vector<Box>{delete_question, delete_question}));
    // The other author's task is still in the scheduler, but the list leaves it out.
    EXPECT_EQ(names(request().list()), std::vector<std::string>{});
}

TEST_F(CreatedTasksActions, EveryFailureIsShownWithItsTextAndChangesNothing) {
    scheduler.action_failure = "アクセスが拒否されました。 (0x80070005)";
    const Box failure{BoxKind::error, "エラー", *scheduler.action_failure};
    const std::vector<ListedTask> before = scheduler.listed;
    // The deletion is confirmed so that it gets as far as the failing scheduler; without the Yes
    // its failure would not be seen.
    boxes.answers = {true};
    // A path is ready in case the dialog opens, so the empty `written` below is not merely the
    // result of a cancel.
    dialogs.choices = {"C:\\out.xml"};
    EXPECT_FALSE(request().run_now("毎朝"));
    EXPECT_FALSE(request().set_enabled("毎朝", false));
    EXPECT_FALSE(request().remove("毎朝"));
    EXPECT_FALSE(request().export_xml("毎朝"));
    // Boxes in call order: run, enable, then the deletion's question with its failure, then the
    // export.
    EXPECT_EQ(boxes.shown, (std::vector<Box>{failure, failure, delete_question, failure, failure}));
    EXPECT_EQ(scheduler.listed, before);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(dialogs.suggested, std::vector<std::string>{}) << "a document that cannot be read is not offered";

    scheduler.list_failure = "サービスが開始されていません。";
    boxes.shown.clear();
    // Listing reports its failure in a box too and returns no rows, so the caller needs no handler
    // of its own.
    EXPECT_TRUE(request().list().empty());
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", *scheduler.list_failure}}));
}

TEST_F(CreatedTasksActions, ExportingWritesTheDocumentWhereTheUserChose) {
    // One choice for each export below: a cancel, a path that works, and the path whose write is
    // made to fail.
    dialogs.choices = {std::nullopt, "C:\\出力\\毎朝.xml", "C:\\ro\\x.xml"};
    EXPECT_FALSE(request().export_xml("毎朝"));
    EXPECT_TRUE(written.empty());
    // A cancel is no failure, so it gives false without a box.
    EXPECT_TRUE(boxes.shown.empty());

    EXPECT_TRUE(request().export_xml("毎朝"));
    EXPECT_EQ(
        written,
        (std::map<std::string, std::string>{{"C:\\出力\\毎朝.xml", utf16_file_bytes(scheduler.documents["毎朝"])}}));
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::information, "", "保存しました。"}}));

    write_failure = "アクセスが拒否されました。";
    boxes.shown.clear();
    EXPECT_FALSE(request().export_xml("毎朝"));
    // The failed write shows the error in place of the "saved" message, not after it.
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", "アクセスが拒否されました。"}}));
    // The name is suggested each time the dialog opens, the cancelled one included.
    EXPECT_EQ(dialogs.suggested, (std::vector<std::string>{"毎朝.xml", "毎朝.xml", "毎朝.xml"}));
    EXPECT_EQ(dialogs.asked,
              (std::vector<FileFilter>{FileFilter::task_xml, FileFilter::task_xml, FileFilter::task_xml}));
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(DeleteOwnTasks, DeletesOnlyTheProgramsTasksAndStopsAtAFailure) {
    fakes::FakeScheduler scheduler;
    for (const auto& [name, author] : std::vector<std::pair<std::string, std::string>>{
             {"a", "Quillmere"}, {"Defrag", "Microsoft Corporation"}, {"b", "Quillmere"}, {"c", "quillmere"}}) {
        // Name and author are enough here, because the choice of tasks rests on the author.
        ListedTask t;
        t.name = name;
        t.author = author;
        scheduler.listed.push_back(t);
    }
    EXPECT_EQ(count_own_tasks(scheduler), 2);
    EXPECT_EQ(delete_own_tasks(scheduler), 2);
    // Counting lists the tasks once and deleting lists them afresh, then deletes in the listed
    // order.
    EXPECT_EQ(scheduler.calls, (std::vector<std::string>{"list", "list", "delete a", "delete b"}));
    EXPECT_EQ(scheduler.listed.size(), 2u);

    // Copies a task that stays and turns the copy into one of the program's own, so there is
    // something to delete again.
    scheduler.listed.push_back(scheduler.listed.front());
    scheduler.listed.back().name = "d";
    scheduler.listed.back().author = "Quillmere";
    scheduler.action_failure = "アクセスが拒否されました。";
    // Unlike the request above, which turns failures into boxes, this function lets the error
    // reach its caller.
    EXPECT_THROW(delete_own_tasks(scheduler), Error);
    // The two foreign tasks and d, whose deletion failed.
    EXPECT_EQ(scheduler.listed.size(), 3u);
}

}  // namespace
}  // namespace qm

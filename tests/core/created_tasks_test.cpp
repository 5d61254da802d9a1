// The list of the program's tasks: each column's text, which tasks are
// listed, the order of a sorted column, the summary, the saved file's bytes,
// and the actions' questions and failures.
#include "scheduling/created_tasks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/defaults_support.h"
#include "core/fakes.h"
#include "scheduling/text_rules.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;

struct TextCase {
    std::string program, arguments, shown;
};

// The short readings are for exact shapes: one quoted file, a bare program, or the shutdown tool
// with precisely -s -f or -r -f. Any other command line must come out whole, as program, space and
// arguments, so that the list does not hide what a task really runs.
TEST(CreatedTasks, TheActionReadsAsTheSummaryWhereTheProgramWroteTheCommandLine) {
    const std::string cmd = "C:\\Windows\\System32\\cmd.exe";
    const std::string editor = "C:\\Program Files\\Editor\\edit.exe";
    const std::vector<TextCase> cases = {
        {"C:\\Windows\\explorer.exe", "\"C:\\メモ.txt\"", "ファイル: C:\\メモ.txt"},
        {"c:\\WINDOWS\\Explorer.EXE", "\"C:\\a.txt\"", "ファイル: C:\\a.txt"},
        // A file given to a program of its own shows which program opens it.
        {editor, "\"C:\\a b.txt\"", "ファイル: C:\\a b.txt（プログラム: " + editor + "）"},
        {"C:\\Windows\\notepad.exe", "", "アプリ: C:\\Windows\\notepad.exe"},
        {"C:\\Windows\\System32\\shutdown.exe", "-s -f", "シャットダウン"},
        {"C:\\Windows\\System32\\shutdown.exe", "-r -f", "再起動"},
        // Command lines the program does not write: the program and its arguments.
        {cmd, "/c start \"\" \"C:\\a.txt\"", cmd + " /c start \"\" \"C:\\a.txt\""},
        {"C:\\Windows\\System32\\shutdown.exe", "-s -t 60", "C:\\Windows\\System32\\shutdown.exe -s -t 60"},
        {cmd, "/c echo \"a\" \"b\"", cmd + " /c echo \"a\" \"b\""},
        {"C:\\tool.exe", "\"a\" \"b\"", "C:\\tool.exe \"a\" \"b\""},
        {"C:\\tool.exe", "-x \"C:\\a.txt\"", "C:\\tool.exe -x \"C:\\a.txt\""},
        // An odd run of backslashes escapes the closing quote: the program
        // receives `C:\dir"` and what follows, not a file or a URL.
        {"C:\\tool.exe", "\"C:\\dir\\\"", "C:\\tool.exe \"C:\\dir\\\""},
        {"C:\\tool.exe", "\"C:\\dir\\\\\\\"", "C:\\tool.exe \"C:\\dir\\\\\\\""},
        {"C:\\b.exe", "-url \"https://example.com/\\\"", "C:\\b.exe -url \"https://example.com/\\\""},
        {"C:\\b.exe", "--single-argument \"https://example.com/\\\"",
         "C:\\b.exe --single-argument \"https://example.com/\\\""},
        // An even run stands for half as many.
        {"C:\\b.exe", "-url \"https://example.com/d\\\\\"", "URL: https://example.com/d\\"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(action_text(c.program, c.arguments), c.shown) << c.arguments;
}

// A round trip: browser_arguments writes the command line for a template and a URL, and
// action_text must find the same URL in it again. The 11 templates and 7 URLs give 77 pairs, so a
// change to how one side quotes shows up here unless the other follows.
TEST(CreatedTasks, AWebSiteReadsAsItsUrlInEveryShapeOfTheBrowsersCommand) {
    const std::string browser = "C:\\Program Files\\Browser\\browser.exe";
    // Every spelling of the single-argument switch, behind which a browser
    // takes the rest unsplit, and the placeholder quoted, bare, amid other
    // arguments or missing.
    const std::vector<std::string> templates = {
        "\"%1\"", "%1", "--single-argument %1", "-single-argument %1", "/single-argument %1",
        "--profile x --single-argument %1", "--single-argument \"%1\"", "-osint -url \"%1\"", "\"%1\" --new-window", "--new-window %L", ""};
    // Each URL after the first strains one thing: query characters, a blank, one and then three
    // backslashes at the end that would escape a closing quote, words before the address, and
    // percent signs that could be taken for a placeholder or a variable such as %CD%.
    const std::vector<std::string> urls = {"https://example.com/", "https://example.com/?a=b&c=d#frag",
                                           "https://example.com/a b", "https://example.com/dir\\",
                                           "https://example.com/dir\\\\\\", "見て https://example.com/",
                                           "http://例え.jp/%E6%97%A5?q=%CD%"};
    for (const std::string& t : templates)
        for (const std::string& url : urls) {
            // The arguments come from the program's own builder, not from literals, so the
            // expected text holds for whatever quoting the builder chooses.
            const std::string arguments = browser_arguments(t, url);
            EXPECT_EQ(action_text(browser, arguments), "URL: " + url) << arguments;
        }
    // Web sites of earlier versions, opened through the shell.
    EXPECT_EQ(action_text("C:\\Windows\\explorer.exe", "\"https://example.com/\""), "URL: https://example.com/");
}

// A trigger's text is built from its kind first: 1 runs once, 2 runs every so many days, 9 runs at
// logon, and 8 stands here for the kinds without words of their own.
TEST(CreatedTasks, TheTriggerReadsAsTheFormsNameIt) {
    struct Case {
        std::vector<ListedTrigger> triggers;
        std::string shown;
    };
    // Triggers are filled by position: kind, start, end, days between runs, delay. A logon trigger
    // shows its delay in minutes, so PT1H30M reads as 60 + 30 = 90, and its start is left out even
    // when it has one. An end adds the expiry in brackets, several triggers are joined with a
    // Japanese comma, and an empty list has a word of its own.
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

// Seconds are cut off, not rounded: 09:07:30 stays 09:07. A missing time reads as a word rather
// than as empty text.
TEST(CreatedTasks, TimesReadAsDatesAndMinutes) {
    EXPECT_EQ(run_time_text(LocalDateTime{2026, 3, 5, 9, 7, 30}), "2026/03/05 09:07");
    EXPECT_EQ(run_time_text(std::nullopt), "なし");
}

// The order of the rules matters. Zero is success; a code the program has words for uses them even
// when the system offers a text; another code with the top bit set takes the system's text, or a
// plain error word when there is none; what remains is an exit code in decimal, so 0x00041399
// reads as 267161.
TEST(CreatedTasks, ResultsReadAsWordsWithTheirCode) {
    struct Case {
        unsigned long code;
        std::string system_text, shown;
    };
    const std::vector<Case> cases = {
        {0, "", "成功"},
        // The scheduler's own codes in the program's words, whatever the system says.
        {0x00041303, "タスクはまだ実行されていません。", "まだ実行されていません (0x00041303)"},
        {0x00041300, "", "実行の準備ができています (0x00041300)"},
        {0x00041301, "", "実行中です (0x00041301)"},
        {0x00041302, "", "無効になっています (0x00041302)"},
        {0x00041306, "", "ユーザーによって終了されました (0x00041306)"},
        {0x00041325, "", "実行を要求しました (0x00041325)"},
        {0x80041326, "", "タスクが無効になっているため開始されませんでした (0x80041326)"},
        {0x8004131F, "", "このタスクはすでに実行中です (0x8004131F)"},
        {0x80041330, "", "タスクの定義に廃止された機能が使われています (0x80041330)"},
        {0x80070002, "指定されたファイルが見つかりません。", "プログラムまたはファイルが見つかりません (0x80070002)"},
        {0x80070005, "", "アクセスが拒否されました (0x80070005)"},
        // Other failures in the system's words, else as an error.
        {0x8007000D, "データが無効です。", "データが無効です。 (0x8007000D)"},
        {0x80004005, "", "エラー (0x80004005)"},
        // A program's own exit code is a number, never a system error.
        {1, "ファンクションが間違っています。", "終了コード 1"},
        {7, "", "終了コード 7"},
        {0x00041399, "", "終了コード 267161"},
    };
    // The step through int makes bit 31 the sign even where long is wider than 32 bits, so
    // 0x80070002 reaches result_text as the negative number a 32-bit failure code is.
    for (const Case& c : cases)
        EXPECT_EQ(result_text(static_cast<long>(static_cast<int>(c.code)), c.system_text), c.shown) << std::hex << c.code;
}

// Running wins over everything, even over a task that is switched off. Otherwise either sign of
// being off, the enabled flag or the disabled state, is enough to read as disabled; queued and
// unknown count as enabled.
TEST(CreatedTasks, AStateReadsAsTheTaskIsSwitched) {
    struct Case {
        bool enabled;
        TaskState state;
        const char* shown;
    };
    const Case cases[] = {
        {true, TaskState::ready, "有効"},       {true, TaskState::queued, "有効"},
        {true, TaskState::unknown, "有効"},     {false, TaskState::disabled, "無効"},
        {false, TaskState::ready, "無効"},      {false, TaskState::queued, "無効"},
        {true, TaskState::disabled, "無効"},    {true, TaskState::running, "実行中"},
        {false, TaskState::running, "実行中"},
    };
    for (const Case& c : cases) {
        ListedTask task;
        task.enabled = c.enabled;
        task.state = c.state;
        EXPECT_EQ(state_text(task), c.shown) << c.enabled << " " << static_cast<int>(c.state);
    }
}

TEST(CreatedTasks, OnlyTheShutdownToolWithItsSwitchTurnsTheComputerOff) {
    struct Case {
        const char* program;
        const char* arguments;
        PowerEffect effect;
    };
    const Case cases[] = {
        {"C:\\Windows\\System32\\shutdown.exe", "-s -f", PowerEffect::shutdown},
        {"C:\\Windows\\System32\\shutdown.exe", "-r -f", PowerEffect::restart},
        {"c:\\windows\\system32\\SHUTDOWN.EXE", "/S /T 60", PowerEffect::shutdown},
        {"shutdown.exe", "/g", PowerEffect::restart},
        {"C:\\Windows\\System32\\shutdown.exe", "/p", PowerEffect::shutdown},
        {"C:\\Windows\\System32\\shutdown.exe", "-a", PowerEffect::none},
        {"C:\\Windows\\System32\\shutdown.exe", "-l", PowerEffect::none},
        {"C:\\Windows\\System32\\shutdown.exe", "-sf", PowerEffect::none},
        {"C:\\Tools\\myshutdown.exe", "-s -f", PowerEffect::none},
        {"C:\\Windows\\notepad.exe", "-s", PowerEffect::none},
    };
    for (const Case& c : cases) EXPECT_EQ(power_effect(c.program, c.arguments), c.effect) << c.program << " " << c.arguments;
}

// A plain task that runs every 3 days at 09:00 and has no power effect, so tests change just the
// fields they are about. The author is a parameter because it alone decides whether the program
// treats the task as its own.
ListedTask task_of(const std::string& name, const std::string& author) {
    ListedTask t;
    t.name = name;
    t.author = author;
    t.state = TaskState::ready;
    t.program = "C:\\Windows\\notepad.exe";
    t.triggers = {{2, "2026-12-21T09:00:00", "", 3, ""}};
    return t;
}

// Ownership is an exact match of the author: the same name in lower case and an empty author are
// both left out, and one row of four remains.
TEST(CreatedTasks, OnlyTheProgramsOwnTasksAreListedWithEveryColumn) {
    ListedTask own = task_of("毎朝のバックアップ", "Quillmere");
    own.next_run = LocalDateTime{2026, 12, 24, 9, 0};
    own.last_run = LocalDateTime{2026, 12, 21, 9, 0, 5};
    own.last_result = static_cast<long>(0x8007010B);
    own.last_result_text = "ディレクトリ名が無効です。";
    const std::vector<ListedTask> tasks = {task_of("Defrag", "Microsoft Corporation"), own,
                                           task_of("quillmere", "quillmere"), task_of("空", "")};
    const std::vector<TaskRow> rows = own_task_rows(tasks);
    // An assertion that ends the test, because the lines after it index rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].texts,
              (std::array<std::string, kTaskColumnCount>{"毎朝のバックアップ", "アプリ: C:\\Windows\\notepad.exe",
                                                         "3日毎 09:00", "2026/12/24 09:00", "2026/12/21 09:00",
                                                         "ディレクトリ名が無効です。 (0x8007010B)", "有効"}));
    // The summary repeats the seven columns one to a line, then adds the program path, the
    // arguments and the privileges. Empty arguments keep their line, with the label and its
    // trailing blank.
    EXPECT_EQ(task_summary(rows[0]),
              "名前: 毎朝のバックアップ\n実行する内容: アプリ: C:\\Windows\\notepad.exe\nトリガー: 3日毎 09:00\n"
              "次回の実行: 2026/12/24 09:00\n前回の実行: 2026/12/21 09:00\n"
              "前回の結果: ディレクトリ名が無効です。 (0x8007010B)\n状態: 有効\n"
              "プログラム: C:\\Windows\\notepad.exe\n引数: \n管理者権限: なし");
    // The copy changes the task and leaves the ready-made column texts alone, so the last line of
    // the summary has to be read from the task itself.
    TaskRow elevated = rows[0];
    elevated.task.highest_privileges = true;
    EXPECT_TRUE(task_summary(elevated).ends_with("\n管理者権限: あり")) << task_summary(elevated);
}

// Reduces rows to their names in row order, which makes a sort or a filter comparable in one line.
std::vector<std::string> names(const std::vector<TaskRow>& rows) {
    std::vector<std::string> out;
    for (const TaskRow& r : rows) out.push_back(r.task.name);
    return out;
}

// Every sort works on the rows as the sort before it left them, so the expected order of ties
// depends on the sequence of calls below. Moving or removing one call can change what the next one
// must give.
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

    // A task without a next run counts as later than any date: c in 2026, b in 2027, then a and d
    // in the order they were listed.
    sort_rows(rows, TaskColumn::next_run, true);
    EXPECT_EQ(names(rows), (std::vector<std::string>{"c", "b", "a", "d"}));
    // Descending is not the ascending list read backwards, which would give d, a, b, c. The tied
    // tasks a and d keep their order and just move to the front.
    sort_rows(rows, TaskColumn::next_run, false);
    EXPECT_EQ(names(rows), (std::vector<std::string>{"a", "d", "b", "c"}));
    sort_rows(rows, TaskColumn::name, true);
    EXPECT_EQ(names(rows), (std::vector<std::string>{"a", "b", "c", "d"}));
    // c and d tie with their untouched result and keep the order of the sort by name. b comes last
    // because its code is compared without a sign; as a signed 32-bit number it would be negative
    // and come first.
    sort_rows(rows, TaskColumn::last_result, true);
    EXPECT_EQ(names(rows), (std::vector<std::string>{"c", "d", "a", "b"}));
}

TEST(CreatedTasks, TheSavedFileIsUtf16WithAByteOrderMark) {
    // The explicit length is needed because the bytes hold zeros, which would end a plain literal
    // early: 2 for the mark and 2 for each of 8 characters make 18. The low byte comes first, so
    // U+65E5 is stored as E5 65.
    EXPECT_EQ(utf16_file_bytes("<a>日</a>"), std::string("\xFF\xFE<\0a\0>\0\xE5\x65<\0/\0a\0>\0", 18));
    // U+1F600 needs a surrogate pair. Less 0x10000 it is 0xF600; the upper ten bits, 0x3D, give
    // D83D and the lower ten, 0x200, give DE00, each stored low byte first.
    EXPECT_EQ(utf16_file_bytes("\xF0\x9F\x98\x80"), std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6));
    // The last character of the Basic Multilingual Plane, and the first and
    // last beyond it as surrogate pairs.
    EXPECT_EQ(utf16_file_bytes("\xEF\xBF\xBF|\xF0\x90\x80\x80|\xF4\x8F\xBF\xBF"),
              std::string("\xFF\xFE\xFF\xFF|\0\x00\xD8\x00\xDC|\0\xFF\xDB\xFF\xDF", 16));
    // The slash, the colon and the question mark, which Windows does not allow in a file name,
    // become one underscore each; the blank stays, and the extension is added.
    EXPECT_EQ(suggested_file_name("毎朝/バックアップ: 1?"), "毎朝_バックアップ_ 1_.xml");
}

// The request with scripted boxes, dialog and scheduler, saving into a
// scratch folder.
class CreatedTasksActions : public ::testing::Test {
protected:
    // One task of the program's own and one of somebody else, so that every test can also show
    // that the second is left alone. The document is held as UTF-8 although its header says
    // UTF-16; exporting is what brings the bytes into line with the header.
    CreatedTasksActions() {
        scheduler.listed = {task_of("毎朝", "Quillmere"), task_of("Other", "Someone")};
        scheduler.documents["毎朝"] = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task>毎朝</Task>";
    }
    // Every call makes a new request over the same fakes, so answers, calls and boxes carry on
    // from one request to the next within a test. An empty writer leaves the ordinary way of
    // saving in place; a test passes its own to make the save fail.
    CreatedTasksRequest request(ContentWriter writer = {}) {
        return CreatedTasksRequest(Services{.messages = &boxes, .scheduler = &scheduler, .dialogs = &dialogs},
                                   std::move(writer));
    }
    // The reference points into scheduler.listed and is good only until that vector is assigned,
    // grows or loses elements. An unknown name throws, so a slip in a test ends it instead of
    // changing nothing.
    ListedTask& listed(const std::string& name) {
        for (ListedTask& t : scheduler.listed)
            if (t.name == name) return t;
        throw Error("no task " + name);
    }
    fakes::FakeMessageBoxes boxes;
    fakes::FakeScheduler scheduler;
    fakes::FakeFileDialogs dialogs;
    testing::ScratchFolder folder{"書き出し"};
};

// The box expected before a deletion. Its kind is part of the comparison, so a question whose
// default is yes would not pass.
const Box delete_question{BoxKind::question_default_no, "タスクの削除", "タスク「毎朝」を削除しますか？"};

TEST_F(CreatedTasksActions, DeletingAsksNamingTheTaskAndNoKeepsIt) {
    // Answers are used up in order: no for the first request, yes for the second.
    boxes.answers = {false, true};
    EXPECT_FALSE(request().remove("毎朝"));
    EXPECT_EQ(scheduler.calls, std::vector<std::string>{"find 毎朝"});
    EXPECT_TRUE(request().remove("毎朝"));
    // The calls add up over both requests. The refused one leaves a single find; the accepted one
    // reads before the question, reads again after the yes, and only then deletes.
    EXPECT_EQ(scheduler.calls, (std::vector<std::string>{"find 毎朝", "find 毎朝", "find 毎朝", "delete 毎朝"}));
    EXPECT_EQ(boxes.shown, (std::vector<Box>{delete_question, delete_question}));
    EXPECT_EQ(names(request().list()), std::vector<std::string>{});
}

// Each action reads its task again and acts only on the program's own:
// another author's task of the same name, or none at all, is left alone.
TEST_F(CreatedTasksActions, AnActionTouchesOnlyATaskThatIsStillTheProgramsOwn) {
    struct Action {
        const char* what;
        std::function<bool(CreatedTasksRequest&)> act;
    };
    // Deletion and export are held to the same order as the others: the check of ownership comes
    // before their question or dialog, so the error is the one box shown.
    const std::vector<Action> actions = {
        {"run", [](CreatedTasksRequest& r) { return r.run_now("毎朝"); }},
        {"switch off", [](CreatedTasksRequest& r) { return r.set_enabled("毎朝", false); }},
        {"delete", [](CreatedTasksRequest& r) { return r.remove("毎朝"); }},
        {"export", [](CreatedTasksRequest& r) { return r.export_xml("毎朝"); }},
    };
    const Box not_own{BoxKind::error, "エラー",
                      "タスク「毎朝」はこのアプリで作成したものではなくなったため、操作できません。"};
    const Box gone{BoxKind::error, "エラー", "タスク「毎朝」はもう登録されていません。"};
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        // Set anew on every pass, because the task put back at the end of the pass before may have
        // any author by then.
        listed("毎朝").author = "Someone";
        const std::vector<ListedTask> before = scheduler.listed;
        boxes.shown.clear();
        scheduler.calls.clear();
        // The same request serves both halves of the pass, so it cannot answer the second from
        // what it read in the first.
        CreatedTasksRequest r = request();
        EXPECT_FALSE(a.act(r));
        EXPECT_EQ(boxes.shown, std::vector<Box>{not_own});
        EXPECT_EQ(scheduler.calls, std::vector<std::string>{"find 毎朝"});
        EXPECT_EQ(scheduler.listed, before);

        // Gone meanwhile.
        const ListedTask kept = listed("毎朝");
        // The task was copied just above, since erasing it ends the life of what listed returned.
        // It goes back into the list at the end of the pass, or the next pass would find nothing
        // to change.
        std::erase_if(scheduler.listed, [](const ListedTask& t) { return t.name == "毎朝"; });
        boxes.shown.clear();
        EXPECT_FALSE(a.act(r));
        EXPECT_EQ(boxes.shown, std::vector<Box>{gone});
        scheduler.listed.insert(scheduler.listed.begin(), kept);
    }
    EXPECT_TRUE(dialogs.suggested.empty());
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

// The question is asked of the task as it is then; after a yes the task is
// read once more before it is touched.
TEST_F(CreatedTasksActions, ATaskThatChangesHandsWhileTheQuestionIsUpIsLeftAlone) {
    // Runs a step of the test's choosing while the question is up and before its answer is given,
    // which is the moment when another program could replace the task.
    class SwappingBoxes : public fakes::FakeMessageBoxes {
    public:
        std::function<void()> on_question;
        bool ask_default_no(const std::string& title, const std::string& text) override {
            on_question();
            return FakeMessageBoxes::ask_default_no(title, text);
        }
    } swapping;
    swapping.on_question = [&] { listed("毎朝").author = "Someone"; };
    // Made a shutdown so that run_now has a question to ask; with the ordinary task it would start
    // at once and the swap would not happen.
    listed("毎朝").program = "C:\\Windows\\System32\\shutdown.exe";
    listed("毎朝").arguments = "-s -f";
    for (const auto& act : std::vector<std::function<bool(CreatedTasksRequest&)>>{
             [](CreatedTasksRequest& r) { return r.remove("毎朝"); },
             [](CreatedTasksRequest& r) { return r.run_now("毎朝"); }}) {
        // The question of the pass before gave the task to someone else, so it is handed back
        // first; otherwise the action would fail at its first read and ask nothing.
        listed("毎朝").author = "Quillmere";
        swapping.answers = {true};
        // Built by hand because request() is wired to the fixture's own boxes, which do not swap
        // the author.
        CreatedTasksRequest r(Services{.messages = &swapping, .scheduler = &scheduler, .dialogs = &dialogs});
        EXPECT_FALSE(act(r));
        // The last box is the one that counts: the question comes first, and the refusal after the
        // yes.
        EXPECT_EQ(swapping.shown.back().text,
                  "タスク「毎朝」はこのアプリで作成したものではなくなったため、操作できません。");
    }
    // rfind with position 0 tests for a prefix, so this counts the calls that do not begin with
    // find. None may remain, although both questions were answered yes.
    EXPECT_EQ(std::count_if(scheduler.calls.begin(), scheduler.calls.end(),
                            [](const std::string& c) { return c.rfind("find", 0) != 0; }),
              0)
        << "nothing but reads";
}

// A run that turns the computer off follows the pattern of a deletion: read, ask with no as the
// default, read again, act. The question names the effect, so the two kinds of task need different
// words.
TEST_F(CreatedTasksActions, RunningAShutdownOrRestartAsksFirstAndNoRunsNothing) {
    struct Case {
        const char* arguments;
        const char* what;
    };
    for (const Case& c : {Case{"-s -f", "シャットダウン"}, Case{"-r -f", "再起動"}}) {
        SCOPED_TRACE(c.what);
        listed("毎朝").program = "C:\\Windows\\System32\\shutdown.exe";
        listed("毎朝").arguments = c.arguments;
        const Box question{BoxKind::question_default_no, "タスクの実行",
                           std::string("タスク「毎朝」を今すぐ実行すると、コンピューターが") + c.what +
                               "されます。実行しますか？"};
        boxes.shown.clear();
        scheduler.calls.clear();
        boxes.answers = {false, true};
        EXPECT_FALSE(request().run_now("毎朝"));
        EXPECT_EQ(scheduler.calls, std::vector<std::string>{"find 毎朝"});
        EXPECT_TRUE(request().run_now("毎朝"));
        // One find from the refused request, then two finds and the run from the accepted one. The
        // lists were cleared at the start of the pass, so the counts do not depend on the case
        // before.
        EXPECT_EQ(scheduler.calls, (std::vector<std::string>{"find 毎朝", "find 毎朝", "find 毎朝", "run 毎朝"}));
        EXPECT_EQ(boxes.shown, (std::vector<Box>{question, question}));
    }
    // Any other task starts without a question.
    listed("毎朝").program = "C:\\Windows\\notepad.exe";
    listed("毎朝").arguments = "";
    boxes.shown.clear();
    EXPECT_TRUE(request().run_now("毎朝"));
    EXPECT_EQ(boxes.shown, std::vector<Box>{});
}

// Three places can fail, and each is set apart below: the action itself, the read that comes
// before it, and the listing. In each case the failure's text reaches the user in an error box and
// the caller gets false or an empty list, not an exception.
TEST_F(CreatedTasksActions, EveryFailureIsShownWithItsTextAndChangesNothing) {
    scheduler.action_failure = "アクセスが拒否されました。 (0x80070005)";
    const Box failure{BoxKind::error, "エラー", *scheduler.action_failure};
    const std::vector<ListedTask> before = scheduler.listed;
    // One answer is enough, since deletion is the only one of the four actions that asks. The yes
    // matters: it takes the deletion past its question to the failure.
    boxes.answers = {true};
    // A path is ready in case the dialog is opened, so an export that went on after the failed
    // read would leave a file behind for the checks below to find.
    dialogs.choices = {folder.file("out.xml")};
    EXPECT_FALSE(request().run_now("毎朝"));
    EXPECT_FALSE(request().set_enabled("毎朝", false));
    EXPECT_FALSE(request().remove("毎朝"));
    EXPECT_FALSE(request().export_xml("毎朝"));
    // The boxes in the order of the calls: run, switch, the question and then the failure of the
    // deletion, export.
    EXPECT_EQ(boxes.shown, (std::vector<Box>{failure, failure, delete_question, failure, failure}));
    EXPECT_EQ(scheduler.listed, before);
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
    EXPECT_EQ(dialogs.suggested, std::vector<std::string>{}) << "a document that cannot be read is not offered";

    // A code that nobody put into words reads as the list's results do.
    scheduler.action_failure = "0x80041326";
    boxes.shown.clear();
    EXPECT_FALSE(request().run_now("毎朝"));
    EXPECT_EQ(boxes.shown,
              (std::vector<Box>{{BoxKind::error, "エラー", "タスクが無効になっているため開始されませんでした (0x80041326)"}}));

    // A task that cannot be read again is not touched.
    scheduler.action_failure.reset();
    // The action would succeed now, so the refusal can come only from the read; the calls confirm
    // that no disable followed the find.
    scheduler.find_failure = "サービスが応答しません。";
    scheduler.calls.clear();
    boxes.shown.clear();
    EXPECT_FALSE(request().set_enabled("毎朝", false));
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", "サービスが応答しません。"}}));
    EXPECT_EQ(scheduler.calls, std::vector<std::string>{"find 毎朝"});
    scheduler.find_failure.reset();

    scheduler.list_failure = "サービスが開始されていません。";
    boxes.shown.clear();
    EXPECT_TRUE(request().list().empty());
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", *scheduler.list_failure}}));
}

// Two facts are kept apart: read tells whether the scheduler gave an answer, and row whether the
// task is still there and the program's own. A caller can thus drop a row that is gone, but must
// not drop one merely because the read failed.
TEST_F(CreatedTasksActions, ATaskReadAgainIsItsNewRowOrNone) {
    listed("毎朝").enabled = false;
    RowReadAgain again = request().read_again("毎朝");
    EXPECT_TRUE(again.read);
    ASSERT_TRUE(again.row);
    EXPECT_EQ(again.row->text(TaskColumn::state), "無効");
    listed("毎朝").author = "Someone";
    again = request().read_again("毎朝");
    EXPECT_TRUE(again.read);
    EXPECT_FALSE(again.row) << "no longer the program's own";
    again = request().read_again("無い");
    EXPECT_TRUE(again.read);
    EXPECT_FALSE(again.row) << "gone";
    scheduler.find_failure = "読めません";
    again = request().read_again("毎朝");
    EXPECT_FALSE(again.read);
    // Not even the failed read shows a box; telling the user is left to the caller.
    EXPECT_TRUE(boxes.shown.empty());
}

// A switch or a run gives the row of the task it found and acted on; where
// nothing was read after all, the row is left for the page to read again.
TEST_F(CreatedTasksActions, AnActionGivesTheRowOfTheTaskAsItFoundAndLeftIt) {
    struct Case {
        const char* what;
        std::function<void(ListedTask&)> before;
        std::function<bool(CreatedTasksRequest&, std::optional<RowReadAgain>*)> act;
        bool done;
        std::vector<std::string> calls;
        // The inner of two optionals: empty when the task was read and is no longer the program's
        // own.
        std::optional<std::string> state;  // the row's state, or no row
        // The outer of the two: false when the action ended without a row to report, as after a
        // question answered no.
        bool row_given;
    };
    // The expected states are those after the action, yet calls hold a single find. The row
    // therefore comes from the task that was found, brought up to date with what the action did,
    // not from a second read.
    const std::vector<Case> cases = {
        {"switch off", [](ListedTask&) {},
         [](CreatedTasksRequest& r, std::optional<RowReadAgain>* row) { return r.set_enabled("毎朝", false, row); },
         true, {"find 毎朝", "disable 毎朝"}, "無効", true},
        {"switch on", [](ListedTask& t) { t.enabled = false; },
         [](CreatedTasksRequest& r, std::optional<RowReadAgain>* row) { return r.set_enabled("毎朝", true, row); },
         true, {"find 毎朝", "enable 毎朝"}, "有効", true},
        {"run", [](ListedTask&) {},
         [](CreatedTasksRequest& r, std::optional<RowReadAgain>* row) { return r.run_now("毎朝", row); },
         true, {"find 毎朝", "run 毎朝"}, "実行中", true},
        {"no longer the program's own", [](ListedTask& t) { t.author = "Someone"; },
         [](CreatedTasksRequest& r, std::optional<RowReadAgain>* row) { return r.set_enabled("毎朝", false, row); },
         false, {"find 毎朝"}, std::nullopt, true},
        {"a shutdown answered no", [](ListedTask& t) {
             t.program = "C:\\Windows\\System32\\shutdown.exe";
             t.arguments = "-s";
         },
         [](CreatedTasksRequest& r, std::optional<RowReadAgain>* row) { return r.run_now("毎朝", row); },
         false, {"find 毎朝"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The actions change the fake's tasks, so the list is made anew before the case applies
        // its own change to it.
        scheduler.listed = {task_of("毎朝", "Quillmere"), task_of("Other", "Someone")};
        c.before(listed("毎朝"));
        scheduler.calls.clear();
        // Meant for the shutdown case, the one that asks; the others must finish without needing
        // an answer.
        boxes.answers = {false};
        std::optional<RowReadAgain> row;
        CreatedTasksRequest r = request();
        EXPECT_EQ(c.act(r, &row), c.done);
        EXPECT_EQ(scheduler.calls, c.calls) << "the task is not read again";
        ASSERT_EQ(row.has_value(), c.row_given);
        // The case without a row ends here, since the checks below look inside it.
        if (!row) continue;
        EXPECT_TRUE(row->read);
        ASSERT_EQ(row->row.has_value(), c.state.has_value());
        if (c.state) {
            EXPECT_EQ(row->row->text(TaskColumn::state), *c.state);
        }
    }

    // A failed action gives no row.
    scheduler.listed = {task_of("毎朝", "Quillmere")};
    scheduler.action_failure = "拒否しました";
    std::optional<RowReadAgain> row;
    EXPECT_FALSE(request().set_enabled("毎朝", false, &row));
    // The outer optional stays empty: after a failure the state of the task is not known, so no
    // row is claimed for it.
    EXPECT_EQ(row, std::nullopt);
}

TEST_F(CreatedTasksActions, ExportingSavesTheDocumentWhereTheUserChose) {
    const std::string path = folder.file("毎朝.xml");
    // The first request meets a cancel and the second a path. A cancel returns false like a
    // failure, but shows no box and writes no file.
    dialogs.choices = {std::nullopt, path};
    EXPECT_FALSE(request().export_xml("毎朝"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
    EXPECT_TRUE(boxes.shown.empty());

    EXPECT_TRUE(request().export_xml("毎朝"));
    EXPECT_EQ(testing::bytes_of(path), utf16_file_bytes(scheduler.documents["毎朝"]));
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::information, "", "保存しました。"}}));
    // The name is suggested on both occasions, so the cancelled request did get as far as the
    // dialog.
    EXPECT_EQ(dialogs.suggested, (std::vector<std::string>{"毎朝.xml", "毎朝.xml"}));
    EXPECT_EQ(dialogs.asked, (std::vector<FileFilter>{FileFilter::task_xml, FileFilter::task_xml}));
}

// A disk that fills up midway: the file that was there stays whole, a new
// one is not left behind, and no temporary file either.
TEST_F(CreatedTasksActions, AFailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
    // Writes the first half before it throws, so that the failure comes when bytes have already
    // reached the disk; throwing at once would not show that a partial file is cleaned up.
    const ContentWriter disk_full = [](OutputFile& file, std::string_view content) {
        file.write(content.substr(0, content.size() / 2));
        throw Error("ディスクがいっぱいです。");
    };
    const std::string old_file = folder.file("old.xml"), new_file = folder.file("new.xml");
    const std::string old_bytes = utf16_file_bytes("<Task>前の文書</Task>");
    testing::put_bytes(old_file, old_bytes);
    // The first save goes over an existing file and the second to a new name, so both promises are
    // tested with the same failure.
    dialogs.choices = {old_file, new_file};
    EXPECT_FALSE(request(disk_full).export_xml("毎朝"));
    EXPECT_FALSE(request(disk_full).export_xml("毎朝"));
    EXPECT_EQ(testing::bytes_of(old_file), old_bytes);
    // The whole folder is compared, which rules out new.xml and a leftover temporary file under
    // whatever name.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"old.xml"});
    EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", "ディスクがいっぱいです。"},
                                             {BoxKind::error, "エラー", "ディスクがいっぱいです。"}}));
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The path for many tasks works without questions or boxes: it lists the authors once, deletes
// what matches exactly, and lets a failure out as an exception. The task of the lower-case author
// survives, as it does in the list.
TEST(DeleteOwnTasks, DeletesOnlyTheProgramsTasksReadingOnlyTheirAuthorsAndStopsAtAFailure) {
    fakes::FakeScheduler scheduler;
    for (const auto& [name, author] : std::vector<std::pair<std::string, std::string>>{
             {"a", "Quillmere"}, {"Defrag", "Microsoft Corporation"}, {"b", "Quillmere"}, {"c", "quillmere"}}) {
        ListedTask t;
        t.name = name;
        t.author = author;
        scheduler.listed.push_back(t);
    }
    EXPECT_EQ(count_own_tasks(scheduler), 2);
    EXPECT_EQ(delete_own_tasks(scheduler), 2);
    // Counting and deleting read the authors once each. No find appears, so the other details of
    // the tasks are not needed for either.
    EXPECT_EQ(scheduler.calls, (std::vector<std::string>{"authors", "authors", "delete a", "delete b"}));
    EXPECT_EQ(scheduler.listed.size(), 2u);

    // Adds a third task by copying one that was left and then renaming it, so that there is again
    // something of the program's own to fail on.
    scheduler.listed.push_back(scheduler.listed.front());
    scheduler.listed.back().name = "d";
    scheduler.listed.back().author = "Quillmere";
    scheduler.action_failure = "アクセスが拒否されました。";
    EXPECT_THROW(delete_own_tasks(scheduler), Error);
    // The two tasks of other authors and the one whose deletion failed.
    EXPECT_EQ(scheduler.listed.size(), 3u);
}

}  // namespace
}  // namespace qm

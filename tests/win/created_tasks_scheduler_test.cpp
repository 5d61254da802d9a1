// The COM adapter's listing, run, switch, delete and export against the
// development stand-in: what the service reports of planted tasks (the next
// run computed from their triggers, the last run and its result), what Run
// really starts, and the service's errors.
#include <windows.h>

#include <gtest/gtest.h>

#include <oleauto.h>
#include <taskschd.h>
#include <wrl/client.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line_win.h"
#include "base/error.h"
#include "scheduling/com_scheduler_win.h"
#include "scheduling/created_tasks.h"
#include "win/seeded_tasks.h"
#include "win/standin_files.h"
#include "win/unreadable_task_service.h"

namespace {

using namespace seeded;
using namespace standin_files;

// Each test plants tasks in the service's folder, drives the scheduler against them and reads back
// both what the scheduler reports and what is stored on disk. The state shared between test,
// service and started programs lies in files: the task folder, the control file that injects
// failures, and the journal of calls. GoogleTest builds a new fixture for each test, so the
// scheduler object is new every time, while the files outlive it and have to be cleared by hand.
class ListedTasks : public testing::Test {
protected:
    // The result of CreateDirectoryW is ignored because a folder that is already there is fine.
    // Clearing it matters more: several tests compare the whole listing or the exact number of
    // tasks, so a task left by an interrupted run would break them.
    void SetUp() override {
        CreateDirectoryW(tasks_folder().c_str(), nullptr);
        clear_folder(tasks_folder());
    }
    // The control file goes too, or a failure injected by one test would hit the service calls of
    // the next. Deleting it when no test wrote it merely fails, which is ignored.
    void TearDown() override {
        DeleteFileW(control_path().c_str());
        clear_folder(tasks_folder());
    }
    // Goes through the author listing, not list_tasks, so it exercises the shorter read of each
    // task. Sorting frees the callers from the order in which the service enumerates.
    std::vector<std::string> authors_listed() {
        std::vector<std::string> names;
        for (const qm::TaskAuthor& t : scheduler.list_task_authors()) names.push_back(t.name + " by " + t.author);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Lists everything again on each call, so the answer is the state at that moment and can be
    // polled. The name must match exactly, including case. It yields nullopt when no such task is
    // listed, and callers that dereference the result directly rely on the task being there.
    std::optional<qm::ListedTask> listed(const std::string& name) {
        for (qm::ListedTask& t : scheduler.list_tasks())
            if (t.name == name) return t;
        return std::nullopt;
    }
    qm::ComScheduler scheduler;
};

TEST_F(ListedTasks, TheNextRunComesFromTheTriggers) {
    struct Case {
        const char* name;
        std::string triggers;
        bool enabled;
        std::optional<qm::LocalDateTime> next;
    };
    // Days are offsets from today. Every third day from day -1 gives day 2, since today is day 0
    // and -1 + 3 = 2. A daily trigger at 00:00 has already passed today's time, so it gives day 1.
    // With an end at day 1, 9:00 the run on day 2 falls outside and nothing is left. Of day 5 at
    // 8:00 and day 2 at 9:00 the date decides, not the time of day, so day 2 wins.
    const std::vector<Case> cases = {
        {"every third day since yesterday", daily_trigger(day_at(-1, 9, 0), 3), true, day_at(2, 9, 0)},
        {"every day since last year, past today's time", daily_trigger(day_at(-400, 0, 0), 1), true, day_at(1, 0, 0)},
        {"once, in the past", time_trigger(day_at(-1, 10, 0)), true, std::nullopt},
        {"once, tomorrow", time_trigger(day_at(1, 10, 0)), true, day_at(1, 10, 0)},
        {"expired yesterday", daily_trigger(day_at(-10, 9, 0), 1, day_at(-1, 12, 0)), true, std::nullopt},
        {"expiring before its next day", daily_trigger(day_at(-1, 9, 0), 3, day_at(1, 9, 0)), true, std::nullopt},
        {"at logon", logon_trigger("PT5M"), true, std::nullopt},
        {"switched off", daily_trigger(day_at(-1, 9, 0), 3), false, std::nullopt},
        {"the earlier of two", time_trigger(day_at(5, 8, 0)) + daily_trigger(day_at(-1, 9, 0), 3), true,
         day_at(2, 9, 0)},
    };
    for (const Case& c : cases) plant(c.name, Seed{.triggers = c.triggers, .enabled = c.enabled});
    const std::vector<qm::ListedTask> tasks = scheduler.list_tasks();
    // The count is checked first so that an extra or missing row is noticed, since the loop below
    // only looks up the names it planted.
    ASSERT_EQ(tasks.size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<qm::ListedTask> task = listed(c.name);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->next_run, c.next);
        EXPECT_EQ(task->enabled, c.enabled);
        EXPECT_EQ(task->state, c.enabled ? qm::TaskState::ready : qm::TaskState::disabled);
        EXPECT_EQ(task->last_run, std::nullopt) << "never run";
        // A task that has never run still carries a result code, and it is not 0. Code that takes
        // any nonzero result for a failed run would misreport such a task.
        EXPECT_EQ(task->last_result, 0x41303);
    }
}

TEST_F(ListedTasks, EveryTaskIsListedWithItsAuthorTriggersAndAction) {
    // The command holds empty quotes, a quoted address and an ampersand. The ampersand has to be
    // escaped in the stored XML and must come back as the plain character.
    plant("Mine", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3, day_at(300, 9, 0)),
                       .command = "C:\\Windows\\System32\\cmd.exe",
                       .arguments = "/c start \"\" \"https://example.com/?a=1&b=2\""});
    plant("Hidden mine", Seed{.triggers = logon_trigger("PT5M"), .hidden = true});
    plant("Theirs", Seed{.author = "Microsoft Corporation", .triggers = time_trigger(day_at(1, 3, 0))});
    std::vector<qm::ListedTask> tasks = scheduler.list_tasks();
    std::vector<std::string> names;
    for (const auto& t : tasks) names.push_back(t.name + " by " + t.author);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Hidden mine by Quillmere", "Mine by Quillmere",
                                               "Theirs by Microsoft Corporation"}));

    const qm::ListedTask mine = *listed("Mine");
    // The row for the daily trigger carries its interval of 3 and an empty delay. The logon
    // trigger checked further down is the reverse: interval 0, no end, and the delay kept as the
    // text PT5M.
    EXPECT_EQ(mine.triggers,
              (std::vector<qm::ListedTrigger>{{2, boundary(day_at(-1, 9, 0)), boundary(day_at(300, 9, 0)), 3, ""}}));
    EXPECT_EQ(mine.program, "C:\\Windows\\System32\\cmd.exe");
    EXPECT_EQ(mine.arguments, "/c start \"\" \"https://example.com/?a=1&b=2\"");
    EXPECT_EQ(listed("Hidden mine")->triggers,
              (std::vector<qm::ListedTrigger>{{9, "2026-01-01T00:00:00", "", 0, "PT5M"}}));
}

TEST_F(ListedTasks, RunStartsTheStoredCommandLineAndKeepsItsExitCode) {
    // The recorder is told to end with 7, a value that can't be mistaken for success or for the
    // code of a task that never ran.
    RecordingProgram recorder(7);
    // Each part can be damaged in its own way: quotes around a path with a blank, characters
    // outside ASCII, a variable within quotes, and doubled blanks that splitting and rejoining
    // would collapse.
    const std::string arguments = "\"C:\\a b\\メモ.txt\" /x \"%TEMP%-kept\"  two  blanks";
    plant("Run me",
          Seed{.triggers = time_trigger(day_at(1, 10, 0)), .command = recorder.path(), .arguments = arguments});

    scheduler.run_task("Run me");
    const std::optional<std::string> seen = recorder.arguments();
    ASSERT_TRUE(seen);
    // Environment variables are the service's to expand; nothing else changes.
    char temp[MAX_PATH];
    GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
    std::string expected = arguments;
    // The 6 is the length of %TEMP%, so just the variable is replaced and the "-kept" right behind
    // it stays.
    expected.replace(expected.find("%TEMP%"), 6, temp);
    EXPECT_EQ(*seen, expected);

    // The program may have written its arguments before the service has noticed its end, so the
    // result is read only once the state has left running. Reading earlier could still find the
    // result from before the exit.
    ASSERT_TRUE(wait_until([&] { return listed("Run me")->state != qm::TaskState::running; }));
    const qm::ListedTask after = *listed("Run me");
    EXPECT_EQ(after.last_result, 7);
    ASSERT_TRUE(after.last_run);
    // The exact second of the start is unknown here, so the run is only required to be no earlier
    // than today's midnight.
    EXPECT_GE(*after.last_run, day_at(0, 0, 0));
    EXPECT_EQ(after.state, qm::TaskState::ready);
}

TEST_F(ListedTasks, ASwitchedOffTaskDoesNotRunAndAMissingProgramIsItsResult) {
    plant("Off", Seed{.triggers = time_trigger(day_at(1, 10, 0)), .enabled = false});
    try {
        scheduler.run_task("Off");
        ADD_FAILURE() << "a switched-off task ran";
    } catch (const qm::Error& e) {
        // The code is looked for inside the message because the words around it come from the
        // service and may differ.
        EXPECT_NE(std::string(e.what()).find("0x80041326"), std::string::npos) << e.what();
    }
    plant("Gone program",
          Seed{.triggers = time_trigger(day_at(1, 10, 0)), .command = "C:\\Windows\\no-such-program.exe"});
    // No exception is expected here: the start request is accepted, and the missing program shows
    // up only as the task's last result. A caller can't conclude from a normal return of run_task
    // that the program started.
    scheduler.run_task("Gone program");
    const qm::ListedTask gone = *listed("Gone program");
    // The cast compares bit patterns. Held as a signed 32-bit number, 0x80070002 is -2147024894
    // and would not equal the unsigned literal.
    EXPECT_EQ(static_cast<unsigned long>(gone.last_result), 0x80070002ul);
    EXPECT_TRUE(gone.last_run);
    EXPECT_FALSE(gone.last_result_text.empty());
}

TEST_F(ListedTasks, SwitchingChangesTheStoredTaskAndDeletingRemovesOnlyIt) {
    plant("Switch", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    plant("Other", Seed{.author = "Someone", .triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    // Kept as complete text so that any change to the other task shows, not just one in a chosen
    // element.
    const std::string other_before = stored_xml(L"Other");

    scheduler.set_task_enabled("Switch", false);
    EXPECT_EQ(element(stored_xml(L"Switch"), "Settings/Enabled"), "false");
    // The document has two kinds of Enabled, one for the task and one for each trigger. Switching
    // must touch only the task's own, or switching on again could not tell which triggers had been
    // off before.
    EXPECT_EQ(element(stored_xml(L"Switch"), "Triggers/CalendarTrigger/Enabled"), "true");
    EXPECT_EQ(listed("Switch")->state, qm::TaskState::disabled);
    EXPECT_EQ(listed("Switch")->next_run, std::nullopt);
    scheduler.set_task_enabled("Switch", true);
    EXPECT_EQ(element(stored_xml(L"Switch"), "Settings/Enabled"), "true");
    // Switching back on brings the schedule back unchanged: the start at day -1 plus 3 days is day
    // 2 again.
    EXPECT_EQ(listed("Switch")->next_run, day_at(2, 9, 0));

    scheduler.delete_task("Switch");
    EXPECT_EQ(task_files(), std::vector<std::wstring>{L"Other"});
    EXPECT_EQ(stored_xml(L"Other"), other_before);
    // A task that is not there: the service's "file not found".
    for (const auto& action : std::vector<std::function<void()>>{
             [&] { scheduler.delete_task("Switch"); }, [&] { scheduler.run_task("Switch"); },
             [&] { scheduler.set_task_enabled("Switch", true); }, [&] { (void)scheduler.task_xml("Switch"); }}) {
        // ADD_FAILURE only records and carries on, so a call that returns quietly is reported and
        // the remaining actions are still tried.
        try {
            action();
            ADD_FAILURE() << "no failure for a missing task";
        } catch (const qm::Error& e) {
            EXPECT_NE(std::string(e.what()).find("0x80070002"), std::string::npos) << e.what();
        }
    }
}

// An action gets its task once, checks the author on that object and acts on
// it, then reads its row from it; another author's task, or none, is left
// alone without a call that acts.
TEST_F(ListedTasks, AnActionGetsItsTaskOnceAndActsOnlyWhereThatTaskIsTheProgramsOwn) {
    RecordingProgram recorder(0);
    using Found = qm::ActedTask::Found;
    // The rows fill these fields by position, so reordering or inserting a field shifts the
    // meaning of every row below.
    struct Case {
        const char* what;
        qm::TaskAct act;
        std::string author;
        bool enabled;                // as planted
        // False leaves the folder empty, which is the case of a task that is gone by the time the
        // action comes.
        bool plant = true;
        bool hold = false;           // may_act refuses
        Found found;
        // Null where nothing is stored afterwards, which skips the check of the document.
        const char* stored_enabled;  // Settings/Enabled afterwards
        const char* acting_call;     // the call that acts, made once or not at all
    };
    // Where another author's task is to be switched, it is planted in the opposite state: enabled
    // for "switch off another's", disabled for "switch on another's". A switch that wrongly went
    // through would therefore change the stored value.
    const std::vector<Case> cases = {
        {"switch off the program's own", qm::TaskAct::disable, "Quillmere", true, true, false, Found::acted, "false",
         "IRegisteredTask::put_Enabled"},
        {"switch on the program's own", qm::TaskAct::enable, "Quillmere", false, true, false, Found::acted, "true",
         "IRegisteredTask::put_Enabled"},
        {"run the program's own", qm::TaskAct::run, "Quillmere", true, true, false, Found::acted, "true",
         "IRegisteredTask::Run"},
        {"switch off another's", qm::TaskAct::disable, "Someone", true, true, false, Found::not_own, "true",
         "IRegisteredTask::put_Enabled"},
        {"switch on another's", qm::TaskAct::enable, "Someone", false, true, false, Found::not_own, "false",
         "IRegisteredTask::put_Enabled"},
        {"run another's", qm::TaskAct::run, "Someone", true, true, false, Found::not_own, "true",
         "IRegisteredTask::Run"},
        {"held by the caller", qm::TaskAct::disable, "Quillmere", true, true, true, Found::held, "true",
         "IRegisteredTask::put_Enabled"},
        {"gone", qm::TaskAct::run, "Quillmere", true, false, false, Found::gone, nullptr, "IRegisteredTask::Run"},
    };
    const auto own = [](const std::string& author) { return author == "Quillmere"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_folder(tasks_folder());
        if (c.plant)
            plant("Act", Seed{.author = c.author,
                              .triggers = daily_trigger(day_at(-1, 9, 0), 3),
                              .command = recorder.path(),
                              .enabled = c.enabled});
        // Started after planting, so that the journal read below covers the one action and not its
        // preparation.
        start_journal();
        std::vector<std::string> seen_by_caller;
        // The task is asked for as "act" but planted as "Act", so the lookup has to ignore case
        // and the returned row has to carry the stored spelling. The last callback is the caller's
        // final say: it sees the row before anything is done, and returning false holds the
        // action.
        const qm::ActedTask outcome = scheduler.act_on_own_task("act", c.act, own, [&](const qm::ListedTask& t) {
            seen_by_caller.push_back(t.program);
            return !c.hold;
        });
        EXPECT_EQ(outcome.found, c.found);
        int gets = 0, acts = 0;
        for (const std::string& line : journal()) {
            // rfind with position 0 tests for a prefix. The blank after GetTask keeps
            // ITaskFolder::GetTasks from being counted too.
            gets += line.rfind("ITaskFolder::GetTask ", 0) == 0;
            // The second comparison catches a call journalled with nothing after its name, which
            // has no blank to match.
            acts += line.rfind(std::string(c.acting_call) + " ", 0) == 0 || line == c.acting_call;
        }
        EXPECT_EQ(gets, 1) << "the task is got once";
        EXPECT_EQ(acts, c.found == Found::acted ? 1 : 0);
        // Held counts as found: the author check passed and only the caller refused, so the row is
        // returned in that case as well.
        const bool own_found = c.found == Found::acted || c.found == Found::held;
        // The caller is asked exactly once for the program's own task and not at all for another
        // author's or a missing one.
        EXPECT_EQ(seen_by_caller, own_found ? std::vector<std::string>{recorder.path()} : std::vector<std::string>{});
        if (c.stored_enabled) {
            EXPECT_EQ(element(stored_xml(L"Act"), "Settings/Enabled"), c.stored_enabled);
        }
        if (!own_found) {
            EXPECT_EQ(outcome.task, std::nullopt);
            continue;
        }
        ASSERT_TRUE(outcome.task);
        EXPECT_EQ(outcome.task->name, "Act") << "the registered name, not the one asked for";
        EXPECT_EQ(outcome.task->author, "Quillmere");
        // Nothing was done to a held task, so the checks of the row after an action don't apply.
        if (c.found == Found::held) continue;
        // The row as it is after the action, read from the same task.
        if (c.act == qm::TaskAct::run) {
            EXPECT_TRUE(outcome.task->last_run) << "the run just started";
            // The journal shows only that Run was called; the recorder shows that the program
            // really started.
            EXPECT_TRUE(recorder.arguments());
        } else {
            // Compared with a fresh reading, so a row taken before the switch and returned
            // unchanged would differ in its enabled state.
            EXPECT_EQ(*outcome.task, *scheduler.find_task("Act"));
            EXPECT_EQ(outcome.task->enabled, c.act == qm::TaskAct::enable);
        }
    }
}

// A task whose definition cannot be read cannot be shown to be the
// program's: the listing, the author listing of the switches and the
// switches themselves leave it out and go on with the rest.
TEST_F(ListedTasks, ATaskThatCannotBeReadIsLeftOutAndTheOthersAreListedCountedAndRemoved) {
    for (const char* name : {"Mine", "Broken", "Also mine"}) plant(name, Seed{.triggers = time_trigger(day_at(1, 10, 0))});
    // A second scheduler on a service of its own, in which the definition of "Broken" fails to
    // read. The tasks themselves lie in the same folder as for the fixture's scheduler.
    qm::ComScheduler broken(unreadable::factory(L"Broken"));
    std::vector<std::string> names;
    for (const qm::ListedTask& t : broken.list_tasks()) names.push_back(t.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Also mine", "Mine"}));
    names.clear();
    for (const qm::TaskAuthor& t : broken.list_task_authors()) names.push_back(t.name + " by " + t.author);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Also mine by Quillmere", "Mine by Quillmere"}));
    // Asking for the unreadable task by name throws, unlike the listings, which skip it. A name
    // that doesn't exist is no error and gives nullopt, so callers can tell the two apart.
    EXPECT_THROW((void)broken.find_task("Broken"), qm::Error);
    ASSERT_TRUE(broken.find_task("Mine"));
    EXPECT_EQ(broken.find_task("Mine")->author, "Quillmere");
    EXPECT_EQ(broken.find_task("No such task"), std::nullopt);

    // Counting comes first because deleting removes what is counted. Both give 2 although three
    // tasks were planted alike, and the unreadable one must still be in the folder afterwards.
    EXPECT_EQ(qm::count_own_tasks(broken), 2);
    EXPECT_EQ(qm::delete_own_tasks(broken), 2);
    EXPECT_EQ(task_files(), std::vector<std::wstring>{L"Broken"});
}

// The listing reads of another author's task no more than its author, and
// the switches' listing reads of every task its name and author alone.
TEST_F(ListedTasks, ATaskOfAnotherAuthorIsReadNoFurtherThanItsAuthor) {
    plant("Mine", Seed{.triggers = time_trigger(day_at(1, 10, 0))});
    plant("Theirs", Seed{.author = "Someone", .triggers = time_trigger(day_at(1, 10, 0))});
    // Emptied after planting, so the counts below come from the one listing that follows.
    write_file(journal_path(), "");
    const std::vector<qm::ListedTask> tasks =
        scheduler.list_tasks([](const std::string& author) { return author == "Quillmere"; });
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].name, "Mine");
    // Two tasks are stored and only one passes the author filter, so each count must be 1. A 2
    // would mean that the other author's task was read before it was dropped.
    int state_reads = 0, trigger_reads = 0;
    for (const std::string& line : journal()) {
        state_reads += line.rfind("IRegisteredTask::get_State", 0) == 0;
        trigger_reads += line.rfind("ITaskDefinition::get_Triggers", 0) == 0;
    }
    EXPECT_EQ(state_reads, 1);
    EXPECT_EQ(trigger_reads, 1);

    write_file(journal_path(), "");
    EXPECT_EQ(authors_listed(), (std::vector<std::string>{"Mine by Quillmere", "Theirs by Someone"}));
    std::vector<std::string> reads;
    for (const std::string& line : journal()) {
        // Cuts the line down to the name of the call. If there is no blank, find returns npos and
        // substr keeps the whole line.
        const std::string call = line.substr(0, line.find(' '));
        if (call.rfind("IRegisteredTask::", 0) == 0 || call.rfind("ITaskDefinition::", 0) == 0 ||
            call.rfind("IRegistrationInfo::", 0) == 0)
            reads.push_back(call);
    }
    std::sort(reads.begin(), reads.end());
    // unique drops only neighbouring duplicates, hence the sort before it. What remains is the set
    // of distinct calls, independent of how many tasks there are.
    reads.erase(std::unique(reads.begin(), reads.end()), reads.end());
    EXPECT_EQ(reads, (std::vector<std::string>{"IRegisteredTask::get_Definition", "IRegisteredTask::get_Name",
                                               "IRegistrationInfo::get_Author",
                                               "ITaskDefinition::get_RegistrationInfo"}));
}

TEST_F(ListedTasks, AnInjectedFailureReachesTheCallerWithItsText) {
    plant("Task", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3)});
    // Compared after every case. The same task serves all of them, so a deletion or switch that
    // took effect despite its reported failure is caught at once and not in a later case.
    const std::string before = stored_xml(L"Task");
    struct Case {
        const char* call;
        std::function<void()> action;
    };
    const std::vector<Case> cases = {
        {"IRegisteredTask::Run", [&] { scheduler.run_task("Task"); }},
        {"IRegisteredTask::put_Enabled", [&] { scheduler.set_task_enabled("Task", false); }},
        {"ITaskFolder::DeleteTask", [&] { scheduler.delete_task("Task"); }},
        {"IRegisteredTask::get_Xml", [&] { (void)scheduler.task_xml("Task"); }},
        {"ITaskFolder::GetTasks", [&] { (void)scheduler.list_tasks(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A control line holds the call to fail, the HRESULT it returns and the error text. The
        // text isn't ASCII, so its encoding is tested on the whole way into the exception.
        write_file(control_path(), std::string(c.call) + " 0x80070005 停止中のため受け付けません\n");
        try {
            c.action();
            ADD_FAILURE() << "no failure";
        } catch (const qm::Error& e) {
            // The whole message is compared: the service's text first, then the code in brackets.
            EXPECT_EQ(std::string(e.what()), "停止中のため受け付けません (0x80070005)");
        }
        EXPECT_EQ(stored_xml(L"Task"), before);
    }
}

TEST_F(ListedTasks, TheExportedDocumentRegistersAgainFromXml) {
    // A task of the program's own, registered as the forms register.
    plant("Seed", Seed{.triggers = daily_trigger(day_at(-1, 9, 0), 3, day_at(30, 9, 0)),
                       .arguments = "\"C:\\メモ & <a>.txt\""});
    const std::string xml = scheduler.task_xml("Seed");
    EXPECT_EQ(xml, stored_xml(L"Seed"));
    const std::string bytes = qm::utf16_file_bytes(xml);
    // Must stop the test when it fails, because the subtraction of 2 below would wrap around on a
    // shorter string.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // Skips the two bytes of the byte order mark and reads the rest as 16-bit units, the size of
    // wchar_t on Windows. Converted back, it must give the same text.
    EXPECT_EQ(qm::narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2)),
              xml);

    // As schtasks /create /xml does: the document's text through RegisterTask.
    Microsoft::WRL::ComPtr<ITaskService> service;
    ASSERT_HRESULT_SUCCEEDED(qm::create_task_service(service.GetAddressOf()));
    // Empty variants make Connect use the local computer and the current user. The same value
    // later serves as the absent user, password and security descriptor of RegisterTask.
    VARIANT empty;
    VariantInit(&empty);
    ASSERT_HRESULT_SUCCEEDED(service->Connect(empty, empty, empty, empty));
    Microsoft::WRL::ComPtr<ITaskFolder> root;
    BSTR root_path = SysAllocString(L"\\");
    ASSERT_HRESULT_SUCCEEDED(service->GetFolder(root_path, &root));
    SysFreeString(root_path);
    const std::wstring wide = qm::widen(xml);
    // The length is passed explicitly, so the BSTR holds the complete text. Every BSTR here stays
    // the caller's to free, after the last call that uses it.
    BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    BSTR name = SysAllocString(L"Copy");
    Microsoft::WRL::ComPtr<IRegisteredTask> copy;
    EXPECT_HRESULT_SUCCEEDED(
        root->RegisterTask(name, text, TASK_CREATE_OR_UPDATE, empty, empty, TASK_LOGON_NONE, empty, &copy));
    // Triggers is never closed, so this is not well-formed XML. It is registered under the name of
    // the good copy with the update flag, and the checks that follow read "Copy" again, so a
    // rejected document must leave the existing task as it was.
    BSTR garbage = SysAllocString(L"<Task><Triggers></Task>");
    EXPECT_EQ(root->RegisterTask(name, garbage, TASK_CREATE_OR_UPDATE, empty, empty, TASK_LOGON_NONE, empty, nullptr),
              static_cast<HRESULT>(0x8004131A));
    SysFreeString(garbage);
    SysFreeString(text);
    SysFreeString(name);

    std::string copied = stored_xml(L"Copy"), original = xml;
    // The 16 is the length of the replaced element: 5 for the opening tag, 5 for the path and 6
    // for the closing tag. Were the element missing, replace would throw on npos and fail the
    // test.
    original.replace(original.find("<URI>\\Seed</URI>"), 16, "<URI>\\Copy</URI>");
    EXPECT_EQ(element(copied, "RegistrationInfo/URI"), "\\Copy");
    // Chosen elements are compared rather than the whole document, because the copy has a
    // different URI.
    for (const char* path :
         {"RegistrationInfo/Author", "Triggers/CalendarTrigger/StartBoundary", "Triggers/CalendarTrigger/EndBoundary",
          "Triggers/CalendarTrigger/ScheduleByDay/DaysInterval", "Actions/Exec/Command", "Actions/Exec/Arguments",
          "Settings/Enabled"})
        EXPECT_EQ(element(copied, path), element(original, path)) << path;
    EXPECT_EQ(listed("Copy")->next_run, listed("Seed")->next_run);
    EXPECT_EQ(listed("Copy")->author, "Quillmere");
}

TEST(TaskCommands, OnlyTheOneSwitchAsksForACommand) {
    using qm::TaskCommand;
    // A command needs exactly one argument that matches a switch as a whole, in any case. The
    // program's name plays no part, as q.exe shows. A second argument, a missing slash, a missing
    // last letter or a blank inside the quotes each leave no command, so nothing is deleted on a
    // near miss.
    const std::vector<std::pair<const wchar_t*, std::optional<TaskCommand>>> cases = {
        {L"quillmere.exe /RemoveTasks", TaskCommand::remove},
        {L"\"C:\\Program Files\\Quillmere\\quillmere.exe\" /removetasks", TaskCommand::remove},
        {L"q.exe /COUNTTASKS", TaskCommand::count},
        {L"quillmere.exe", std::nullopt},
        {L"quillmere.exe /RemoveTasks x", std::nullopt},
        {L"quillmere.exe /CountTasks /RemoveTasks", std::nullopt},
        {L"quillmere.exe RemoveTasks", std::nullopt},
        {L"quillmere.exe /RemoveTask", std::nullopt},
        {L"quillmere.exe \"/RemoveTasks \"", std::nullopt},
    };
    for (const auto& [line, command] : cases) EXPECT_EQ(qm::task_command(line), command) << qm::narrow(line);
}

// quillmere.exe with a switch, as the uninstaller starts it: its exit code.
DWORD run_command(const wchar_t* command) {
    std::wstring line = L"\"" + program_folder() + L"\\quillmere.exe\" " + command;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xFFFFFFFF;
    DWORD code = 0xFFFFFFFE;
    // A window would wait for the user: the command must end by itself.
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    // CreateProcessW hands both handles to the caller, and closing them does not end the process.
    // The exit code has to be fetched before this.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST_F(ListedTasks, TheCommandsCountAndDeleteTheProgramsTasksAndReportAFailure) {
    plant("Mine", Seed{.triggers = time_trigger(day_at(1, 10, 0))});
    plant("Hidden mine", Seed{.triggers = logon_trigger("PT5M"), .hidden = true});
    plant("Theirs", Seed{.author = "Microsoft Corporation", .triggers = time_trigger(day_at(1, 3, 0))});
    // The exit code is the count itself: two of the three tasks are the program's, the hidden one
    // included. On failure the same channel carries the HRESULT, as checked below.
    EXPECT_EQ(run_command(L"/CountTasks"), 2ul);
    // The command runs in a process of its own, so the failure is injected through the control
    // file, which reaches it there as well.
    write_file(control_path(), "ITaskFolder::DeleteTask 0x80070005 拒否\n");
    EXPECT_EQ(run_command(L"/RemoveTasks"), 0x80070005ul);
    // All three must still be there, since every deletion was refused.
    EXPECT_EQ(task_files().size(), 3u);
    write_file(control_path(), "ITaskFolder::GetTasks 0x80070005 拒否\n");
    EXPECT_EQ(run_command(L"/CountTasks"), 0x80070005ul);
    // The injected failure has to go before the next command, which is expected to succeed.
    DeleteFileW(control_path().c_str());
    EXPECT_EQ(run_command(L"/RemoveTasks"), 0ul);
    EXPECT_EQ(task_files(), std::vector<std::wstring>{L"Theirs"});
    EXPECT_EQ(run_command(L"/CountTasks"), 0ul);
    EXPECT_EQ(run_command(L"/RemoveTasks"), 0ul) << "nothing left to delete is no failure";
}

}  // namespace

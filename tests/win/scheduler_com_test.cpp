// The COM adapter against the development stand-in for the scheduler service
// (tools/standin_scheduler), which the build registers for CLSID_TaskScheduler
// in the test prefix: what the adapter asks the service, in which order, what
// the service then keeps, how failures reach the caller, and the existence
// query.
#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/system_services_win.h"
#include "base/error.h"
#include "base/handles_win.h"
#include "base/file_io.h"
#include "base/handles_win.h"
#include "base/text_win.h"
#include "base/win_error_win.h"
#include "core/fakes.h"
#include "core/task_roads.h"
#include "scheduling/com_scheduler_win.h"
#include "scheduling/easy_request.h"
#include "scheduling/expert_request.h"
#include "scheduling/logon_trigger_win.h"
#include "scheduling/task_reading.h"
#include "win/seeded_tasks.h"
#include "win/standin_files.h"
#include "winhelpers/associations_win.h"

namespace {

using Microsoft::WRL::ComPtr;
using Lines = std::vector<std::string>;
using namespace standin_files;

using qm::TaskProperty;
LONG live_standin_objects() {
    HMODULE module = GetModuleHandleW(L"quillmere_standin_scheduler.dll");
    if (!module) return -1;
    // GetProcAddress gives a generic function pointer; the step through void* avoids a direct cast
    // between two unrelated function types.
    auto count =
        reinterpret_cast<LONG(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(module, "QmStandinLiveObjects")));
    return count ? count() : -1;
}

class StandinScheduler : public testing::Test {
protected:
    // The result of CreateDirectoryW is ignored on purpose of order: the folder may exist from an
    // earlier test, in which case the call fails and clear_tasks empties what is there. The folder
    // has to exist before a test plants files in it.
    void SetUp() override {
        CreateDirectoryW(tasks_folder().c_str(), nullptr);
        clear_tasks();
    }
    // Takes the tasks away, so that nothing a test registered or planted is listed by whoever uses
    // the prefix next.
    void TearDown() override { clear_folder(tasks_folder()); }

    // Orders a failure: the control line names the call without its arguments, then the code, then
    // optionally the words the service is to give. For example "ITaskService::Connect 0x80070005"
    // fails that call with no description. The order stays in place for later calls until it is
    // replaced or clear_tasks runs.
    static void fail_call(const std::string& control) { write_file(control_path(), control + "\n"); }
    // Starts the journal anew but keeps the registered tasks, for a test that registers first and
    // then wants to see the calls of a query alone.
    static void forget_calls() { start_journal(); }
    // No tasks, no control file, an empty journal.
    static void clear_tasks() {
        // Loops over several cases call this at the start of each one; otherwise the files and
        // journal lines of the case before would be counted with the next.
        clear_folder(tasks_folder());
        start_journal();
    }

    // Default-constructed, so it obtains the service through the registered class; one test below
    // passes a factory of its own instead.
    qm::ComScheduler scheduler;
};

// ---- the requests' definitions and what they must become ----

constexpr qm::LocalDateTime start{2031, 4, 5, 9, 7};
// One year after the start to the minute, so that a start written where the end belongs, or the
// reverse, shows in the year: 2031 against 2032.
constexpr qm::LocalDateTime end_moment{2032, 4, 5, 9, 7};

// One registration with everything it must lead to, on both sides of the service: the calls made
// and the document kept. In `stored` a value of nullopt demands that the element is absent, which
// differs from an empty string, where the element must be there without text.
struct RegistrationCase {
    const char* label;
    qm::TaskRegistration registration;
    Lines calls;             // the journal between NewTask and RegisterTaskDefinition
    std::string registered;  // the arguments of RegisterTaskDefinition after the name
    std::vector<std::pair<std::string, std::optional<std::string>>> stored;  // XML elements
};

// Builds a registration as the easy form's definition has it. It names no mode, so the definition
// builder's default applies, and it has no parameter for an end or a duration. Absent arguments
// become an empty string, which is why the expected journal shows put_Arguments '' both for
// nullopt and for "".
qm::TaskRegistration easy(const std::string& name, const std::string& exe, const std::optional<std::string>& arguments,
                          qm::TriggerType trigger, bool privileges, std::optional<int> days_interval,
                          std::optional<int> delay_minutes) {
    // The logon type is passed beside the definition because RegisterTaskDefinition takes it as an
    // argument of its own; the journals below expect 3 with privileges and 0 without.
    return {name,
            qm::build_definition({.exe = exe,
                                  .arguments = arguments.value_or(""),
                                  .trigger = trigger,
                                  .highest_privileges = privileges,
                                  .start = start,
                                  .days_interval = days_interval,
                                  .delay_minutes = delay_minutes}),
            qm::registration_logon_type(privileges)};
}

// The expert counterpart of easy: it sets the mode explicitly and adds the end and the repetition
// duration. Either may be nullopt, and then the expected journals hold no put_EndBoundary and no
// put_Duration.
qm::TaskRegistration expert(const std::string& name, const std::string& exe, const std::string& arguments,
                            qm::TriggerType trigger, bool privileges, const std::optional<qm::LocalDateTime>& end,
                            std::optional<int> days_interval, std::optional<int> delay_minutes,
                            std::optional<qm::RepetitionDuration> duration) {
    return {name,
            qm::build_definition({.mode = qm::TaskMode::expert,
                                  .exe = exe,
                                  .arguments = arguments,
                                  .trigger = trigger,
                                  .highest_privileges = privileges,
                                  .start = start,
                                  .end = end,
                                  .days_interval = days_interval,
                                  .delay_minutes = delay_minutes,
                                  .duration = duration}),
            qm::registration_logon_type(privileges)};
}

// The calls that fill in the program, the same for all triggers and both modes. Type 0 is
// TASK_ACTION_EXEC. The registration info follows directly after the action, so the description
// and author belong to this block and not to one of their own.
Lines action_calls(const std::string& path, const std::string& arguments) {
    return {"ITaskDefinition::get_Actions",
            "IActionCollection::Create type=0",
            "IExecAction::put_Id ''",
            "IExecAction::put_Path '" + path + "'",
            "IExecAction::put_Arguments '" + arguments + "'",
            "ITaskDefinition::get_RegistrationInfo",
            "IRegistrationInfo::put_Description ''",
            "IRegistrationInfo::put_Author 'Quillmere'"};
}

// Expected just for tasks with privileges, between the action or repetition calls and the
// settings. Run level 1 is TASK_RUNLEVEL_HIGHEST and logon type 3 is TASK_LOGON_INTERACTIVE_TOKEN;
// common_elements expects the same two in the document as HighestAvailable and InteractiveToken.
const Lines principal_calls = {"ITaskDefinition::get_Principal", "IPrincipal::put_RunLevel 1",
                               "IPrincipal::put_LogonType 3"};

// The last block before the registration, alike in all cases. The idle settings are an object of
// their own, fetched in the middle of the settings, so their place in the order counts too.
// Instances policy 2 is TASK_INSTANCES_IGNORE_NEW, stored as IgnoreNew, and a limit of PT0S means
// no limit.
const Lines settings_calls = {
    "ITaskDefinition::get_Settings",          "ITaskSettings::put_DisallowStartIfOnBatteries false",
    "ITaskSettings::put_Enabled true",        "ITaskSettings::get_IdleSettings",
    "IIdleSettings::put_StopOnIdleEnd false", "ITaskSettings::put_StopIfGoingOnBatteries false",
    "ITaskSettings::put_MultipleInstances 2", "ITaskSettings::put_ExecutionTimeLimit 'PT0S'"};

// Puts blocks of calls one after the other; the order of the parts is the order the journal is
// compared in, and repeated lines are kept. The parts come as one braced list, which is what tells
// this overload from the one for Elements below.
Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

using Elements = std::vector<std::pair<std::string, std::optional<std::string>>>;

// What every stored task of the program holds, whatever its trigger.
Elements common_elements(const std::string& name, const std::string& path, const std::string& arguments,
                         bool privileges) {
    // Without privileges both stay nullopt, so the comparison demands that the document has
    // neither element, and not that they hold some default.
    std::optional<std::string> run_level, logon_type;
    if (privileges) {
        run_level = "HighestAvailable";
        logon_type = "InteractiveToken";
    }
    // The URI is the task's path in the service: the root folder's backslash and then the name, so
    // "Once" is stored as "\Once".
    return {{"RegistrationInfo/URI", "\\" + name},
            {"RegistrationInfo/Author", "Quillmere"},
            {"RegistrationInfo/Description", ""},
            {"Actions/Exec/Command", path},
            {"Actions/Exec/Arguments", arguments},
            {"Principals/Principal/RunLevel", run_level},
            {"Principals/Principal/LogonType", logon_type},
            {"Settings/DisallowStartIfOnBatteries", "false"},
            {"Settings/StopIfGoingOnBatteries", "false"},
            {"Settings/IdleSettings/StopOnIdleEnd", "false"},
            {"Settings/Enabled", "true"},
            {"Settings/MultipleInstancesPolicy", "IgnoreNew"},
            {"Settings/ExecutionTimeLimit", "PT0S"}};
}

// The two-argument overload: takes the common elements by value, appends those of the trigger and
// hands the result back, leaving the caller's lists as they were.
Elements join(Elements a, const Elements& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Six cases: one-time, daily and logon triggers, each in easy and in expert mode. Other tests take
// cases by index and depend on the order: [0] must stay the easy one-time task "Once" without
// privileges, and [1] the easy daily task, whose journal holds IDailyTrigger::put_DaysInterval.
std::vector<RegistrationCase> registration_cases() {
    const std::string notepad = "C:\\Windows\\notepad.exe";
    const std::string cmd = "C:\\Windows\\System32\\cmd.exe";
    // Trigger types 1, 2 and 9 are time, daily and logon; flags=6 is create-or-update. The modes
    // differ in where the duration is written: easy sets P3650D along with the trigger, expert
    // fetches the repetition again after the action, and leaves it out when no duration was
    // chosen. A daily task carries its days twice: 3 gives put_DaysInterval 3 and the interval
    // 'P3D'. User and password are empty strings, while the security descriptor is an empty
    // variant, and the journal tells these apart.
    return {
        {"easy one-time, arguments absent, no privileges",
         easy("Once", notepad, std::nullopt, qm::TriggerType::one_time, false, std::nullopt, std::nullopt),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=1",
                "ITimeTrigger::put_StartBoundary '2031-04-05T09:07:00'", "ITimeTrigger::get_Repetition",
                "IRepetitionPattern::put_Duration 'P3650D'"},
               action_calls(notepad, ""),
               settings_calls}),
         "flags=6 user='' password='' logon=0 sddl=empty",
         join(common_elements("Once", notepad, "", false),
              {{"Triggers/TimeTrigger/StartBoundary", "2031-04-05T09:07:00"},
               {"Triggers/TimeTrigger/Repetition/Duration", "P3650D"},
               {"Triggers/TimeTrigger/Repetition/Interval", std::nullopt},
               {"Triggers/TimeTrigger/EndBoundary", std::nullopt}})},
        {"easy daily every third day, with privileges",
         easy("Daily", cmd, "/c start \"\" \"https://example.com/\"", qm::TriggerType::daily, true, 3, std::nullopt),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=2",
                "IDailyTrigger::put_DaysInterval 3", "IDailyTrigger::get_Repetition",
                "IRepetitionPattern::put_Interval 'P3D'", "IDailyTrigger::put_StartBoundary '2031-04-05T09:07:00'",
                "IRepetitionPattern::put_Duration 'P3650D'"},
               action_calls(cmd, "/c start \"\" \"https://example.com/\""),
               principal_calls,
               settings_calls}),
         "flags=6 user='' password='' logon=3 sddl=empty",
         join(common_elements("Daily", cmd, "/c start \"\" \"https://example.com/\"", true),
              {{"Triggers/CalendarTrigger/ScheduleByDay/DaysInterval", "3"},
               {"Triggers/CalendarTrigger/Repetition/Interval", "P3D"},
               {"Triggers/CalendarTrigger/Repetition/Duration", "P3650D"},
               {"Triggers/CalendarTrigger/StartBoundary", "2031-04-05T09:07:00"}})},
        {"easy at logon after five minutes, no privileges", easy("Logon", notepad, "", qm::TriggerType::logon, false, std::nullopt, 5),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=9", "ILogonTrigger::put_Delay 'PT5M'",
                "ILogonTrigger::put_StartBoundary '2031-04-05T09:07:00'", "ILogonTrigger::get_Repetition",
                "IRepetitionPattern::put_Duration 'P3650D'"},
               action_calls(notepad, ""),
               settings_calls}),
         "flags=6 user='' password='' logon=0 sddl=empty",
         join(common_elements("Logon", notepad, "", false),
              {{"Triggers/LogonTrigger/Delay", "PT5M"},
               {"Triggers/LogonTrigger/StartBoundary", "2031-04-05T09:07:00"},
               {"Triggers/LogonTrigger/Repetition/Duration", "P3650D"},
               {"Triggers/LogonTrigger/Repetition/Interval", std::nullopt}})},
        {"expert one-time with expiration and duration, with privileges",
         expert("エキスパート", notepad, "C:\\メモ.txt", qm::TriggerType::one_time, true, end_moment, std::nullopt, std::nullopt,
                qm::RepetitionDuration::day),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=1",
                "ITimeTrigger::put_StartBoundary '2031-04-05T09:07:00'",
                "ITimeTrigger::put_EndBoundary '2032-04-05T09:07:00'"},
               action_calls(notepad, "C:\\メモ.txt"),
               {"ITimeTrigger::get_Repetition", "IRepetitionPattern::put_Duration 'P1D'"},
               principal_calls,
               settings_calls}),
         "flags=6 user='' password='' logon=3 sddl=empty",
         join(common_elements("エキスパート", notepad, "C:\\メモ.txt", true),
              {{"Triggers/TimeTrigger/StartBoundary", "2031-04-05T09:07:00"},
               {"Triggers/TimeTrigger/EndBoundary", "2032-04-05T09:07:00"},
               {"Triggers/TimeTrigger/Repetition/Duration", "P1D"}})},
        {"expert daily every seventh day, no expiration, no duration",
         expert("Weekly", cmd, "", qm::TriggerType::daily, false, std::nullopt, 7, std::nullopt, std::nullopt),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=2",
                "IDailyTrigger::put_DaysInterval 7", "IDailyTrigger::get_Repetition",
                "IRepetitionPattern::put_Interval 'P7D'", "IDailyTrigger::put_StartBoundary '2031-04-05T09:07:00'"},
               action_calls(cmd, ""),
               settings_calls}),
         "flags=6 user='' password='' logon=0 sddl=empty",
         join(common_elements("Weekly", cmd, "", false),
              {{"Triggers/CalendarTrigger/ScheduleByDay/DaysInterval", "7"},
               {"Triggers/CalendarTrigger/Repetition/Interval", "P7D"},
               {"Triggers/CalendarTrigger/Repetition/Duration", std::nullopt},
               {"Triggers/CalendarTrigger/EndBoundary", std::nullopt}})},
        {"expert at logon with expiration and duration, no privileges",
         expert("Logon expert", cmd, "/c echo", qm::TriggerType::logon, false, end_moment, std::nullopt, 10,
                qm::RepetitionDuration::twelve_hours),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=9",
                "ILogonTrigger::put_Delay 'PT10M'", "ILogonTrigger::put_StartBoundary '2031-04-05T09:07:00'",
                "ILogonTrigger::put_EndBoundary '2032-04-05T09:07:00'"},
               action_calls(cmd, "/c echo"),
               {"ILogonTrigger::get_Repetition", "IRepetitionPattern::put_Duration 'PT12H'"},
               settings_calls}),
         "flags=6 user='' password='' logon=0 sddl=empty",
         join(common_elements("Logon expert", cmd, "/c echo", false),
              {{"Triggers/LogonTrigger/Delay", "PT10M"},
               {"Triggers/LogonTrigger/EndBoundary", "2032-04-05T09:07:00"},
               {"Triggers/LogonTrigger/Repetition/Duration", "PT12H"},
               {"Triggers/LogonTrigger/Repetition/Interval", std::nullopt}})},
    };
}

// The whole journal of a successful registration: four opening calls that do not depend on the
// case, the case's own calls, and the one call that stores the task. The failure test walks
// through this same list, so a call added here is also tested for its failure.
Lines expected_journal(const RegistrationCase& c) {
    return join(
        {{"IClassFactory::CreateInstance", "ITaskService::Connect server=empty user=empty domain=empty password=empty",
          "ITaskService::GetFolder path='\\'", "ITaskService::NewTask flags=0"},
         c.calls,
         {"ITaskFolder::RegisterTaskDefinition name='" + c.registration.name + "' " + c.registered}});
}

// Guards the rest of the tests: if another scheduler answered for the class, journals and task
// files would say nothing about the adapter.
TEST_F(StandinScheduler, ServesTheSchedulerClassInThePrefix) {
    ComPtr<ITaskService> service;
    // Creating the service is what loads the module, so this comes before the module is looked up.
    // The pointer is kept to the end of the test, so the object lives while its module is
    // examined.
    ASSERT_HRESULT_SUCCEEDED(qm::create_task_service(&service));
    HMODULE module = GetModuleHandleW(L"quillmere_standin_scheduler.dll");
    ASSERT_NE(module, nullptr) << "CLSID_TaskScheduler did not load the stand-in";
    wchar_t path[MAX_PATH];
    // Zero is the function's failure value; without this check the path below would be read from
    // an unfilled buffer.
    ASSERT_GT(GetModuleFileNameW(module, path, MAX_PATH), 0u);
    // Under Wine, drive Z: by default stands for the host's root directory, so the module was
    // loaded from the host's file tree and not from the prefix's own C: drive.
    EXPECT_EQ(qm::narrow(path).substr(0, 2), "Z:");
}

// Compares both sides for each case: the exact sequence of calls, then the document the service
// kept. The order is part of the expectation, not just the set of calls.
TEST_F(StandinScheduler, RegistrationCallsAndStoredTaskAreThoseOfTheRequest) {
    for (const RegistrationCase& c : registration_cases()) {
        SCOPED_TRACE(c.label);
        clear_tasks();
        ASSERT_NO_THROW(scheduler.register_task(c.registration));
        EXPECT_EQ(journal(), expected_journal(c));
        // The adapter must have released each object by the time it returns; a leaked reference to
        // a trigger or a definition would show here as a positive number.
        EXPECT_EQ(live_standin_objects(), 0) << "objects left alive after the registration";

        const std::wstring file = qm::widen(c.registration.name);
        // The service files a task under its name, and exactly one file may exist: a second one
        // would mean that the registration left something else behind.
        ASSERT_EQ(task_files(), std::vector<std::wstring>{file});
        const std::string xml = stored_xml(file);
        for (const auto& [path, value] : c.stored) {
            // Both sides are optionals, so an unwanted element fails just as a missing or a wrong
            // one does. The document is printed with the failure because the path alone rarely
            // tells why.
            EXPECT_EQ(element(xml, path), value) << path << "\n" << xml;
        }
    }
}

// Runs each case once for each of its calls, with that call failing, and demands three things: the
// caller gets the service's own words, no further call is made, and no object is left alive.
TEST_F(StandinScheduler, FailureAtAnyStepStopsThereRegistersNothingAndKeepsTheServiceText) {
    for (const RegistrationCase& c : registration_cases()) {
        const Lines calls = expected_journal(c);
        // Step 0 is the creation of the service object and the last step is
        // RegisterTaskDefinition, so the failures cover the connection and the storing as well as
        // the definition.
        for (size_t step = 0; step < calls.size(); ++step) {
            // Cuts the arguments off at the first blank: "IDailyTrigger::put_DaysInterval 3"
            // becomes "IDailyTrigger::put_DaysInterval". A call without arguments has no blank,
            // find gives npos, and substr keeps the whole text. Since the control line names a
            // call without arguments, a case must not contain the same call twice; none of them
            // does.
            const std::string call = calls[step].substr(0, calls[step].find(' '));
            SCOPED_TRACE(std::string(c.label) + ": " + call);
            // The journal has to be empty and the earlier failure gone before the next one is
            // ordered, or the expected prefix below would not match.
            clear_tasks();
            // The description names the failing call, so that words from another step could not
            // pass for the right ones.
            fail_call(call + " 0x80041318 サービスの言葉で「" + call + "」が失敗しました");
            try {
                scheduler.register_task(c.registration);
                // Without this line a registration that swallowed the failure would leave the test
                // green, since the checks in the handler would just not run.
                ADD_FAILURE() << "no failure reached the caller";
            } catch (const qm::Error& failure) {
                // The form of the message is the service's description, a blank and the code in
                // brackets.
                EXPECT_EQ(std::string(failure.what()), "サービスの言葉で「" + call + "」が失敗しました (0x80041318)");
            }
            // The calls up to and including the failing one: for step 0 a single line, for step 3
            // four lines. The journal marks the failing call with its code, and any line after it
            // means that the adapter went on.
            Lines expected(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(step) + 1);
            expected.back() += " => 0x80041318";
            EXPECT_EQ(journal(), expected);
            EXPECT_TRUE(task_files().empty());
            // The failure path has to release what was obtained before it: at a late step that is
            // the service, the folder, the definition and its parts.
            EXPECT_EQ(live_standin_objects(), 0);
        }
    }
}

// When the service gives a code and no words, the message falls back to the system's text for that
// code.
TEST_F(StandinScheduler, FailureWithoutDescriptionGivesTheSystemTextAndCode) {
    // The daily case, because the call that is to fail occurs with daily triggers alone.
    const RegistrationCase c = registration_cases()[1];
    fail_call("IDailyTrigger::put_DaysInterval 0x80070005");
    try {
        scheduler.register_task(c.registration);
        ADD_FAILURE() << "no failure reached the caller";
    } catch (const qm::Error& failure) {
        // The expectation is computed by the same function that makes failure texts, which alone
        // would also agree on a bare code; the next check rules that out.
        EXPECT_EQ(std::string(failure.what()), qm::failure_text(E_ACCESSDENIED));
        EXPECT_NE(std::string(failure.what()), "0x80070005") << "the system has a text for this code";
    }
    EXPECT_TRUE(task_files().empty());
}

// A description that some earlier call left on the thread is not the words
// of a later failure that brings none of its own, at whichever step it comes.
TEST_F(StandinScheduler, StaleDescriptionIsNotTakenForABareFailure) {
    // The text expected at all steps below: the system's words and the code, with nothing of the
    // stale description.
    const std::string denied = qm::hresult_message(E_ACCESSDENIED) + " (0x80070005)";
    // Makes sure that the system has words for this code; if it had none, the comparisons below
    // would be made against the code alone.
    ASSERT_NE(denied, " (0x80070005)");
    // Puts an error object with a description on the current thread, as a COM call does that fails
    // and explains itself. The thread keeps it until somebody fetches or replaces it, which is how
    // it can be mistaken for the words of a later failure.
    auto leave_stale_description = [] {
        ComPtr<ICreateErrorInfo> create;
        ASSERT_HRESULT_SUCCEEDED(CreateErrorInfo(&create));
        // SetDescription takes a pointer that is not declared const, hence the cast from the
        // literal.
        create->SetDescription(const_cast<LPOLESTR>(L"前の操作の説明"));
        ComPtr<IErrorInfo> info;
        ASSERT_HRESULT_SUCCEEDED(create.As(&info));
        // The thread's slot holds a reference of its own, so the error object outlives the two
        // pointers here.
        SetErrorInfo(0, info.Get());
    };
    // Again the daily case, since put_DaysInterval is among the steps.
    const RegistrationCase c = registration_cases()[1];
    // Steps from the whole length of a registration: creating the service, connecting, making the
    // definition, writing a property, storing. A stale description has to be discarded at all of
    // them.
    const char* steps[] = {"IClassFactory::CreateInstance", "ITaskService::Connect", "ITaskService::NewTask",
                           "IDailyTrigger::put_DaysInterval", "ITaskFolder::RegisterTaskDefinition"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        // Each round replaces the control line of the round before, so there is no need to clear
        // the tasks in between.
        fail_call(std::string(step) + " 0x80070005");
        // Left directly before the registration, so that nothing in between can take it off the
        // thread.
        leave_stale_description();
        try {
            scheduler.register_task(c.registration);
            ADD_FAILURE() << "no failure reached the caller";
        } catch (const qm::Error& failure) {
            EXPECT_EQ(std::string(failure.what()), denied);
        }
    }
    // The same for the existence query, which makes calls that a registration does not, GetTasks
    // among them.
    for (const char* step : {"IClassFactory::CreateInstance", "ITaskFolder::GetTasks"}) {
        SCOPED_TRACE(step);
        fail_call(std::string(step) + " 0x80070005");
        leave_stale_description();
        try {
            scheduler.task_exists("Backup");
            ADD_FAILURE() << "no failure reached the caller";
        } catch (const qm::Error& failure) {
            EXPECT_EQ(std::string(failure.what()), denied);
        }
    }
    // A factory that fails before any service object answers.
    qm::ComScheduler refused([](ITaskService**) { return E_ACCESSDENIED; });
    // The factory just returns the code and leaves the thread's error object alone, so the stale
    // description is still there when the adapter puts its message together.
    leave_stale_description();
    try {
        refused.task_exists("Backup");
        ADD_FAILURE() << "no failure reached the caller";
    } catch (const qm::Error& failure) {
        EXPECT_EQ(std::string(failure.what()), denied);
    }
    // The error object belongs to the thread and not to the fixture, whose SetUp deals with files
    // alone; it is dropped here so that it does not reach the next test.
    qm::forget_error_object();
}

// The service compares names without regard to case, so "Once" and then "ONCE" are one task; the
// later spelling and the later content both win.
TEST_F(StandinScheduler, RegistrationUnderAnExistingNameReplacesItKeepingTheNewCase) {
    const RegistrationCase first = registration_cases()[0];
    qm::TaskRegistration again = first.registration;
    again.name = "ONCE";
    // Gives the second registration another program. With the same one, the test could not tell a
    // replaced document from one that was merely renamed.
    for (qm::PropertyWrite& w : again.definition.writes)
        if (w.object == qm::TaskObject::action && w.property == TaskProperty::Path)
            w.value = std::string("C:\\Windows\\regedit.exe");

    // The order matters: the expected name and program are those of the second registration.
    scheduler.register_task(first.registration);
    scheduler.register_task(again);

    // One file, not two, and under the new spelling.
    ASSERT_EQ(task_files(), std::vector<std::wstring>{L"ONCE"});
    const std::string xml = stored_xml(L"ONCE");
    EXPECT_EQ(element(xml, "RegistrationInfo/URI"), "\\ONCE");
    EXPECT_EQ(element(xml, "Actions/Exec/Command"), "C:\\Windows\\regedit.exe");
}

// ---- values the service refuses ----

constexpr HRESULT sched_e_invalid_value = static_cast<HRESULT>(0x80041318);

// The registration with one property written anew (or added at the end).
qm::TaskRegistration with(qm::TaskRegistration r, qm::TaskObject object, qm::TaskProperty property,
                          qm::PropertyValue value) {
    // Works on its own copy of the registration, so the shared base definitions stay as they are
    // for the next case.
    for (qm::PropertyWrite& w : r.definition.writes) {
        if (w.object == object && w.property == property) {
            // Overwrites the value in place and returns, so the write keeps its position among the
            // others and the order of calls does not change.
            w.value = value;
            return r;
        }
    }
    // A property that the base does not write is added after all the existing writes.
    r.definition.writes.push_back({object, property, std::move(value)});
    return r;
}

// Registers and gives the failure's text, or an empty string on success. That is unambiguous
// because failure texts are never empty, which a test further down checks. Exceptions of another
// type pass through and fail the test.
std::string failure_of_registration(qm::ComScheduler& scheduler, const qm::TaskRegistration& r) {
    try {
        scheduler.register_task(r);
    } catch (const qm::Error& failure) {
        return failure.what();
    }
    return {};
}

// Takes a definition that is accepted, changes one property to a value at or just beyond a bound,
// and checks the outcome. For a refusal it checks the message, the journal and the place the
// service names, down to line and column.
TEST_F(StandinScheduler, RegistrationRefusesWhatTheSchemaRefusesAtItsBounds) {
    using qm::TaskObject;
    // The base for most cases. It has an end, a day interval of 2 and a duration, so the trigger
    // and repetition properties that the daily cases change are already written in it.
    const qm::TaskRegistration daily =
        expert("Values", "C:\\Windows\\notepad.exe", "", qm::TriggerType::daily, false, end_moment, 2, std::nullopt,
               qm::RepetitionDuration::day);
    // A repetition duration without an interval: the easy variant's one-time
    // and logon triggers.
    const qm::TaskRegistration logon =
        easy("Values", "C:\\Windows\\notepad.exe", std::nullopt, qm::TriggerType::logon, false, std::nullopt, 5);
    // A base that is already refused for its start, a date without a time. Together with a refused
    // interval it gives a document with two bad values.
    const qm::TaskRegistration late_start =
        with(daily, TaskObject::trigger, TaskProperty::StartBoundary, std::string("2031-04-05"));
    using Value = qm::PropertyValue;
    // Makes the text a std::string first, so that the variant surely takes its string alternative
    // and not whatever a bare pointer might convert to.
    const auto t = [](const char* text) { return Value(std::string(text)); };
    // One changed property with its expected outcome.
    struct Case {
        const char* label;
        // A reference to one of the bases above, so these must be declared before the table and
        // live as long as it does.
        const qm::TaskRegistration& base;
        TaskObject object;
        TaskProperty property;
        // Written by `with` in place of the base's value for this object and property.
        Value value;
        const char* element;        // refused: the element named; accepted: nullptr
        std::string named;          // the refused value as the description names it
        std::optional<Value> twin;  // an accepted value of the same length, for the place
    };
    // Short names to keep the rows of the table readable.
    const TaskObject rep = TaskObject::repetition, trig = TaskObject::trigger, set = TaskObject::settings;
    const TaskObject act = TaskObject::action;
    // Paths of 260 and 261 characters.
    const std::string path_260 = "C:\\" + std::string(251, 'p') + "\\x.exe";
    // Counted as 3 for the drive and its backslash, 252 letters and 6 for "\x.exe", together 261,
    // one over the bound.
    const std::string path_261 = "C:\\" + std::string(252, 'p') + "\\x.exe";
    // Builds a path of 260 characters again: 3, then 20 emoji, 231 letters and 6. In UTF-16 each
    // emoji takes two units, so the path has 280 units and would be refused if units were counted.
    std::string astral_path_260 = "C:\\";
    for (int i = 0; i < 20; ++i) astral_path_260 += "\xF0\x9F\x98\x80";  // U+1F600
    astral_path_260 += std::string(231, 'p') + "\\x.exe";
    // Puts one more character outside the BMP right after the drive: 261 characters. The substr(3)
    // drops the drive's three bytes, which the literal in front has supplied again.
    const std::string astral_path_261 = "C:\\\xF0\x90\x80\x80" + astral_path_260.substr(3);  // U+10000 first
    // Most bounds come in pairs, accepted on one side and refused on the other: an interval may be
    // PT1M but not PT59S, P31D but not P32D, and 744 hours (24 times 31) but not 745. Days run
    // from 1 to 365. A twin has to be accepted and exactly as long as the refused value, such as
    // P31D for P32D or PT3H for T72H; where none is given, the check of the place is skipped.
    const Case cases[] = {
        {"interval P31D", daily, rep, TaskProperty::Interval, t("P31D"), nullptr, "", {}},
        {"interval P32D", daily, rep, TaskProperty::Interval, t("P32D"), "Interval", "P32D", t("P31D")},
        {"interval PT1M", daily, rep, TaskProperty::Interval, t("PT1M"), nullptr, "", {}},
        {"interval PT59S", daily, rep, TaskProperty::Interval, t("PT59S"), "Interval", "PT59S", t("PT60S")},
        {"interval of a month", daily, rep, TaskProperty::Interval, t("P1M"), nullptr, "", {}},
        {"interval of 744 hours (31 days)", daily, rep, TaskProperty::Interval, t("PT744H"), nullptr, "", {}},
        {"interval of 745 hours", daily, rep, TaskProperty::Interval, t("PT745H"), "Interval", "PT745H", t("PT744H")},
        {"interval negative", daily, rep, TaskProperty::Interval, t("-P1D"), "Interval", "-P1D", t("PT1H")},
        {"interval without a number", daily, rep, TaskProperty::Interval, t("PD"), "Interval", "PD", {}},
        {"duration PT1M", daily, rep, TaskProperty::Duration, t("PT1M"), nullptr, "", {}},
        {"duration PT59S", daily, rep, TaskProperty::Duration, t("PT59S"), "Duration", "PT59S", t("PT60S")},
        {"duration P3650D", daily, rep, TaskProperty::Duration, t("P3650D"), nullptr, "", {}},
        {"duration with a T and no time", daily, rep, TaskProperty::Duration, t("P1DT"), "Duration", "P1DT", t("P12D")},
        {"duration with a fraction of a day", daily, rep, TaskProperty::Duration, t("P1.5D"), "Duration", "P1.5D", t("PT90M")},
        {"duration with its parts out of order", daily, rep, TaskProperty::Duration, t("PT1M1H"), "Duration", "PT1M1H",
         t("PT1H1M")},
        {"days interval 365", daily, trig, TaskProperty::DaysInterval, Value(365L), nullptr, "", {}},
        {"days interval 366", daily, trig, TaskProperty::DaysInterval, Value(366L), "DaysInterval", "366", Value(365L)},
        {"days interval 0", daily, trig, TaskProperty::DaysInterval, Value(0L), "DaysInterval", "0", Value(1L)},
        {"start with a zone", daily, trig, TaskProperty::StartBoundary, t("2031-04-05T09:07:00+09:00"), nullptr, "", {}},
        {"start on 29 February of a leap year",
         daily,
         trig,
         TaskProperty::StartBoundary,
         t("2032-02-29T09:07:00"),
         nullptr,
         "",
         {}},
        {"start on 29 February of another year", daily, trig, TaskProperty::StartBoundary, t("2031-02-29T09:07:00"),
         "StartBoundary", "2031-02-29T09:07:00", t("2031-02-28T09:07:00")},
        {"start with a blank for the T", daily, trig, TaskProperty::StartBoundary, t("2031-04-05 09:07:00"), "StartBoundary",
         "2031-04-05 09:07:00", t("2031-04-05T09:07:00")},
        {"start without seconds",
         daily,
         trig,
         TaskProperty::StartBoundary,
         t("2031-04-05T09:07"),
         "StartBoundary",
         "2031-04-05T09:07",
         {}},
        {"start at 24:01", daily, trig, TaskProperty::StartBoundary, t("2031-04-05T24:01:00"), "StartBoundary",
         "2031-04-05T24:01:00", t("2031-04-05T23:01:00")},
        {"end in month 13", daily, trig, TaskProperty::EndBoundary, t("2032-13-05T09:07:00"), "EndBoundary", "2032-13-05T09:07:00",
         t("2032-12-05T09:07:00")},
        {"no execution time limit (PT0S)", daily, set, TaskProperty::ExecutionTimeLimit, t("PT0S"), nullptr, "", {}},
        {"execution time limit without P", daily, set, TaskProperty::ExecutionTimeLimit, t("T72H"), "ExecutionTimeLimit", "T72H",
         t("PT3H")},
        {"logon delay PT5M, repetition duration without an interval", logon, trig, TaskProperty::Delay, t("PT5M"), nullptr, "", {}},
        {"logon delay without its unit", logon, trig, TaskProperty::Delay, t("PT5"), "Delay", "PT5", t("P1D")},
        {"logon delay as a bare number", logon, trig, TaskProperty::Delay, t("5"), "Delay", "5", {}},
        {"program path of 260 characters", daily, act, TaskProperty::Path, Value(path_260), nullptr, "", {}},
        {"program path of 261 characters", daily, act, TaskProperty::Path, Value(path_261), "Command", path_261, {}},
        // The schema counts characters: one outside the Basic Multilingual
        // Plane is one, though it takes two UTF-16 units.
        {"program path of 260 characters, 20 outside the BMP (280 UTF-16 units)", daily, act, TaskProperty::Path,
         Value(astral_path_260), nullptr, "", {}},
        {"program path of 261 characters, 21 outside the BMP", daily, act, TaskProperty::Path, Value(astral_path_261),
         "Command", astral_path_261, {}},
        {"empty program path", daily, act, TaskProperty::Path, t(""), "Command", "", {}},
        {"arguments of 40000 characters", daily, act, TaskProperty::Arguments, Value(std::string(40000, 'a')), nullptr, "", {}},
        // Two refused values: the first in the document is named.
        {"interval and start both refused", late_start, rep, TaskProperty::Interval, t("P32D"), "Interval", "P32D", {}},
    };
    // The system's words for the code; these can be empty where the system has no text for it, and
    // the pattern below allows for both.
    const std::string message = qm::hresult_message(sched_e_invalid_value);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clear_tasks();
        // Built once and used twice: for the registration, and for its logon type in the expected
        // journal line.
        const qm::TaskRegistration registration = with(c.base, c.object, c.property, c.value);
        const std::string failure = failure_of_registration(scheduler, registration);
        // An accepted value: no message, and the task is stored. The remaining checks concern
        // refusals.
        if (!c.element) {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(task_files(), std::vector<std::wstring>{L"Values"});
            continue;
        }
        EXPECT_TRUE(task_files().empty()) << "a refused definition was stored";
        // "(line,column):element:value", after the words for the code.
        const std::regex form("^" + std::string(message.empty() ? "" : "[\\s\\S]+\\n") +
                              "\\((\\d+),(\\d+)\\):([A-Za-z]+):([\\s\\S]*) \\(0x80041318\\)$");
        // The matches point into `failure`, which therefore has to stay alive and unchanged while
        // `parts` is in use.
        std::smatch parts;
        // An assertion that ends the test, because the groups are read below without a further
        // check.
        ASSERT_TRUE(std::regex_match(failure, parts, form)) << failure;
        if (!message.empty()) {
            // The pattern accepts any words before the line break; this compares them with the
            // system's own. The one extra character is the line break itself.
            EXPECT_EQ(failure.substr(0, message.size() + 1), message + "\n");
        }
        // Group 3 is the element, which need not be named like the property: the action's Path is
        // the element Command. Group 4 is the refused value, unchanged.
        EXPECT_EQ(parts[3].str(), c.element);
        EXPECT_EQ(parts[4].str(), c.named);
        // The description as the service gives it, without the system's words and the code that
        // the adapter adds around it. The journal records it in this form.
        const std::string where = "(" + parts[1].str() + "," + parts[2].str() + "):" + c.element + ":" + c.named;
        const Lines calls = journal();
        ASSERT_FALSE(calls.empty());
        // The refusal comes at the registration itself and not at the put call of the bad
        // property; the journal ends with that call, its code and the place.
        EXPECT_EQ(calls.back(), "ITaskFolder::RegisterTaskDefinition name='Values' flags=6 user='' password='' logon=" +
                                    std::to_string(static_cast<int>(registration.logon_type)) + " sddl=empty => 0x80041318 " + where);
        // A refused registration must release its objects just as an accepted one does.
        EXPECT_EQ(live_standin_objects(), 0);
        if (!c.twin) continue;
        // The place names the value itself: the same definition with an
        // accepted value of the same length holds it there.
        ASSERT_EQ(failure_of_registration(scheduler, with(c.base, c.object, c.property, *c.twin)), "");
        // The document of the accepted twin, the same as the refused one up to the value, so the
        // place from the message can be looked up in it.
        const std::string xml = stored_xml(L"Values");
        size_t at = 0;
        for (int line = 1; line < std::stoi(parts[1].str()); ++line) at = xml.find('\n', at) + 1;
        // Columns count UTF-16 units; what stands before these values is ASCII.
        const std::string before = xml.substr(at, std::stoul(parts[2].str()) - 1);
        // What stands directly before the named column must be the element's opening tag, for
        // example "<Interval>", so the place is the first character of the value and not that of
        // the tag.
        EXPECT_EQ(before.substr(before.rfind('<')), "<" + std::string(c.element) + ">");
        // Twins are texts or, for the day interval, a long; both are needed as they appear in the
        // document.
        const std::string twin_text = std::holds_alternative<long>(*c.twin) ? std::to_string(std::get<long>(*c.twin))
                                                                            : std::get<std::string>(*c.twin);
        // Checks the table itself: the twin has to be as long as the refused value to stand in
        // exactly its place.
        ASSERT_EQ(twin_text.size(), c.named.size());
        // Reads the twin at the place named for the refused value.
        EXPECT_EQ(xml.substr(at + before.size(), twin_text.size()), twin_text);
    }
}

// A definition whose action has no program at all lacks the schema's
// required Command: the service's code for a missing element.
TEST_F(StandinScheduler, RegistrationWithoutAProgramPathIsRefusedAsMissing) {
    // An ordinary task that would be accepted, from which just the program is taken away.
    qm::TaskRegistration r =
        easy("Values", "C:\\Windows\\notepad.exe", std::nullopt, qm::TriggerType::one_time, false, std::nullopt, std::nullopt);
    // Removes the write altogether instead of writing an empty text; an empty path is a different
    // refusal, with 0x80041318, as the table above shows.
    std::erase_if(r.definition.writes, [](const qm::PropertyWrite& w) {
        return w.object == qm::TaskObject::action && w.property == TaskProperty::Path;
    });
    const std::string failure = failure_of_registration(scheduler, r);
    const std::string message = qm::hresult_message(static_cast<HRESULT>(0x80041319));
    // The value after "Command:" is empty because there is no element to quote from; the blank
    // after it already belongs to the code in brackets.
    const std::regex form("^" + std::string(message.empty() ? "" : "[\\s\\S]+\\n") +
                          "\\((\\d+),(\\d+)\\):Command: \\(0x80041319\\)$");
    EXPECT_TRUE(std::regex_match(failure, form)) << failure;
    EXPECT_TRUE(task_files().empty());
    EXPECT_EQ(live_standin_objects(), 0);
}

// The program keeps its own checks and shows the service's refusal as any
// failed registration: an easy "アプリを開く" with an empty entry, accepted at
// the question.
TEST_F(StandinScheduler, RefusedEmptyApplicationIsShownInTheErrorBox) {
    // Everything but the scheduler is a fake here, so the refusal comes through the real adapter
    // while the boxes can be read afterwards.
    qm::fakes::FakeMessageBoxes boxes;
    // Two answers of yes, one for each question asked before the registration is tried.
    boxes.answers = {true, true};
    qm::fakes::FakeFileSystem files;
    qm::fakes::FakeAssociations associations;
    qm::fakes::FakeClock clock;
    // Well before the start of 2031 used below, so the start lies in the future.
    clock.time = qm::fakes::moment(2021, 3, 1, 12, 0);
    // Counts how often the request calls back.
    int cancels = 0;
    qm::EasyTaskRequest request(
        qm::Services{.messages = &boxes, .clock = &clock, .files = &files, .scheduler = &scheduler, .associations = &associations},
        [&] { ++cancels; });
    // The title is filled in and the program left empty; this is the input that leads to an empty
    // Command element.
    request.set_task(qm::EasyTaskValues{.kind = qm::EasyKind::open_application,
                                        .taskname = "Empty",
                                        .exe = "",
                                        .trigger_type = qm::TriggerType::one_time,
                                        .start_date = "2031/04/05",
                                        .start_hour = "9",
                                        .start_minute = "7"});
    // Two boxes that are answered and then the error; the count is asserted because the entries
    // are read by index next.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].title, "プログラムの確認");
    EXPECT_EQ(boxes.shown[2].kind, qm::fakes::BoxKind::error);
    EXPECT_EQ(boxes.shown[2].title, "エラー");
    // The code is that of an invalid value and not of a missing element: the empty path was
    // written, so the element is there and has no content.
    EXPECT_NE(boxes.shown[2].text.find(":Command: (0x80041318)"), std::string::npos) << boxes.shown[2].text;
    // A failed registration does not call back, in contrast to the successful ones in the next
    // test, which do so once.
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(task_files().empty());
}

// The requests of both modes, for every day interval the forms offer.
TEST_F(StandinScheduler, EveryDayIntervalOfTheFormsRegistersInBothModes) {
    // The boxes, files and clock are shared by all 120 rounds, 60 intervals in two modes; what a
    // round leaves behind is reset at its start.
    qm::fakes::FakeMessageBoxes boxes;
    qm::fakes::FakeFileSystem files;
    // The program exists in the fake file system, so the requests do not run into a missing
    // program.
    files.files = {"C:\\Tools\\backup.exe"};
    qm::fakes::FakeAssociations associations;
    qm::fakes::FakeClock clock;
    clock.time = qm::fakes::moment(2021, 3, 1, 12, 0);
    // Goes beyond 31 on purpose, since that is where the stored document changes its form.
    for (int days = 1; days <= 60; ++days) {
        SCOPED_TRACE(days);
        const std::string interval = "P" + std::to_string(days) + "D";
        for (const bool expert_mode : {false, true}) {
            // The same task name is used in each round; without the clearing, the rounds after the
            // first would find it existing.
            clear_tasks();
            boxes.shown.clear();
            // One answer of yes for each round. The list is set anew instead of being added to, so
            // answers left over do not pile up.
            boxes.answers = {true};
            int cancels = 0;
            // The real adapter goes in beside the fakes, so the forms' values travel the whole way
            // into a stored document.
            const qm::Services deps{.messages = &boxes, .clock = &clock, .files = &files, .scheduler = &scheduler, .associations = &associations};
    const auto cancel = [&] { ++cancels; };
            if (expert_mode) {
                // The expert form with privileges, an expiration and the longest text among the
                // inputs here, a duration of "3650日間", which has to arrive as P3650D.
                qm::ExpertTaskRequest request(deps, cancel);
                request.set_task(qm::ExpertTaskValues{.taskname = "Every",
                                                      .exe = "C:\\Tools\\backup.exe",
                                                      .args = "-q",
                                                      .administrator_privileges = true,
                                                      .trigger_type = qm::TriggerType::daily,
                                                      .interval = interval,
                                                      .start_date = "2031/04/05",
                                                      .start_hour = "9",
                                                      .start_minute = "7",
                                                      .expiration_on = true,
                                                      .end_date = "2032/04/05",
                                                      .end_hour = "9",
                                                      .end_minute = "7",
                                                      .duration = "3650日間"});
            } else {
                // The easy form has no duration to choose; it stores the same P3650D by itself, so
                // both branches can share the checks below.
                qm::EasyTaskRequest request(deps, cancel);
                request.set_task(qm::EasyTaskValues{.kind = qm::EasyKind::open_application,
                                                    .taskname = "Every",
                                                    .exe = "C:\\Tools\\backup.exe",
                                                    .administrator_privileges = false,
                                                    .trigger_type = qm::TriggerType::daily,
                                                    .interval = interval,
                                                    .start_date = "2031/04/05",
                                                    .start_hour = "9",
                                                    .start_minute = "7"});
            }
            // Needed before back(), which must not be called on an empty list.
            ASSERT_FALSE(boxes.shown.empty());
            // The last box has to be the success message; a refusal by the service would end in an
            // error box instead.
            EXPECT_EQ(boxes.shown.back().text, "設定しました。") << (expert_mode ? "expert" : "easy");
            // A successful registration calls back exactly once.
            EXPECT_EQ(cancels, 1);
            ASSERT_EQ(task_files(), std::vector<std::wstring>{L"Every"});
            const std::string xml = stored_xml(L"Every");
            // The day interval is kept for the whole range, so the task recurs as chosen even
            // where the repetition interval is left out.
            EXPECT_EQ(element(xml, "Triggers/CalendarTrigger/ScheduleByDay/DaysInterval"), std::to_string(days));
            // The service refuses repetition intervals above 31 days, so the program leaves the
            // element out from 32 on: 31 gives both "31" and P31D, 32 gives "32" and no interval
            // at all.
            EXPECT_EQ(element(xml, "Triggers/CalendarTrigger/Repetition/Interval"),
                      days <= 31 ? std::optional<std::string>(interval) : std::nullopt);
            EXPECT_EQ(element(xml, "Triggers/CalendarTrigger/Repetition/Duration"), "P3650D");
        }
    }
}

// ---- what a stored task hands its program ----

// Sets a key's default value, and puts back what it held before.
class ClassesValue {
public:
    // Reads the present default value first and then writes the new one; the other way round, the
    // destructor would restore the test's own value. A key or value that is not there leaves old_
    // empty.
    ClassesValue(const std::wstring& path, const std::wstring& value) : path_(path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            wchar_t old[1024] = {};
            // The registry functions count in bytes, not characters. The buffer starts zeroed, so
            // the text read into it ends in a null.
            DWORD size = sizeof old;
            if (RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS)
                old_ = old;
            // Closed before set opens the key again for writing.
            RegCloseKey(key);
        }
        set(value);
    }
    // Puts the old value back, or deletes the key if there was no value to restore. As the objects
    // are locals, this also happens when an assertion leaves the test early.
    ~ClassesValue() {
        if (old_)
            set(*old_);
        else
            RegDeleteTreeW(HKEY_CLASSES_ROOT, path_.c_str());
    }
    // A copy would restore or delete the same key a second time.
    ClassesValue(const ClassesValue&) = delete;
    ClassesValue& operator=(const ClassesValue&) = delete;

private:
    // Creates the key together with any missing keys above it, or opens it if it exists; used for
    // the test's value and again for the old one.
    void set(const std::wstring& value) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            // Reported as a test failure and not thrown, because this also runs from the
            // destructor.
            ADD_FAILURE() << "cannot write " << qm::narrow(path_);
            return;
        }
        // The size includes the terminating null and is in bytes: a text of 3 characters gives 8.
        // The null name selects the key's default value.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    std::wstring path_;
    // Empty means that there was no value before, which the destructor takes as the order to
    // delete the key.
    std::optional<std::wstring> old_;
};

// The folder of the running test program, without a trailing backslash. The recording program and
// its log are looked for here, and started actions use it as their current folder.
std::wstring test_folder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring path = exe;
    return path.substr(0, path.find_last_of(L'\\'));
}

// A key below HKEY_CURRENT_USER with one text value, removed again.
class UserValue {
public:
    // Creates the key if need be and sets one named value. A constructor cannot use the ASSERT
    // macros, which return from a void function, so a failure is added and the constructor left.
    UserValue(const std::wstring& path, const wchar_t* name, const std::wstring& value) : path_(path) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot write " << qm::narrow(path);
            return;
        }
        // The length again in bytes and with the terminating null.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    // Deletes the whole key with all that is below it; an earlier value is not put back.
    ~UserValue() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }
    // Not copyable, as two objects would each delete the key.
    UserValue(const UserValue&) = delete;
    UserValue& operator=(const UserValue&) = delete;

private:
    std::wstring path_;
};

// The place where Windows keeps the user's choice for one URL scheme; its ProgId value names the
// class whose open command is used. The two schemes have separate keys, so a test can set the one
// and not the other.
std::wstring user_choice(const wchar_t* scheme) {
    return std::wstring(L"SOFTWARE\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\") + scheme +
           L"\\UserChoice";
}

// What a stored task's action did when started as the service starts it:
// its exit code, and every start the recording program logged.
struct ActionRun {
    // Stays 0 when the program could not be started; such a run has already been reported as a
    // failure.
    DWORD exit_code = 0;
    // One entry for each start: the program's name and its arguments, with tabs between them. Two
    // entries mean that something was started twice.
    Lines starts;
};

// Waits until `log` holds a whole line, on the folder's change
// notifications; false when none came within the guard time.
bool wait_for_logged_line(const std::wstring& log) {
    // Notifications are given for a folder, not for a single file, so the log's folder is watched.
    const std::wstring folder = log.substr(0, log.find_last_of(L'\\'));
    // Watching begins before the first read. A line written between the read and the wait is then
    // still signalled; in the opposite order it could be missed and the wait run into its guard
    // time.
    HANDLE change = FindFirstChangeNotificationW(
        folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (change == INVALID_HANDLE_VALUE) return false;
    bool logged = false;
    for (;;) {
        // The file is read anew in each round, because a notification just says that something in
        // the folder changed, not that it was the log.
        const std::string text = read_file(log);
        // A text without a line break at its end is still being written, so the loop waits for the
        // next change. The emptiness is checked first, as back() needs at least one character.
        if (!text.empty() && text.back() == '\n') {
            logged = true;
            break;
        }
        // A guard against a start that never comes, not a wait for one.
        if (WaitForSingleObject(change, 120000) != WAIT_OBJECT_0) break;
        // Arms the notification for the next change; the loop then reads again before it waits.
        FindNextChangeNotification(change);
    }
    FindCloseChangeNotification(change);
    return logged;
}

// Runs a stored task's action as the service starts it, in a job, and waits
// until every process of the job has ended: the program and whatever it
// started. A program that the shell hands the text to may run outside the
// job; then the log's first line is waited for as well.
ActionRun run_action(const std::string& command, const std::string& arguments, const std::wstring& log) {
    // Takes away the log of an earlier run, whose lines would be counted as starts of this one.
    DeleteFileW(log.c_str());
    ActionRun run;
    // The program in quotes, a blank and the arguments exactly as stored, with no further quoting:
    // how the stored text is split up is just what the tests are about.
    std::wstring line = L"\"" + qm::widen(command) + L"\" " + qm::widen(arguments);
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    // A port that is not tied to a file; it receives the job's messages.
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    // The port has to be tied to the job before the process joins it, so that the message about
    // the last process ending cannot come too early.
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{};
    association.CompletionKey = job;
    association.CompletionPort = port;
    if (!job || !port ||
        !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association, sizeof association)) {
        ADD_FAILURE() << "cannot make a job with a completion port";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The program starts suspended, so it cannot start another before it is in the job. The
    // command line is passed as a writable buffer because CreateProcessW may change it, and the
    // environment is inherited, which is how the log's path reaches the recording program.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, test_folder().c_str(),
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start " << qm::narrow(line);
        // No process exists on this path, so just the port and the job need closing.
        CloseHandle(port);
        CloseHandle(job);
        return run;
    }
    // Into the job first and then resumed; processes that it starts afterwards belong to the job
    // by default.
    AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    // The job also reports other events, such as each new process; these are taken from the port
    // and passed over until the number of active processes reaches zero.
    for (;;) {
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED detail = nullptr;
        // A guard against a program that never ends, not a wait for it.
        if (!GetQueuedCompletionStatus(port, &message, &key, &detail, 120000)) {
            ADD_FAILURE() << "still running: " << qm::narrow(line);
            // Ends all processes of the job, so that the wait for the process below can return and
            // nothing keeps the log open.
            TerminateJobObject(job, 1);
            break;
        }
        if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) break;
    }
    // The process has ended or been terminated by now; the wait makes sure of it before the exit
    // code is read, which would otherwise be that of a process still active.
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exit_code);
    // The handles are closed after the exit code has been read, since it is read through one of
    // them.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(port);
    CloseHandle(job);
    // The job being empty does not prove that the log is written: a program started by the shell
    // may be outside it.
    if (!wait_for_logged_line(log)) ADD_FAILURE() << "nothing was started: " << qm::narrow(line);
    const std::string text = read_file(log);
    // Splits the log at its line breaks: "a\nb\n" gives two entries and no empty third one,
    // because the position then equals the size. A last line without a break is taken as it
    // stands.
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        run.starts.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    // Leaves no log behind for a later run.
    DeleteFileW(log.c_str());
    return run;
}

// Adds to the base fixture what is needed to run stored actions: the real file system and the real
// associations, so that programs are found through the registry, and the recording program as
// their target. Boxes and clock remain fakes.
class StoredTaskRuns : public StandinScheduler {
protected:
    void SetUp() override {
        // The base goes first, so the task folder is empty before anything here is used.
        StandinScheduler::SetUp();
        // Set in the test's own environment, from where started programs inherit it.
        SetEnvironmentVariableW(L"QM_RECORD_OPEN_LOG", log.c_str());
        clock.time = qm::fakes::moment(2021, 3, 1, 12, 0);
    }
    // A null value removes the variable again; then the base clears the tasks, in the reverse
    // order of SetUp.
    void TearDown() override {
        SetEnvironmentVariableW(L"QM_RECORD_OPEN_LOG", nullptr);
        StandinScheduler::TearDown();
    }

    // Registers an easy-mode task of `kind` for `text` as the form hands it
    // over, and gives the program and arguments it stored.
    std::pair<std::string, std::string> register_easy(qm::EasyKind kind, const std::string& text) {
        // Each call starts from no tasks, so the same name can be used again and nothing asks
        // about overwriting. What an earlier call returned is text and stays valid.
        clear_tasks();
        // After the call the list holds the boxes of this one registration, which the tests then
        // read.
        boxes.shown.clear();
        boxes.answers = {true};
        const qm::Services deps{.messages = &boxes, .clock = &clock, .files = &files, .scheduler = &scheduler, .associations = &associations};
        const auto cancel = [] {};
        qm::EasyTaskRequest request(deps, cancel);
        // Just the field that belongs to the kind is filled, the other stays absent, as the form
        // hands it over.
        request.set_task(
            qm::EasyTaskValues{.kind = kind,
                               .taskname = "Open",
                               .filename = kind == qm::EasyKind::open_file ? std::optional<std::string>(text) : std::nullopt,
                               .url = kind == qm::EasyKind::open_web_site ? std::optional<std::string>(text) : std::nullopt,
                               .administrator_privileges = true,
                               .trigger_type = qm::TriggerType::one_time,
                               .start_date = "2031/04/05",
                               .start_hour = "9",
                               .start_minute = "7"});
        // Taken from the stored document and not from the request, since the document is what the
        // service would start from.
        const std::string xml = stored_xml(L"Open");
        // Where nothing was registered both parts are empty strings, so the caller has to check
        // the boxes to learn the outcome.
        return {element(xml, "Actions/Exec/Command").value_or(""), element(xml, "Actions/Exec/Arguments").value_or("")};
    }

    // The full path of the program that logs how it was started.
    const std::wstring recorder = test_folder() + L"\\qm_record_open.exe";
    // The first field of each line in the log.
    const std::string recorder_name = "qm_record_open.exe";
    // Used twice: as the variable's value for the recording program and as the file that
    // run_action reads.
    const std::wstring log = test_folder() + L"\\qm_record_open.log";
    qm::fakes::FakeMessageBoxes boxes;
    // The real file system, so files named in a task have to exist on disk.
    qm::WinFileSystem files;
    // The real lookup, which the registry values set by the tests are meant for.
    qm::ShellAssociations associations;
    qm::fakes::FakeClock clock;
};

// Web sites go to the browser the user chose for the URL's scheme, found
// at registration, with the URL exactly as typed as one argument in its
// registered command, whatever that command's shape; the browser's own
// result is the task's. Nothing else starts.
TEST_F(StoredTaskRuns, WebSitesReachTheDefaultBrowserAsTyped) {
    // The class both schemes are pointed to; its open command is set separately for each shape
    // below.
    const std::wstring prog_id = L"QuillmereTest.RecordingBrowser";
    UserValue https(user_choice(L"https"), L"ProgId", prog_id);
    UserValue http(user_choice(L"http"), L"ProgId", prog_id);

    // Had a command interpreter read the text, this would close the quoted
    // text and start the recording program (found in the current folder) a
    // second time, with "second".
    const std::string second = "&qm_record_open second&rem ";
    // URLs with the characters that a command interpreter, the registry's %1 or the splitting of a
    // command line might change: percent signs, ampersands, carets, pipes, quotes and blanks. A
    // backslash at the end is a case of its own, since before a closing quote it would turn that
    // quote into part of the argument.
    const std::string urls[] = {
        "https://example.com/",
        "https://x/search?a=b&c=d",
        "http://x/page#frag",
        "https://例え.jp/%E6%97%A5%E6%9C%AC%E8%AA%9E/%E3%83%86%E3%82%B9%E3%83%88?q=%E6%97%A5",
        "https://x/%CD%/%CD%80",
        "https://x/%CMDCMDLINE:~-1%" + second,
        "https://x/a^b & c|d <e> f",
        "https://x/a b?c=d e",
        "https://x/dir\\",
        "https://x/a,b;c=(d)&e='f'!CD!",
    };
    // One way in which a browser may register its open command.
    struct Shape {
        const wchar_t* arguments;  // after the program
        std::string logged;        // what the recorder logs before the URL
        bool quoted = true;        // the program's path in quotes
    };
    // The placeholder in quotes, without quotes, behind a switch, and missing altogether; in all
    // of them the URL has to arrive as one last argument. With "--single-argument %1" the log line
    // is the recorder's name, a tab, the switch, a tab and the URL.
    const Shape shapes[] = {
        {L"\"%1\"", ""},
        {L"%1", ""},
        {L"--single-argument %1", "\t--single-argument"},
        {L"", ""},
        // As portable and older browsers register: the path without quotes.
        {L"-osint -url \"%1\"", "\t-osint\t-url", false},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(qm::narrow(shape.arguments));
        // The shape without quotes around the path is only meaningful if the path has no blank,
        // where it would be split; a build folder with a blank is reported here and not as a
        // puzzling later failure.
        ASSERT_EQ(recorder.find(L' '), std::wstring::npos) << "an unquoted path holds no blank";
        // Lives for one shape; at the end of the round the command is restored or deleted before
        // the next one is set.
        ClassesValue command(prog_id + L"\\shell\\open\\command",
                             (shape.quoted ? L"\"" + recorder + L"\" " : recorder + L" ") + shape.arguments);
        // Registered anew for each URL, because the browser's command is resolved at registration
        // and its result stored in the task.
        for (const std::string& url : urls) {
            SCOPED_TRACE(url);
            const auto [program, arguments] = register_easy(qm::EasyKind::open_web_site, url);
            ASSERT_FALSE(boxes.shown.empty());
            EXPECT_EQ(boxes.shown.back().text, "設定しました。");
            // The browser itself is stored as the program, with no shell or command interpreter in
            // between that could read the URL's characters.
            EXPECT_EQ(program, qm::narrow(recorder));
            const ActionRun run = run_action(program, arguments, log);
            // Compares the whole list, so a second start fails the test just as a changed URL
            // does.
            EXPECT_EQ(run.starts, Lines{recorder_name + shape.logged + "\t" + url}) << arguments;
            // The recording program's own exit code, passed on unchanged since it is started
            // directly.
            EXPECT_EQ(run.exit_code, 0u);
        }
    }
}

TEST_F(StoredTaskRuns, WithoutADefaultBrowserNothingIsRegistered) {
    // Makes sure that the scheme of the URL below has no chosen browser, whatever the prefix held.
    RegDeleteTreeW(HKEY_CURRENT_USER, user_choice(L"https").c_str());
    // A browser for the other scheme is not taken for this one.
    UserValue http(user_choice(L"http"), L"ProgId", L"QuillmereTest.RecordingBrowser");
    // The other scheme's browser is complete with its command, so if it were wrongly used for
    // https the registration would succeed and the test would notice.
    ClassesValue command(L"QuillmereTest.RecordingBrowser\\shell\\open\\command", L"\"" + recorder + L"\" %1");
    // The returned program and arguments are of no interest; the boxes and the task folder tell
    // the outcome.
    register_easy(qm::EasyKind::open_web_site, "https://example.com/");
    // A single box: the request stops at the warning, without a question and without a success
    // message.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, qm::fakes::BoxKind::warning);
    EXPECT_EQ(boxes.shown[0].title, "警告");
    EXPECT_EQ(boxes.shown[0].text, "既定のブラウザが見つかりません。\n既定のブラウザを設定してください。");
    EXPECT_TRUE(task_files().empty());
}

// Files reach their program exactly as typed: the program found at
// registration, or the shell's choice at run time when the extension had
// none then.
TEST_F(StoredTaskRuns, FilesReachTheirProgramAsTyped) {
    // The open command for the test's own extension, with the path as one quoted argument.
    const std::wstring handler = L"\"" + recorder + L"\" \"%1\"";
    const std::wstring folder = test_folder() + L"\\qm_open_files";
    // The files are real ones, as this fixture uses the real file system.
    CreateDirectoryW(folder.c_str(), nullptr);
    // Names with characters that are special in a command line: percent signs around a variable's
    // name, ampersand, caret, comma, semicolon, equals sign, brackets and exclamation marks,
    // besides blanks and Japanese text.
    const std::string names[] = {
        "日本語 ファイル %CD%.qmopen", "a&b^c,d.qmopen",         "100%.qmopen",
        "%E6%97%A5 %%CD%%.qmopen",     "(1) [2] !CD! ;=.qmopen",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = qm::narrow(folder) + "\\" + name;
        // The content does not matter, but the file has to be there when the task is registered
        // and run.
        write_file(qm::widen(path), "x");
        std::pair<std::string, std::string> through_shell;
        {
            // Registered while the extension has no program yet, so this task leaves the choice to
            // the shell.
            through_shell = register_easy(qm::EasyKind::open_file, path);
            // The association comes after the first registration and before the second; that order
            // is what makes the two tasks take the two different roads.
            ClassesValue extension(L".qmopen", L"QuillmereTest.Open");
            ClassesValue program(L"QuillmereTest.Open\\shell\\open\\command", handler);
            const auto [command, arguments] = register_easy(qm::EasyKind::open_file, path);
            // With an association in place the program is found at registration and stored
            // directly.
            EXPECT_EQ(command, qm::narrow(recorder));
            EXPECT_EQ(run_action(command, arguments, log).starts, Lines{recorder_name + "\t" + path});
            // Run while the association still exists, as the shell looks it up at this moment.
            // Both roads must give the recorder the same single argument.
            EXPECT_EQ(run_action(through_shell.first, through_shell.second, log).starts,
                      Lines{recorder_name + "\t" + path});
        }
        DeleteFileW(qm::widen(path).c_str());
    }
    // Works on an empty folder, which it is, since each round deletes its file.
    RemoveDirectoryW(folder.c_str());
}

// ---- the existence query ----

qm::TaskRegistration simple_task(const std::string& name) {
    // The plainest task that is accepted, for tests that care about names and not about content.
    return easy(name, "C:\\Windows\\notepad.exe", std::nullopt, qm::TriggerType::one_time, false, std::nullopt, std::nullopt);
}

// Every road of both forms registered through its request in the service,
// read back from it: the same form and values, and the values rebuild the
// registration exactly.
TEST_F(StandinScheduler, EveryRoadReadsBackFromTheServiceAsItsFormAndValues) {
    // The roads carry their own registration step and the values expected back, so a road added to
    // that list is tested here without a change.
    for (const qm::task_roads::Road& road : qm::task_roads::roads()) {
        SCOPED_TRACE(road.name);
        // A road's task must not meet one of the same name from an earlier road. The journal is
        // not compared here, so it is left running.
        clear_folder(tasks_folder());
        // Fresh fakes for each road, so answers and boxes of one do not reach the next.
        qm::fakes::FakeServices world;
        qm::task_roads::prepare(world);
        // Three answers of yes are at hand for the questions a road may ask.
        world.boxes.answers = {true, true, true};
        qm::Services services = world.services();
        // Replaces just the scheduler among the fakes; the definition thus passes through the
        // service's document and back.
        services.scheduler = &scheduler;
        road.register_task(services);
        ASSERT_FALSE(world.boxes.shown.empty());
        // Ends the test at the first road that was not registered, before its definition is read.
        ASSERT_EQ(world.boxes.shown.back().text, "設定しました。");
        // A road holds the values of its own form, so the name is taken from whichever is present.
        const std::string name = road.easy ? road.easy->taskname : road.expert->taskname;

        const qm::StoredDefinition stored = scheduler.read_definition(name);
        const qm::TaskReading reading = qm::read_task(services, name, stored);
        // Asserted before the values are looked at, because the mode decides which of the two
        // forms must be filled. The differences are printed to show what kept a task from being
        // recognised.
        ASSERT_EQ(reading.mode, road.mode) << testing::PrintToString(reading.differences);
        // Being recognised is not enough: nothing in the stored task may be left over that the
        // form cannot show.
        EXPECT_TRUE(reading.differences.empty()) << testing::PrintToString(reading.differences);
        if (road.mode == qm::TaskMode::easy) {
            ASSERT_TRUE(reading.easy.has_value());
            EXPECT_EQ(*reading.easy, *road.easy);
        } else {
            ASSERT_TRUE(reading.expert.has_value());
            EXPECT_EQ(*reading.expert, *road.expert);
        }
        // The program's tasks have one trigger and one action; more would mean that something was
        // added on the way.
        EXPECT_EQ(stored.trigger_types.size(), 1u);
        EXPECT_EQ(stored.action_count, 1);
    }
}

// What the page gives for a task the console changed: a condition set on
// the stored task is named, and no form takes it as its own.
TEST_F(StandinScheduler, AConditionSetOutsideIsReadBackAndNamed) {
    // Registers an easy task through its request, changes it through the service's own interfaces
    // as an outside tool would, and then reads it with the adapter.
    qm::fakes::FakeServices world;
    qm::task_roads::prepare(world);
    world.boxes.answers = {true};
    qm::Services services = world.services();
    services.scheduler = &scheduler;
    qm::EasyTaskRequest(services, {})
        .set_task(qm::task_roads::easy_input(qm::EasyKind::open_application, qm::TriggerType::daily));
    {
        Microsoft::WRL::ComPtr<ITaskService> service;
        ASSERT_HRESULT_SUCCEEDED(qm::create_task_service(service.GetAddressOf()));
        // An empty variant for server, user, domain and password: the local service as the current
        // user. It is also used below for the security descriptor.
        const qm::UniqueVariant none;
        ASSERT_HRESULT_SUCCEEDED(service->Connect(none.get(), none.get(), none.get(), none.get()));
        Microsoft::WRL::ComPtr<ITaskFolder> root;
        const qm::UniqueBstr path = qm::make_bstr(L"\\");
        ASSERT_HRESULT_SUCCEEDED(service->GetFolder(path.get(), &root));
        Microsoft::WRL::ComPtr<IRegisteredTask> task;
        const qm::UniqueBstr name = qm::make_bstr(L"朝の作業");
        // The name of the task that was registered by the request above.
        ASSERT_HRESULT_SUCCEEDED(root->GetTask(name.get(), &task));
        Microsoft::WRL::ComPtr<ITaskDefinition> definition;
        // A copy of the stored definition; the change takes effect only when it is registered
        // again.
        ASSERT_HRESULT_SUCCEEDED(task->get_Definition(&definition));
        Microsoft::WRL::ComPtr<ITaskSettings> settings;
        ASSERT_HRESULT_SUCCEEDED(definition->get_Settings(&settings));
        // The one change, a setting that the program never writes itself.
        ASSERT_HRESULT_SUCCEEDED(settings->put_RunOnlyIfNetworkAvailable(VARIANT_TRUE));
        // Empty strings and not empty variants, as the adapter passes them, so that the second
        // registration differs from the first in the one setting alone.
        const qm::UniqueVariant user = qm::UniqueVariant::text(L"");
        const qm::UniqueVariant password = qm::UniqueVariant::text(L"");
        Microsoft::WRL::ComPtr<IRegisteredTask> again;
        ASSERT_HRESULT_SUCCEEDED(root->RegisterTaskDefinition(name.get(), definition.Get(), TASK_CREATE_OR_UPDATE,
                                                              user.get(), password.get(), TASK_LOGON_NONE, none.get(),
                                                              &again));
    }
    const qm::TaskReading reading = qm::read_task(services, "朝の作業", scheduler.read_definition("朝の作業"));
    // No mode: neither form may claim the task, or saving it from there would drop the condition.
    EXPECT_EQ(reading.mode, std::nullopt);
    // Exactly one entry, so the round trip through the service brought no other difference.
    EXPECT_EQ(reading.differences, std::vector<std::string>{"RunOnlyIfNetworkAvailable"});
    // The expert values are given all the same, so there is something to show for the task beside
    // the named difference.
    EXPECT_TRUE(reading.expert.has_value());
}

TEST_F(StandinScheduler, ExistenceQueryComparesNamesAsTheServiceDoes) {
    // "Trail " ends in a blank that belongs to the name; together with "Backup" it tests blanks in
    // both directions.
    for (const char* name : {"Backup", "日本語のタスク", "Trail "}) scheduler.register_task(simple_task(name));
    // Shows that three separate tasks were stored, and that the blank did not get lost.
    ASSERT_EQ(task_files().size(), 3u);

    struct Query {
        const char* name;
        bool exists;
    };
    // Case does not matter, but everything else does: a blank before or after, a missing last
    // letter and full-width letters each make another name. "Trail" does not find "Trail ", and
    // "Backup " does not find "Backup".
    const Query queries[] = {
        {"Backup", true},
        {"backup", true},
        {"BACKUP", true},
        {"Backup ", false},
        {" Backup", false},
        {"Backu", false},
        {"Ｂａｃｋｕｐ", false},
        {"日本語のタスク", true},
        {"日本語のタスク ", false},
        {"日本語", false},
        {"Trail ", true},
        {"Trail", false},
        {"trail ", true},
        {"", false},
        // The service reads a leading "\" as the root folder itself.
        {"\\Backup", true},
        {"\\backup", true},
        {"\\Trail ", true},
        {"\\Backu", false},
        // A further one names a sub-folder, where these tasks are not.
        {"\\Sub\\Backup", false},
        {"Sub\\Backup", false},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.name);
        EXPECT_EQ(scheduler.task_exists(q.name), q.exists);
        // Checked after each query, whether it found the name or not, since the search may end at
        // different points.
        EXPECT_EQ(live_standin_objects(), 0);
    }
}

// A name that the registration resolves to an existing task gets the
// overwrite question, however it is written.
TEST_F(StandinScheduler, RootPathOfAnExistingTaskGetsTheOverwriteQuestion) {
    // The existing task, registered under its plain name.
    scheduler.register_task(simple_task("rootname"));
    qm::fakes::FakeMessageBoxes boxes;
    // The question is answered with no, so the existing task must survive.
    boxes.answers = {false};
    qm::fakes::FakeFileSystem files;
    // The new program is not in the fake file system; as a single box is expected, the question
    // about the name has to come before anything is said about the program.
    files.files = {"C:\\Windows\\notepad.exe"};
    qm::fakes::FakeAssociations associations;
    qm::fakes::FakeClock clock;
    clock.time = qm::fakes::moment(2021, 3, 1, 12, 0);
    qm::EasyTaskRequest request(
        qm::Services{.messages = &boxes, .clock = &clock, .files = &files, .scheduler = &scheduler, .associations = &associations},
        [] {});
    // The same task written as a path from the root folder, and with another program to make an
    // overwrite visible.
    request.set_task(qm::EasyTaskValues{.kind = qm::EasyKind::open_application,
                                        .taskname = "\\rootname",
                                        .exe = "C:\\Windows\\regedit.exe",
                                        .trigger_type = qm::TriggerType::one_time,
                                        .start_date = "2031/04/05",
                                        .start_hour = "9",
                                        .start_minute = "7"});
    // After the no nothing more is shown, neither an error nor a success.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "タスク名の確認");
    ASSERT_EQ(task_files(), std::vector<std::wstring>{L"rootname"});
    // The program is still that of the first registration.
    EXPECT_EQ(element(stored_xml(L"rootname"), "Actions/Exec/Command"), "C:\\Windows\\notepad.exe");
}

TEST_F(StandinScheduler, ExistenceQueryListsTheFolderForTheEmptyPath) {
    scheduler.register_task(simple_task("First"));
    scheduler.register_task(simple_task("Second"));
    // Removes the calls of the two registrations, so the journal below holds the query alone.
    forget_calls();
    // A name that matches neither task, so the search has to go through the whole list.
    EXPECT_FALSE(scheduler.task_exists("Third"));
    // The query asks for the folder with an empty path, where a registration uses "\". Flags 0
    // leave hidden tasks out. Items are numbered from 1, so a count of 2 leads to items 1 and 2,
    // and each name is fetched as its item is reached.
    EXPECT_EQ(journal(), (Lines{"IClassFactory::CreateInstance",
                                "ITaskService::Connect server=empty user=empty domain=empty password=empty",
                                "ITaskService::GetFolder path=''", "ITaskFolder::GetTasks flags=0",
                                "IRegisteredTaskCollection::get_Count", "IRegisteredTaskCollection::get_Item 1",
                                "IRegisteredTask::get_Name", "IRegisteredTaskCollection::get_Item 2",
                                "IRegisteredTask::get_Name"}));
}

TEST_F(StandinScheduler, ExistenceQueryDoesNotSeeHiddenTasksOrSubFolders) {
    // Written as a document and not registered through the adapter, whose settings calls do not
    // include the hidden flag.
    const std::wstring hidden =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
        L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"
        L"<RegistrationInfo><URI>\\Secret</URI></RegistrationInfo>"
        L"<Settings><Hidden>true</Hidden></Settings></Task>";
    write_task_file(tasks_folder() + L"\\Secret", hidden);
    // A sub-folder of tasks is a directory in the task folder, and its tasks are files in it.
    const std::wstring folder = tasks_folder() + L"\\Sub";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    write_task_file(folder + L"\\Inner", L"<Task><RegistrationInfo><URI>\\Sub\\Inner</URI></RegistrationInfo></Task>");
    // An ordinary task beside the others: finding it shows that the hidden task and the sub-folder
    // do not disturb the listing.
    scheduler.register_task(simple_task("Visible"));

    EXPECT_TRUE(scheduler.task_exists("Visible"));
    // The query lists without hidden tasks, so this name counts as free although its file exists.
    EXPECT_FALSE(scheduler.task_exists("Secret"));
    EXPECT_FALSE(scheduler.task_exists("Inner"));
    // A folder's name is not a task's name.
    EXPECT_FALSE(scheduler.task_exists("Sub"));
}

TEST_F(StandinScheduler, ExistenceQueryFailureAtAnyStepReachesTheCaller) {
    // Registered before any failure is ordered, because a registration makes some of the same
    // calls and would be hit itself. There has to be a task, or get_Item and get_Name would not be
    // reached.
    scheduler.register_task(simple_task("Backup"));
    // The calls of one query in their order, up to the name of the first item.
    const char* steps[] = {"IClassFactory::CreateInstance",
                           "ITaskService::Connect",
                           "ITaskService::GetFolder",
                           "ITaskFolder::GetTasks",
                           "IRegisteredTaskCollection::get_Count",
                           "IRegisteredTaskCollection::get_Item",
                           "IRegisteredTask::get_Name"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        // The words contain the step, so a message that belongs to another call is noticed.
        fail_call(std::string(step) + " 0x80070005 拒否: " + step);
        try {
            scheduler.task_exists("Backup");
            ADD_FAILURE() << "no failure reached the caller";
        } catch (const qm::Error& failure) {
            // The same form of message as for a registration: the service's words and the code in
            // brackets. A failed query must not be reported as "does not exist", or a task could
            // be overwritten without the question.
            EXPECT_EQ(std::string(failure.what()), std::string("拒否: ") + step + " (0x80070005)");
        }
        // Holds for a failure at any of the steps, with few or many objects obtained before it.
        EXPECT_EQ(live_standin_objects(), 0);
    }
}

// The journal is the tests' own: a prefix where none was started, as a
// user's, gets none, and a listing in it reads the tasks as ever.
TEST_F(StandinScheduler, KeepsNoJournalWhereNoneWasStarted) {
    // SetUp has started a journal; the assertion shows that it was there and is really gone before
    // the calls are made.
    ASSERT_TRUE(DeleteFileW(journal_path().c_str()));
    // One registration and one query, so both writing and listing run without a journal.
    scheduler.register_task(simple_task("Quiet"));
    EXPECT_TRUE(scheduler.task_exists("Quiet"));
    EXPECT_EQ(GetFileAttributesW(journal_path().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(task_files(), std::vector<std::wstring>{L"Quiet"});
}

// ---- the stand-in's objects themselves ----

TEST_F(StandinScheduler, TriggersAnswerOnlyTheInterfaceOfTheirType) {
    // One question to a trigger: whether an object of this type gives out this interface.
    struct Row {
        TASK_TRIGGER_TYPE2 type;
        IID iid;
        bool answers;
    };
    // Each type answers for its own interface and refuses those of the other two. The logon
    // trigger also answers for the common base ITrigger, and refuses the repetition pattern, which
    // is a separate object reached through a property and not an interface of the trigger.
    const Row rows[] = {
        {TASK_TRIGGER_TIME, IID_ITimeTrigger, true},       {TASK_TRIGGER_TIME, IID_IDailyTrigger, false},
        {TASK_TRIGGER_TIME, qm::iid_logon_trigger, false}, {TASK_TRIGGER_DAILY, IID_IDailyTrigger, true},
        {TASK_TRIGGER_DAILY, IID_ITimeTrigger, false},     {TASK_TRIGGER_DAILY, qm::iid_logon_trigger, false},
        {TASK_TRIGGER_LOGON, qm::iid_logon_trigger, true}, {TASK_TRIGGER_LOGON, IID_IDailyTrigger, false},
        {TASK_TRIGGER_LOGON, IID_ITrigger, true},          {TASK_TRIGGER_LOGON, IID_IRepetitionPattern, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "trigger type " << row.type);
        {
            // The inner block releases all pointers at its end, before the live objects are
            // counted.
            ComPtr<ITaskService> service;
            ASSERT_HRESULT_SUCCEEDED(qm::create_task_service(&service));
            VARIANT empty;
            // Sets the variant's type to empty; an uninitialised one could be taken for a user
            // name or a password.
            VariantInit(&empty);
            // The service has to be connected before its other methods are used.
            ASSERT_HRESULT_SUCCEEDED(service->Connect(empty, empty, empty, empty));
            ComPtr<ITaskDefinition> definition;
            ASSERT_HRESULT_SUCCEEDED(service->NewTask(0, &definition));
            ComPtr<ITriggerCollection> triggers;
            ASSERT_HRESULT_SUCCEEDED(definition->get_Triggers(&triggers));
            ComPtr<ITrigger> trigger;
            // The collection gives out the base interface; the typed one has to be asked for,
            // which is what the row tests.
            ASSERT_HRESULT_SUCCEEDED(triggers->Create(row.type, &trigger));
            ComPtr<IUnknown> typed;
            // Called directly instead of through As, because the interface is known only as a
            // value in the table. Any COM interface can be held as IUnknown, so one pointer serves
            // all rows.
            HRESULT hr = trigger->QueryInterface(row.iid, reinterpret_cast<void**>(typed.GetAddressOf()));
            EXPECT_EQ(hr, row.answers ? S_OK : E_NOINTERFACE);
            // A refusal has to leave the pointer null as well as return the code.
            EXPECT_EQ(typed != nullptr, row.answers);
        }
        EXPECT_EQ(live_standin_objects(), 0);
    }
}

// ---- what the service object itself answers ----

ComPtr<ITaskService> connected_service() {
    // A service ready for use, or null if creating or connecting fails. Tests check the pointer,
    // since an assertion cannot be made in a function that returns a value.
    ComPtr<ITaskService> service;
    if (FAILED(qm::create_task_service(&service))) return nullptr;
    const qm::UniqueVariant empty;
    if (FAILED(service->Connect(empty.get(), empty.get(), empty.get(), empty.get()))) return nullptr;
    return service;
}

// The root folder, where the program's tasks are; null if the service does not give it.
ComPtr<ITaskFolder> root_folder(ITaskService& service) {
    ComPtr<ITaskFolder> folder;
    // The temporary string lives until the end of the whole statement, so it is valid during the
    // call.
    service.GetFolder(qm::make_bstr(L"\\").get(), &folder);
    return folder;
}

// Converts a string from the service for comparison; freeing it stays with the caller.
std::string text_of(BSTR text) { return qm::narrow(qm::bstr_view(text)); }

// The program and arguments of a definition's first action, in the form the tests compare.
struct FirstAction {
    std::string path, arguments;
};

// Walks from the definition to its first action as an exec action. If a step fails, for instance
// because the action is of another kind, both texts come back empty and the caller's comparison
// fails.
FirstAction first_action(ITaskDefinition& definition) {
    FirstAction first;
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> action;
    ComPtr<IExecAction> exec;
    // Collections of the service count from 1. The conditions are evaluated from left to right, so
    // each pointer is used only after the call that fills it has succeeded.
    if (FAILED(definition.get_Actions(&actions)) || FAILED(actions->get_Item(1, &action)) || FAILED(action.As(&exec)))
        return first;
    qm::UniqueBstr path, arguments;
    // The getters allocate the strings and UniqueBstr frees them.
    exec->get_Path(path.put());
    exec->get_Arguments(arguments.put());
    return {text_of(path.get()), text_of(arguments.get())};
}

// The author in the definition's registration info, empty if the info cannot be had.
std::string author_of(ITaskDefinition& definition) {
    ComPtr<IRegistrationInfo> info;
    qm::UniqueBstr author;
    if (SUCCEEDED(definition.get_RegistrationInfo(&info))) info->get_Author(author.put());
    return text_of(author.get());
}

// The place of the n-th (1-based) occurrence of `what` in a document:
// "(line,column)", the column in UTF-16 units.
std::string place_of(const std::wstring& document, const std::wstring& what, int n) {
    // Starts at the beginning and then one character behind the previous find, so that n
    // occurrences are passed in turn.
    size_t at = std::wstring::npos;
    for (int i = 0; i < n; ++i) at = document.find(what, at == std::wstring::npos ? 0 : at + 1);
    if (at == std::wstring::npos) return "(not found)";
    const size_t line_start = document.rfind(L'\n', at);
    // Lines count from 1: the line breaks before the place, plus one.
    const int line = 1 + static_cast<int>(std::count(document.begin(), document.begin() + static_cast<std::ptrdiff_t>(at), L'\n'));
    // Columns count from 1 as well. In "a\nbc" the "c" is at index 3 and the line break at 1, so
    // the column is 3 - 2 + 1 = 2 and the result "(2,2)". On the first line there is no break
    // before the place and the column is the index plus one.
    const size_t column = at - (line_start == std::wstring::npos ? 0 : line_start + 1) + 1;
    return "(" + std::to_string(line) + "," + std::to_string(column) + ")";
}

// Every exec action needs its program, the second as much as the first: a
// definition whose second action has none is refused as lacking the
// schema's Command, named at the end of that action, and nothing is stored.
TEST_F(StandinScheduler, RegistrationWhoseSecondActionLacksItsCommandIsRefusedAsMissing) {
    // The first row shows that two actions are acceptable as such, so the refusal in the second
    // row is due to the missing program.
    struct Case {
        const char* label;
        const wchar_t* second_path;  // none: not written
        HRESULT expected;
    };
    const Case cases[] = {
        {"second action with its program", L"C:\\Windows\\regedit.exe", S_OK},
        {"second action without a program", nullptr, static_cast<HRESULT>(0x80041319)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clear_tasks();
        // Filled in the inner block from the definition and used after it, when the objects are
        // gone and the journal is read.
        std::string where;  // of the refusal
        {
            // Talks to the service directly, as the program's own definitions have a single
            // action.
            ComPtr<ITaskService> service = connected_service();
            ASSERT_TRUE(service);
            ComPtr<ITaskFolder> folder = root_folder(*service.Get());
            ASSERT_TRUE(folder);
            ComPtr<ITaskDefinition> definition;
            ASSERT_HRESULT_SUCCEEDED(service->NewTask(0, &definition));
            ComPtr<ITriggerCollection> triggers;
            ComPtr<ITrigger> trigger;
            ASSERT_HRESULT_SUCCEEDED(definition->get_Triggers(&triggers));
            ASSERT_HRESULT_SUCCEEDED(triggers->Create(TASK_TRIGGER_TIME, &trigger));
            ASSERT_HRESULT_SUCCEEDED(trigger->put_StartBoundary(qm::make_bstr(L"2031-04-05T09:07:00").get()));
            ComPtr<IActionCollection> actions;
            ASSERT_HRESULT_SUCCEEDED(definition->get_Actions(&actions));
            // The first action has its program in both rows; the second takes it from the row.
            // With a null path the action is still created and merely not given a program.
            for (const wchar_t* path : {L"C:\\Windows\\notepad.exe", c.second_path}) {
                ComPtr<IAction> action;
                ComPtr<IExecAction> exec;
                ASSERT_HRESULT_SUCCEEDED(actions->Create(TASK_ACTION_EXEC, &action));
                ASSERT_HRESULT_SUCCEEDED(action.As(&exec));
                if (path) {
                    ASSERT_HRESULT_SUCCEEDED(exec->put_Path(qm::make_bstr(path).get()));
                }
            }
            // The definition's own text before the registration, needed to work out where the
            // service should place the refusal.
            qm::UniqueBstr document;
            ASSERT_HRESULT_SUCCEEDED(definition->get_XmlText(document.put()));
            const qm::UniqueVariant empty;
            ComPtr<IRegisteredTask> registered;
            // The result is kept and compared with the row, because a failure is the expected
            // outcome of one of them. User and password are empty variants here, so the journal
            // says user=empty where the adapter's calls read user=''.
            const HRESULT hr =
                folder->RegisterTaskDefinition(qm::make_bstr(L"Two").get(), definition.Get(), TASK_CREATE_OR_UPDATE,
                                               empty.get(), empty.get(), TASK_LOGON_NONE, empty.get(),
                                               &registered);
            EXPECT_EQ(hr, c.expected);
            if (SUCCEEDED(c.expected)) {
                ASSERT_EQ(task_files(), std::vector<std::wstring>{L"Two"});
                const std::string xml = stored_xml(L"Two");
                // Both programs must be in the document, so the second action did not replace the
                // first.
                EXPECT_NE(xml.find("<Command>C:\\Windows\\notepad.exe</Command>"), std::string::npos) << xml;
                EXPECT_NE(xml.find("<Command>C:\\Windows\\regedit.exe</Command>"), std::string::npos) << xml;
            } else {
                EXPECT_TRUE(task_files().empty());
                // The document the service checks differs from the
                // definition's own text only in its URI, within a line.
                where = place_of(qm::widen(text_of(document.get())), L"</Exec>", 2);
            }
        }
        // Counted after the block has released its pointers, for the accepted and for the refused
        // definition.
        EXPECT_EQ(live_standin_objects(), 0);
        if (!SUCCEEDED(c.expected)) {
            const Lines calls = journal();
            ASSERT_FALSE(calls.empty());
            // The place is that of the second </Exec>, where the missing element would have been
            // due. The text ends in "Command:" with nothing after it, as there is no value to
            // name.
            EXPECT_EQ(calls.back(),
                      "ITaskFolder::RegisterTaskDefinition name='Two' flags=6 user=empty password=empty logon=0 "
                      "sddl=empty => 0x80041319 " + where + ":Command:");
        }
    }
}

// A run ends when its process does, as the service records it: the task
// reads ready again, with the program's exit code as its last result.
TEST_F(StandinScheduler, ARunEndsWhenItsProcessEnds) {
    // The program ends with code 7, a value that neither success nor a common failure would give,
    // so it can be recognised as the last result.
    const seeded::RecordingProgram recorder(7);
    // Puts the task's document in place without the program's forms, so command and arguments can
    // be chosen freely.
    seeded::plant("Ends", seeded::Seed{.triggers = seeded::time_trigger(seeded::day_at(3, 9, 0)),
                                       .command = recorder.path(),
                                       .arguments = "first run"});
    {
        ComPtr<ITaskService> service = connected_service();
        ASSERT_TRUE(service);
        ComPtr<ITaskFolder> folder = root_folder(*service.Get());
        ComPtr<IRegisteredTask> task;
        ASSERT_HRESULT_SUCCEEDED(folder->GetTask(qm::make_bstr(L"Ends").get(), &task));
        // An empty variant: the action runs with the arguments of its definition.
        const qm::UniqueVariant no_parameters;
        ComPtr<IRunningTask> run;
        ASSERT_HRESULT_SUCCEEDED(task->Run(no_parameters.get(), &run));
        DWORD process_id = 0;
        // The process is needed to wait for the end of the run; polling the state would show the
        // same, but not when to look.
        ASSERT_HRESULT_SUCCEEDED(run->get_EnginePID(&process_id));
        ASSERT_NE(process_id, 0u);
        // Once the process has gone it can no longer be opened: it has ended.
        if (const qm::UniqueHandle process{OpenProcess(SYNCHRONIZE, FALSE, process_id)}) {
            // A guard against a program that never ends, not a wait for it.
            ASSERT_EQ(WaitForSingleObject(process.get(), 120000), WAIT_OBJECT_0);
        }
        // What the program itself recorded, so the action really ran and got its arguments.
        EXPECT_EQ(recorder.arguments(), "first run");
        TASK_STATE state = TASK_STATE_UNKNOWN;
        // Asked of the object obtained at the start of the run, which has to follow the process
        // and not keep the state it began with.
        ASSERT_HRESULT_SUCCEEDED(run->get_State(&state));
        EXPECT_EQ(state, TASK_STATE_READY) << "the run object";

        // What a fresh listing reads.
        ComPtr<IRegisteredTaskCollection> listed;
        // The flag includes hidden tasks; the fresh listing shows that the result was recorded
        // with the task and not just in the run object.
        ASSERT_HRESULT_SUCCEEDED(folder->GetTasks(TASK_ENUM_HIDDEN, &listed));
        ComPtr<IRegisteredTask> again;
        ASSERT_HRESULT_SUCCEEDED(listed->get_Item(qm::UniqueVariant::text(L"Ends").get(), &again));
        ASSERT_HRESULT_SUCCEEDED(again->get_State(&state));
        EXPECT_EQ(state, TASK_STATE_READY);
        LONG result = 0;
        ASSERT_HRESULT_SUCCEEDED(again->get_LastTaskResult(&result));
        // The exit code given to the recording program above.
        EXPECT_EQ(result, 7);
        DATE last = 0;
        ASSERT_HRESULT_SUCCEEDED(again->get_LastRunTime(&last));
        // A DATE counts days, so a later moment is a larger number.
        EXPECT_GT(last, 36494.0) << "the last run is that of a task that never ran";
    }
    EXPECT_EQ(live_standin_objects(), 0);
}

// A registered task's definition, read back and registered again under its
// name with create-or-update, stores the same document: it carries every
// property the program writes. It is a copy of its own: changing it changes
// nothing until it is registered, nor another copy of the same task.
TEST_F(StandinScheduler, ADefinitionReadBackRegistersAgainAsTheSameTask) {
    // Uses all six registrations, so between them the properties that the program writes make the
    // trip through a definition read back.
    for (const RegistrationCase& c : registration_cases()) {
        SCOPED_TRACE(c.label);
        clear_tasks();
        // The adapter stores the task; from here on the test works with the service directly.
        scheduler.register_task(c.registration);
        const std::wstring name = qm::widen(c.registration.name);
        // The document before any change, the measure for all comparisons below.
        const std::string stored = stored_xml(name);
        ASSERT_FALSE(stored.empty());
        {
            ComPtr<ITaskService> service = connected_service();
            ASSERT_TRUE(service);
            ComPtr<ITaskFolder> folder = root_folder(*service.Get());
            ComPtr<IRegisteredTask> task;
            ASSERT_HRESULT_SUCCEEDED(folder->GetTask(qm::make_bstr(name).get(), &task));
            // Two copies of the same stored definition: one is changed, the other must not notice.
            ComPtr<ITaskDefinition> changed, kept;
            ASSERT_HRESULT_SUCCEEDED(task->get_Definition(&changed));
            ASSERT_HRESULT_SUCCEEDED(task->get_Definition(&kept));
            const FirstAction original = first_action(*kept.Get());
            EXPECT_EQ(original.path, element(stored, "Actions/Exec/Command"));
            ComPtr<IActionCollection> actions;
            ComPtr<IAction> action;
            ComPtr<IExecAction> exec;
            ASSERT_HRESULT_SUCCEEDED(changed->get_Actions(&actions));
            ASSERT_HRESULT_SUCCEEDED(actions->get_Item(1, &action));
            ASSERT_HRESULT_SUCCEEDED(action.As(&exec));
            // A change in memory; nothing has been registered yet.
            ASSERT_HRESULT_SUCCEEDED(exec->put_Path(qm::make_bstr(L"C:\\Changed\\program.exe").get()));
            // Would fail if the two definitions shared their action objects.
            EXPECT_EQ(first_action(*kept.Get()).path, original.path) << "a change reached another copy";
            EXPECT_EQ(stored_xml(name), stored) << "a change reached the registered task";

            const qm::UniqueVariant empty;
            // The logon type of the first registration, so that registering again repeats that
            // argument unchanged.
            const auto logon = static_cast<TASK_LOGON_TYPE>(c.registration.logon_type);
            ComPtr<IRegisteredTask> registered;
            ASSERT_HRESULT_SUCCEEDED(folder->RegisterTaskDefinition(qm::make_bstr(name).get(), kept.Get(),
                                                                    TASK_CREATE_OR_UPDATE, empty.get(), empty.get(),
                                                                    logon, empty.get(), &registered));
            // The whole text must be equal, not just single elements: a property that was lost or
            // reordered on the way shows here.
            EXPECT_EQ(stored_xml(name), stored);
            // Now the changed copy, under the same name. That its change arrives shows that the
            // earlier checks saw an unregistered change and not a lost one.
            ASSERT_HRESULT_SUCCEEDED(folder->RegisterTaskDefinition(qm::make_bstr(name).get(), changed.Get(),
                                                                    TASK_CREATE_OR_UPDATE, empty.get(), empty.get(),
                                                                    logon, empty.get(), &registered));
            EXPECT_EQ(element(stored_xml(name), "Actions/Exec/Command"), "C:\\Changed\\program.exe");
            // Still one file: each registration replaced the task and added none.
            EXPECT_EQ(task_files(), std::vector<std::wstring>{name});
        }
        EXPECT_EQ(live_standin_objects(), 0);
    }
}

// Task documents as Windows writes and exports them are read whole:
// character and entity references, CDATA sections, comments, UTF-8 files as
// well as UTF-16 ones.
TEST_F(StandinScheduler, ReadsTaskDocumentsAsWindowsWritesThem) {
    // A document's texts as they are spelled in the file, and as the definition has to give them.
    struct Case {
        const char* label;
        const char* author;     // as the document spells it
        const char* command;
        const char* arguments;
        bool utf8_file;
        const char* read_author;  // what the definition gives
        const char* read_command;
        const char* read_arguments;
    };
    // References are decimal or hexadecimal: &#x6D; is "m", which makes "Quillmere", and &#12540;
    // is the long-vowel mark in the middle of ツール. In a CDATA section "<" and "&" stand for
    // themselves, and text after the section is joined to it. A comment inside a name is left out
    // without a gap, and blanks at both ends and in the middle are kept.
    const Case cases[] = {
        // Wine's reader takes a reference above U+FFFF for its low 16 bits
        // and one to a tab for a blank; Windows writes such characters as
        // they are.
        {"character references", "Quill&#x6D;ere", "C:\\Tools\\&#x30C4;&#12540;&#x30EB;.exe",
         "\xF0\x9F\x98\x80 &#60;&#x3E;&#x41;", false, "Quillmere", "C:\\Tools\\ツール.exe", "\xF0\x9F\x98\x80 <>A"},
        {"CDATA sections", "<![CDATA[Quillmere]]>", "C:\\Windows\\notepad.exe", "<![CDATA[/c \"a<b\" & c]]> d", false,
         "Quillmere", "C:\\Windows\\notepad.exe", "/c \"a<b\" & c d"},
        {"entity references and a comment", "Quill<!-- exported -->mere", "C:\\Windows\\notepad.exe",
         "&apos;x&apos; &amp;&amp; &quot;y&quot;", false, "Quillmere", "C:\\Windows\\notepad.exe", "'x' && \"y\""},
        {"blanks kept", "Quillmere", "C:\\Windows\\notepad.exe", "  two  blanks  ", false, "Quillmere",
         "C:\\Windows\\notepad.exe", "  two  blanks  "},
        {"a UTF-8 file", "日本語の作成者", "C:\\ツール\\a.exe", "&#x3042;", true, "日本語の作成者", "C:\\ツール\\a.exe",
         "あ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clear_tasks();
        // The parts of the case go into the text as they are, without escaping. The declared
        // encoding has to match the way the file is written below.
        const std::string document =
            std::string("<?xml version=\"1.0\" encoding=\"") + (c.utf8_file ? "UTF-8" : "UTF-16") +
            "\"?>\r\n<!-- a task -->\r\n"
            "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
            "  <RegistrationInfo>\r\n    <Author>" + c.author + "</Author>\r\n    <URI>\\Exported</URI>\r\n"
            "  </RegistrationInfo>\r\n  <Actions Context=\"Author\">\r\n    <Exec>\r\n      <Command>" + c.command +
            "</Command>\r\n      <Arguments>" + c.arguments + "</Arguments>\r\n    </Exec>\r\n  </Actions>\r\n</Task>\r\n";
        // The UTF-8 text goes to the file byte for byte; the other cases are widened first and
        // written as task files usually are.
        if (c.utf8_file)
            write_file(tasks_folder() + L"\\Exported", document);
        else
            write_task_file(tasks_folder() + L"\\Exported", qm::widen(document));
        {
            ComPtr<ITaskService> service = connected_service();
            ASSERT_TRUE(service);
            ComPtr<ITaskFolder> folder = root_folder(*service.Get());
            ComPtr<IRegisteredTaskCollection> listed;
            // Read through a listing, with hidden tasks included, so the document is met in the
            // same way as any other stored task.
            ASSERT_HRESULT_SUCCEEDED(folder->GetTasks(TASK_ENUM_HIDDEN, &listed));
            LONG count = 0;
            ASSERT_HRESULT_SUCCEEDED(listed->get_Count(&count));
            ASSERT_EQ(count, 1);
            ComPtr<IRegisteredTask> task;
            // Items can be asked for by number, from 1, or by name as other tests do.
            ASSERT_HRESULT_SUCCEEDED(listed->get_Item(qm::UniqueVariant::integer(1).get(), &task));
            qm::UniqueBstr name;
            ASSERT_HRESULT_SUCCEEDED(task->get_Name(name.put()));
            // The name of the file and the URI agree here, so either source gives the same name.
            EXPECT_EQ(text_of(name.get()), "Exported");
            ComPtr<ITaskDefinition> definition;
            ASSERT_HRESULT_SUCCEEDED(task->get_Definition(&definition));
            EXPECT_EQ(author_of(*definition.Get()), c.read_author);
            // Program and arguments are compared one by one, so a failure tells which text was
            // misread.
            const FirstAction action = first_action(*definition.Get());
            EXPECT_EQ(action.path, c.read_command);
            EXPECT_EQ(action.arguments, c.read_arguments);
        }
        EXPECT_EQ(live_standin_objects(), 0);
    }
}

// A task file the service cannot read is listed under its file's name, and
// what needs its definition is refused as a corrupt task image; the other
// tasks are read as ever.
TEST_F(StandinScheduler, AnUnreadableTaskFileIsListedAndItsDefinitionRefused) {
    // A good task among the bad ones, to show at the end that they do not spoil the listing.
    seeded::plant("Readable", seeded::Seed{.triggers = seeded::time_trigger(seeded::day_at(3, 9, 0))});
    // RegistrationInfo is not closed before Task ends, so the document is not well formed.
    write_task_file(tasks_folder() + L"\\Broken",
                    L"<Task><RegistrationInfo><Author>Quillmere</Author><URI>\\Broken</URI></Task>");
    // A file cut short, as a full disk leaves it.
    write_task_file(tasks_folder() + L"\\Cut", L"<Task><RegistrationInfo><Author>Quillmere</Author>");
    // Well formed, but with a document type that declares an entity of its own and uses it; this
    // too has to be refused and not expanded.
    write_task_file(tasks_folder() + L"\\Entity",
                    L"<!DOCTYPE Task [<!ENTITY a \"Quillmere\">]><Task><RegistrationInfo><Author>&a;</Author>"
                    L"</RegistrationInfo></Task>");
    constexpr HRESULT corrupt = static_cast<HRESULT>(0x80041321);  // SCHED_E_INVALID_TASK_HASH
    {
        ComPtr<ITaskService> service = connected_service();
        ASSERT_TRUE(service);
        ComPtr<ITaskFolder> folder = root_folder(*service.Get());
        ComPtr<IRegisteredTaskCollection> listed;
        ASSERT_HRESULT_SUCCEEDED(folder->GetTasks(TASK_ENUM_HIDDEN, &listed));
        LONG count = 0;
        ASSERT_HRESULT_SUCCEEDED(listed->get_Count(&count));
        // The three unreadable files and the good one: a bad document does not make its task
        // vanish from the list.
        ASSERT_EQ(count, 4);
        for (const wchar_t* unreadable : {L"Broken", L"Cut", L"Entity"}) {
            SCOPED_TRACE(qm::narrow(unreadable));
            ComPtr<IRegisteredTask> task;
            // Found by the file's name, since the document cannot supply one.
            ASSERT_HRESULT_SUCCEEDED(listed->get_Item(qm::UniqueVariant::text(unreadable).get(), &task));
            ComPtr<ITaskDefinition> definition;
            EXPECT_EQ(task->get_Definition(&definition), corrupt);
            // On refusal the pointer stays null, so a caller cannot go on with half a definition.
            EXPECT_FALSE(definition);
            TASK_STATE state;
            // State and run need the definition as well, so they are refused with the same code
            // instead of giving a made-up state or starting something.
            EXPECT_EQ(task->get_State(&state), corrupt);
            const qm::UniqueVariant no_parameters;
            ComPtr<IRunningTask> run;
            EXPECT_EQ(task->Run(no_parameters.get(), &run), corrupt);
        }
        ComPtr<IRegisteredTask> readable;
        ASSERT_HRESULT_SUCCEEDED(listed->get_Item(qm::UniqueVariant::text(L"Readable").get(), &readable));
        ComPtr<ITaskDefinition> definition;
        ASSERT_HRESULT_SUCCEEDED(readable->get_Definition(&definition));
        // The good task is still read from its document, from the same listing.
        EXPECT_EQ(author_of(*definition.Get()), "Quillmere");
    }
    EXPECT_EQ(live_standin_objects(), 0);
}

// ---- the failure text ----

TEST(ComFailureText, TakesTheDescriptionOnceThenTheSystemText) {
    // Needs no service: the error object is made here and put on the thread as a failing call
    // would do it.
    ComPtr<ICreateErrorInfo> create;
    ASSERT_HRESULT_SUCCEEDED(CreateErrorInfo(&create));
    create->SetDescription(const_cast<LPOLESTR>(L"タスクの定義が正しくありません。"));
    ComPtr<IErrorInfo> info;
    ASSERT_HRESULT_SUCCEEDED(create.As(&info));
    // From now on the thread holds the description until it is fetched.
    SetErrorInfo(0, info.Get());

    // The description comes from the thread and the code from the argument; the function joins the
    // two.
    EXPECT_EQ(qm::failure_text(E_ACCESSDENIED), "タスクの定義が正しくありません。 (0x80070005)");
    // The description belonged to the one failure; the next one has none.
    const std::string system = qm::failure_text(E_ACCESSDENIED);
    // Fetching the error object takes it off the thread, so the second call with the same code
    // finds none and must not repeat the words.
    EXPECT_NE(system, "タスクの定義が正しくありません。 (0x80070005)");
    // The fallback is the system's message and the code, in the same form as with a description.
    EXPECT_EQ(system, qm::hresult_message(E_ACCESSDENIED) + " (0x80070005)");
}

TEST(ComFailureText, IsNeverEmpty) {
    struct Row {
        HRESULT hr;
        const char* code;
    };
    // Codes with and without a system text. Whether the two middle ones have one depends on the
    // system, so the expectation below is chosen by what it returns.
    const Row rows[] = {{E_ACCESSDENIED, "0x80070005"},
                        {E_NOTIMPL, "0x80004001"},
                        {static_cast<HRESULT>(0x80041315), "0x80041315"},  // SCHED_E_SERVICE_NOT_RUNNING
                        {static_cast<HRESULT>(0x8004FFF7), "0x8004FFF7"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // Clears the thread's error object, so that no description from elsewhere replaces the
        // system's text.
        SetErrorInfo(0, nullptr);
        const std::string message = qm::hresult_message(row.hr);
        const std::string text = qm::failure_text(row.hr);
        // Without a message the code stands alone, with no leading blank and no brackets;
        // otherwise it follows the message in brackets.
        if (message.empty())
            EXPECT_EQ(text, row.code);
        else
            EXPECT_EQ(text, message + " (" + row.code + ")");
        // System messages usually end in a line break, which would tear the code off the text; the
        // message has to come without any.
        EXPECT_EQ(message.find_last_of("\r\n"), std::string::npos) << "line breaks left in: " << message;
    }
    // A code nobody has a text for is shown as the code alone.
    EXPECT_EQ(qm::hresult_message(static_cast<HRESULT>(0x8004FFF7)), "");
}

// Compares the message with what FormatMessageW gives on the same system, so the test holds in any
// display language.
TEST(ComFailureText, SystemMessageIsTheSystemsOwnWording) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, so the address of the pointer is passed in the place of a
    // buffer. Inserts are ignored because no arguments are given for them. E_ACCESSDENIED is the
    // HRESULT form of the Win32 code ERROR_ACCESS_DENIED, so both have the same text.
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    ASSERT_GT(n, 0u);
    // Copied by the returned length before the system's buffer is released with LocalFree.
    std::wstring text(buffer, n);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    // Apart from blanks and line breaks at the end, the wording must be unchanged.
    EXPECT_EQ(qm::hresult_message(E_ACCESSDENIED), qm::narrow(text));
}

}  // namespace

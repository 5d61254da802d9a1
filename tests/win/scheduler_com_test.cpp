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

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/file_io.h"
#include "scheduling/com_error_win.h"
#include "scheduling/com_scheduler_win.h"
#include "scheduling/easy_request.h"
#include "scheduling/expert_request.h"
#include "scheduling/logon_trigger_win.h"
#include "base/text_win.h"
#include "win/standin_files.h"

namespace {

using Microsoft::WRL::ComPtr;
using Lines = std::vector<std::string>;
using namespace standin_files;

LONG live_standin_objects() {
    HMODULE module = GetModuleHandleW(L"quillmere_standin_scheduler.dll");
    if (!module) return -1;
    auto count = reinterpret_cast<LONG(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(module, "QmStandinLiveObjects")));
    return count ? count() : -1;
}

class StandinScheduler : public testing::Test {
protected:
    void SetUp() override {
        CreateDirectoryW(tasks_folder().c_str(), nullptr);
        clear_folder(tasks_folder());
    }
    void TearDown() override { clear_folder(tasks_folder()); }

    static void fail_call(const std::string& control) { write_file(control_path(), control + "\n"); }
    static void forget_calls() { DeleteFileW(journal_path().c_str()); }

    qm::ComScheduler scheduler;
};

// ---- the requests' definitions and what they must become ----

constexpr qm::LocalDateTime start{2031, 4, 5, 9, 7};
constexpr qm::LocalDateTime end_moment{2032, 4, 5, 9, 7};

struct RegistrationCase {
    const char* label;
    qm::TaskRegistration registration;
    Lines calls;  // the journal between NewTask and RegisterTaskDefinition
    std::string registered;  // the arguments of RegisterTaskDefinition after the name
    std::vector<std::pair<std::string, std::optional<std::string>>> stored;  // XML elements
};

qm::TaskRegistration easy(const std::string& name, const std::string& exe,
                          const std::optional<std::string>& arguments, int trigger, bool privileges,
                          const std::optional<std::string>& interval, const std::optional<std::string>& delay) {
    return {name, qm::build_easy_definition(exe, arguments, trigger, privileges, start, interval, delay),
            privileges ? 3 : 0};
}

qm::TaskRegistration expert(const std::string& name, const std::string& exe, const std::string& arguments,
                            int trigger, bool privileges, const std::optional<qm::LocalDateTime>& end,
                            const std::optional<std::string>& interval, const std::optional<std::string>& delay,
                            const std::optional<std::string>& duration) {
    return {name,
            qm::build_expert_definition(exe, arguments, trigger, privileges, start, end, interval, delay, duration),
            privileges ? 3 : 0};
}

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

const Lines principal_calls = {"ITaskDefinition::get_Principal", "IPrincipal::put_RunLevel 1",
                               "IPrincipal::put_LogonType 3"};

const Lines settings_calls = {"ITaskDefinition::get_Settings",
                              "ITaskSettings::put_DisallowStartIfOnBatteries false",
                              "ITaskSettings::put_Enabled true",
                              "ITaskSettings::get_IdleSettings",
                              "IIdleSettings::put_StopOnIdleEnd false",
                              "ITaskSettings::put_StopIfGoingOnBatteries false",
                              "ITaskSettings::put_MultipleInstances 2",
                              "ITaskSettings::put_ExecutionTimeLimit 'PT0S'"};

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

using Elements = std::vector<std::pair<std::string, std::optional<std::string>>>;

// What every stored task of the program holds, whatever its trigger.
Elements common_elements(const std::string& name, const std::string& path, const std::string& arguments,
                         bool privileges) {
    std::optional<std::string> run_level, logon_type;
    if (privileges) {
        run_level = "HighestAvailable";
        logon_type = "InteractiveToken";
    }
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

Elements join(Elements a, const Elements& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<RegistrationCase> registration_cases() {
    const std::string notepad = "C:\\Windows\\notepad.exe";
    const std::string cmd = "C:\\Windows\\System32\\cmd.exe";
    return {
        {"easy one-time, arguments absent, no privileges",
         easy("Once", notepad, std::nullopt, 1, false, std::nullopt, std::nullopt),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=1",
                "ITimeTrigger::put_StartBoundary '2031-04-05T09:07:00'", "ITimeTrigger::get_Repetition",
                "IRepetitionPattern::put_Duration 'P3650D'"},
               action_calls(notepad, ""), settings_calls}),
         "flags=6 user='' password='' logon=0 sddl=empty",
         join(common_elements("Once", notepad, "", false),
              {{"Triggers/TimeTrigger/StartBoundary", "2031-04-05T09:07:00"},
               {"Triggers/TimeTrigger/Repetition/Duration", "P3650D"},
               {"Triggers/TimeTrigger/Repetition/Interval", std::nullopt},
               {"Triggers/TimeTrigger/EndBoundary", std::nullopt}})},
        {"easy daily every third day, with privileges",
         easy("Daily", cmd, "/c start \"\" \"https://example.com/\"", 2, true, "P3D", std::nullopt),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=2",
                "IDailyTrigger::put_DaysInterval 3", "IDailyTrigger::get_Repetition",
                "IRepetitionPattern::put_Interval 'P3D'",
                "IDailyTrigger::put_StartBoundary '2031-04-05T09:07:00'",
                "IRepetitionPattern::put_Duration 'P3650D'"},
               action_calls(cmd, "/c start \"\" \"https://example.com/\""), principal_calls, settings_calls}),
         "flags=6 user='' password='' logon=3 sddl=empty",
         join(common_elements("Daily", cmd, "/c start \"\" \"https://example.com/\"", true),
              {{"Triggers/CalendarTrigger/ScheduleByDay/DaysInterval", "3"},
               {"Triggers/CalendarTrigger/Repetition/Interval", "P3D"},
               {"Triggers/CalendarTrigger/Repetition/Duration", "P3650D"},
               {"Triggers/CalendarTrigger/StartBoundary", "2031-04-05T09:07:00"}})},
        {"easy at logon after five minutes, no privileges",
         easy("Logon", notepad, "", 9, false, std::nullopt, "PT5M"),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=9",
                "ILogonTrigger::put_Delay 'PT5M'", "ILogonTrigger::put_StartBoundary '2031-04-05T09:07:00'",
                "ILogonTrigger::get_Repetition", "IRepetitionPattern::put_Duration 'P3650D'"},
               action_calls(notepad, ""), settings_calls}),
         "flags=6 user='' password='' logon=0 sddl=empty",
         join(common_elements("Logon", notepad, "", false),
              {{"Triggers/LogonTrigger/Delay", "PT5M"},
               {"Triggers/LogonTrigger/StartBoundary", "2031-04-05T09:07:00"},
               {"Triggers/LogonTrigger/Repetition/Duration", "P3650D"},
               {"Triggers/LogonTrigger/Repetition/Interval", std::nullopt}})},
        {"expert one-time with expiration and duration, with privileges",
         expert("エキスパート", notepad, "C:\\メモ.txt", 1, true, end_moment, std::nullopt, std::nullopt, "P1D"),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=1",
                "ITimeTrigger::put_StartBoundary '2031-04-05T09:07:00'",
                "ITimeTrigger::put_EndBoundary '2032-04-05T09:07:00'"},
               action_calls(notepad, "C:\\メモ.txt"),
               {"ITimeTrigger::get_Repetition", "IRepetitionPattern::put_Duration 'P1D'"}, principal_calls,
               settings_calls}),
         "flags=6 user='' password='' logon=3 sddl=empty",
         join(common_elements("エキスパート", notepad, "C:\\メモ.txt", true),
              {{"Triggers/TimeTrigger/StartBoundary", "2031-04-05T09:07:00"},
               {"Triggers/TimeTrigger/EndBoundary", "2032-04-05T09:07:00"},
               {"Triggers/TimeTrigger/Repetition/Duration", "P1D"}})},
        {"expert daily every seventh day, no expiration, no duration",
         expert("Weekly", cmd, "", 2, false, std::nullopt, "P7D", std::nullopt, std::nullopt),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=2",
                "IDailyTrigger::put_DaysInterval 7", "IDailyTrigger::get_Repetition",
                "IRepetitionPattern::put_Interval 'P7D'",
                "IDailyTrigger::put_StartBoundary '2031-04-05T09:07:00'"},
               action_calls(cmd, ""), settings_calls}),
         "flags=6 user='' password='' logon=0 sddl=empty",
         join(common_elements("Weekly", cmd, "", false),
              {{"Triggers/CalendarTrigger/ScheduleByDay/DaysInterval", "7"},
               {"Triggers/CalendarTrigger/Repetition/Interval", "P7D"},
               {"Triggers/CalendarTrigger/Repetition/Duration", std::nullopt},
               {"Triggers/CalendarTrigger/EndBoundary", std::nullopt}})},
        {"expert at logon with expiration and duration, no privileges",
         expert("Logon expert", cmd, "/c echo", 9, false, end_moment, std::nullopt, "PT10M", "PT12H"),
         join({{"ITaskDefinition::get_Triggers", "ITriggerCollection::Create type=9",
                "ILogonTrigger::put_Delay 'PT10M'", "ILogonTrigger::put_StartBoundary '2031-04-05T09:07:00'",
                "ILogonTrigger::put_EndBoundary '2032-04-05T09:07:00'"},
               action_calls(cmd, "/c echo"),
               {"ILogonTrigger::get_Repetition", "IRepetitionPattern::put_Duration 'PT12H'"}, settings_calls}),
         "flags=6 user='' password='' logon=0 sddl=empty",
         join(common_elements("Logon expert", cmd, "/c echo", false),
              {{"Triggers/LogonTrigger/Delay", "PT10M"},
               {"Triggers/LogonTrigger/EndBoundary", "2032-04-05T09:07:00"},
               {"Triggers/LogonTrigger/Repetition/Duration", "PT12H"},
               {"Triggers/LogonTrigger/Repetition/Interval", std::nullopt}})},
    };
}

Lines expected_journal(const RegistrationCase& c) {
    return join({{"IClassFactory::CreateInstance",
                  "ITaskService::Connect server=empty user=empty domain=empty password=empty",
                  "ITaskService::GetFolder path='\\'", "ITaskService::NewTask flags=0"},
                 c.calls,
                 {"ITaskFolder::RegisterTaskDefinition name='" + c.registration.name + "' " + c.registered}});
}

TEST_F(StandinScheduler, ServesTheSchedulerClassInThePrefix) {
    ComPtr<ITaskService> service;
    ASSERT_HRESULT_SUCCEEDED(qm::create_task_service(&service));
    HMODULE module = GetModuleHandleW(L"quillmere_standin_scheduler.dll");
    ASSERT_NE(module, nullptr) << "CLSID_TaskScheduler did not load the stand-in";
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(module, path, MAX_PATH), 0u);
    EXPECT_EQ(qm::narrow(path).substr(0, 2), "Z:");
}

TEST_F(StandinScheduler, RegistrationCallsAndStoredTaskAreThoseOfTheRequest) {
    for (const RegistrationCase& c : registration_cases()) {
        SCOPED_TRACE(c.label);
        clear_folder(tasks_folder());
        ASSERT_NO_THROW(scheduler.register_task(c.registration));
        EXPECT_EQ(journal(), expected_journal(c));
        EXPECT_EQ(live_standin_objects(), 0) << "objects left alive after the registration";

        const std::wstring file = qm::widen(c.registration.name);
        ASSERT_EQ(task_files(), std::vector<std::wstring>{file});
        const std::string xml = stored_xml(file);
        for (const auto& [path, value] : c.stored) {
            EXPECT_EQ(element(xml, path), value) << path << "\n" << xml;
        }
    }
}

TEST_F(StandinScheduler, FailureAtAnyStepStopsThereRegistersNothingAndKeepsTheServiceText) {
    for (const RegistrationCase& c : registration_cases()) {
        const Lines calls = expected_journal(c);
        for (size_t step = 0; step < calls.size(); ++step) {
            const std::string call = calls[step].substr(0, calls[step].find(' '));
            SCOPED_TRACE(std::string(c.label) + ": " + call);
            clear_folder(tasks_folder());
            fail_call(call + " 0x80041318 サービスの言葉で「" + call + "」が失敗しました");
            try {
                scheduler.register_task(c.registration);
                ADD_FAILURE() << "no failure reached the caller";
            } catch (const qm::Error& failure) {
                EXPECT_EQ(std::string(failure.what()),
                          "サービスの言葉で「" + call + "」が失敗しました (0x80041318)");
            }
            Lines expected(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(step) + 1);
            expected.back() += " => 0x80041318";
            EXPECT_EQ(journal(), expected);
            EXPECT_TRUE(task_files().empty());
            EXPECT_EQ(live_standin_objects(), 0);
        }
    }
}

TEST_F(StandinScheduler, FailureWithoutDescriptionGivesTheSystemTextAndCode) {
    const RegistrationCase c = registration_cases()[1];
    fail_call("IDailyTrigger::put_DaysInterval 0x80070005");
    try {
        scheduler.register_task(c.registration);
        ADD_FAILURE() << "no failure reached the caller";
    } catch (const qm::Error& failure) {
        EXPECT_EQ(std::string(failure.what()), qm::failure_text(E_ACCESSDENIED));
        EXPECT_NE(std::string(failure.what()), "0x80070005") << "the system has a text for this code";
    }
    EXPECT_TRUE(task_files().empty());
}

TEST_F(StandinScheduler, RegistrationUnderAnExistingNameReplacesItKeepingTheNewCase) {
    const RegistrationCase first = registration_cases()[0];
    qm::TaskRegistration again = first.registration;
    again.name = "ONCE";
    for (qm::PropertyWrite& w : again.definition.writes)
        if (w.object == qm::TaskObject::action && w.property == "Path") w.value = std::string("C:\\Windows\\regedit.exe");

    scheduler.register_task(first.registration);
    scheduler.register_task(again);

    ASSERT_EQ(task_files(), std::vector<std::wstring>{L"ONCE"});
    const std::string xml = stored_xml(L"ONCE");
    EXPECT_EQ(element(xml, "RegistrationInfo/URI"), "\\ONCE");
    EXPECT_EQ(element(xml, "Actions/Exec/Command"), "C:\\Windows\\regedit.exe");
}

// ---- the existence query ----

qm::TaskRegistration simple_task(const std::string& name) {
    return easy(name, "C:\\Windows\\notepad.exe", std::nullopt, 1, false, std::nullopt, std::nullopt);
}

TEST_F(StandinScheduler, ExistenceQueryComparesNamesAsTheServiceDoes) {
    for (const char* name : {"Backup", "日本語のタスク", "Trail "}) scheduler.register_task(simple_task(name));
    ASSERT_EQ(task_files().size(), 3u);

    struct Query {
        const char* name;
        bool exists;
    };
    const Query queries[] = {
        {"Backup", true},           {"backup", true},          {"BACKUP", true},
        {"Backup ", false},         {" Backup", false},        {"Backu", false},
        {"Ｂａｃｋｕｐ", false},    {"日本語のタスク", true},  {"日本語のタスク ", false},
        {"日本語", false},          {"Trail ", true},          {"Trail", false},
        {"trail ", true},           {"", false},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.name);
        EXPECT_EQ(scheduler.task_exists(q.name), q.exists);
        EXPECT_EQ(live_standin_objects(), 0);
    }
}

TEST_F(StandinScheduler, ExistenceQueryListsTheFolderForTheEmptyPath) {
    scheduler.register_task(simple_task("First"));
    scheduler.register_task(simple_task("Second"));
    forget_calls();
    EXPECT_FALSE(scheduler.task_exists("Third"));
    EXPECT_EQ(journal(), (Lines{"IClassFactory::CreateInstance",
                                "ITaskService::Connect server=empty user=empty domain=empty password=empty",
                                "ITaskService::GetFolder path=''", "ITaskFolder::GetTasks flags=0",
                                "IRegisteredTaskCollection::get_Count", "IRegisteredTaskCollection::get_Item 1",
                                "IRegisteredTask::get_Name", "IRegisteredTaskCollection::get_Item 2",
                                "IRegisteredTask::get_Name"}));
}

TEST_F(StandinScheduler, ExistenceQueryDoesNotSeeHiddenTasksOrSubFolders) {
    const std::wstring hidden =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
        L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"
        L"<RegistrationInfo><URI>\\Secret</URI></RegistrationInfo>"
        L"<Settings><Hidden>true</Hidden></Settings></Task>";
    write_task_file(tasks_folder() + L"\\Secret", hidden);
    const std::wstring folder = tasks_folder() + L"\\Sub";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    write_task_file(folder + L"\\Inner",
                    L"<Task><RegistrationInfo><URI>\\Sub\\Inner</URI></RegistrationInfo></Task>");
    scheduler.register_task(simple_task("Visible"));

    EXPECT_TRUE(scheduler.task_exists("Visible"));
    EXPECT_FALSE(scheduler.task_exists("Secret"));
    EXPECT_FALSE(scheduler.task_exists("Inner"));
    EXPECT_FALSE(scheduler.task_exists("Sub"));
}

TEST_F(StandinScheduler, ExistenceQueryFailureAtAnyStepReachesTheCaller) {
    scheduler.register_task(simple_task("Backup"));
    const char* steps[] = {"IClassFactory::CreateInstance", "ITaskService::Connect", "ITaskService::GetFolder",
                           "ITaskFolder::GetTasks", "IRegisteredTaskCollection::get_Count",
                           "IRegisteredTaskCollection::get_Item", "IRegisteredTask::get_Name"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        fail_call(std::string(step) + " 0x80070005 拒否: " + step);
        try {
            scheduler.task_exists("Backup");
            ADD_FAILURE() << "no failure reached the caller";
        } catch (const qm::Error& failure) {
            EXPECT_EQ(std::string(failure.what()), std::string("拒否: ") + step + " (0x80070005)");
        }
        EXPECT_EQ(live_standin_objects(), 0);
    }
}

// ---- the stand-in's objects themselves ----

TEST_F(StandinScheduler, TriggersAnswerOnlyTheInterfaceOfTheirType) {
    struct Row {
        TASK_TRIGGER_TYPE2 type;
        IID iid;
        bool answers;
    };
    const Row rows[] = {
        {TASK_TRIGGER_TIME, IID_ITimeTrigger, true},      {TASK_TRIGGER_TIME, IID_IDailyTrigger, false},
        {TASK_TRIGGER_TIME, qm::iid_logon_trigger, false}, {TASK_TRIGGER_DAILY, IID_IDailyTrigger, true},
        {TASK_TRIGGER_DAILY, IID_ITimeTrigger, false},     {TASK_TRIGGER_DAILY, qm::iid_logon_trigger, false},
        {TASK_TRIGGER_LOGON, qm::iid_logon_trigger, true}, {TASK_TRIGGER_LOGON, IID_IDailyTrigger, false},
        {TASK_TRIGGER_LOGON, IID_ITrigger, true},          {TASK_TRIGGER_LOGON, IID_IRepetitionPattern, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "trigger type " << row.type);
        {
            ComPtr<ITaskService> service;
            ASSERT_HRESULT_SUCCEEDED(qm::create_task_service(&service));
            VARIANT empty;
            VariantInit(&empty);
            ASSERT_HRESULT_SUCCEEDED(service->Connect(empty, empty, empty, empty));
            ComPtr<ITaskDefinition> definition;
            ASSERT_HRESULT_SUCCEEDED(service->NewTask(0, &definition));
            ComPtr<ITriggerCollection> triggers;
            ASSERT_HRESULT_SUCCEEDED(definition->get_Triggers(&triggers));
            ComPtr<ITrigger> trigger;
            ASSERT_HRESULT_SUCCEEDED(triggers->Create(row.type, &trigger));
            ComPtr<IUnknown> typed;
            HRESULT hr = trigger->QueryInterface(row.iid, reinterpret_cast<void**>(typed.GetAddressOf()));
            EXPECT_EQ(hr, row.answers ? S_OK : E_NOINTERFACE);
            EXPECT_EQ(typed != nullptr, row.answers);
        }
        EXPECT_EQ(live_standin_objects(), 0);
    }
}

// ---- the failure text ----

TEST(ComFailureText, TakesTheDescriptionOnceThenTheSystemText) {
    ComPtr<ICreateErrorInfo> create;
    ASSERT_HRESULT_SUCCEEDED(CreateErrorInfo(&create));
    create->SetDescription(const_cast<LPOLESTR>(L"タスクの定義が正しくありません。"));
    ComPtr<IErrorInfo> info;
    ASSERT_HRESULT_SUCCEEDED(create.As(&info));
    SetErrorInfo(0, info.Get());

    EXPECT_EQ(qm::failure_text(E_ACCESSDENIED), "タスクの定義が正しくありません。 (0x80070005)");
    // The description belonged to the one failure; the next one has none.
    const std::string system = qm::failure_text(E_ACCESSDENIED);
    EXPECT_NE(system, "タスクの定義が正しくありません。 (0x80070005)");
    EXPECT_EQ(system, qm::hresult_message(E_ACCESSDENIED) + " (0x80070005)");
}

TEST(ComFailureText, IsNeverEmpty) {
    struct Row {
        HRESULT hr;
        const char* code;
    };
    const Row rows[] = {{E_ACCESSDENIED, "0x80070005"},
                        {E_NOTIMPL, "0x80004001"},
                        {static_cast<HRESULT>(0x80041315), "0x80041315"},  // SCHED_E_SERVICE_NOT_RUNNING
                        {static_cast<HRESULT>(0x8004FFF7), "0x8004FFF7"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        SetErrorInfo(0, nullptr);
        const std::string message = qm::hresult_message(row.hr);
        const std::string text = qm::failure_text(row.hr);
        if (message.empty())
            EXPECT_EQ(text, row.code);
        else
            EXPECT_EQ(text, message + " (" + row.code + ")");
        EXPECT_EQ(message.find_last_of("\r\n"), std::string::npos) << "line breaks left in: " << message;
    }
    // A code nobody has a text for is shown as the code alone.
    EXPECT_EQ(qm::hresult_message(static_cast<HRESULT>(0x8004FFF7)), "");
}

TEST(ComFailureText, SystemMessageIsTheSystemsOwnWording) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    ASSERT_GT(n, 0u);
    std::wstring text(buffer, n);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    EXPECT_EQ(qm::hresult_message(E_ACCESSDENIED), qm::narrow(text));
}

}  // namespace

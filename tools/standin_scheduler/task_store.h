#pragma once
// What the stand-in keeps: the values of a task definition being built, the
// task files in the Tasks folder of the system directory (one Task
// Scheduler XML document per task, as the service keeps them), the journal
// of calls beside them and the control file that makes a call fail.
#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// A property value with the default a new definition has, and whether it
// was written.
template <class T>
struct Prop {
    T value{};
    bool set = false;
    Prop() = default;
    Prop(T initial) : value(std::move(initial)) {}
    void put(T v) {
        value = std::move(v);
        set = true;
    }
};

struct RepetitionData {
    Prop<std::wstring> interval, duration;
    Prop<bool> stop_at_duration_end{false};
};

struct TriggerData {
    long type = 0;  // TASK_TRIGGER_TYPE2
    Prop<std::wstring> id, start_boundary, end_boundary, execution_time_limit, random_delay, delay, user_id;
    Prop<bool> enabled{true};
    Prop<long> days_interval{1};
    RepetitionData repetition;
};

struct ActionData {
    Prop<std::wstring> id, path, arguments, working_directory;
};

struct TaskData {
    // RegistrationInfo
    Prop<std::wstring> description, author, version, date, documentation, uri, source;
    std::vector<std::shared_ptr<TriggerData>> triggers;
    std::vector<std::shared_ptr<ActionData>> actions;
    Prop<std::wstring> actions_context{L"Author"};
    Prop<std::wstring> data;
    // Principal
    Prop<std::wstring> principal_id{L"Author"}, display_name, user_id, group_id;
    Prop<long> logon_type, run_level;
    // Settings, with the service's defaults for a new definition
    Prop<bool> allow_demand_start{true}, stop_if_going_on_batteries{true}, disallow_start_if_on_batteries{true},
        allow_hard_terminate{true}, start_when_available{false}, run_only_if_network_available{false}, enabled{true},
        hidden{false}, run_only_if_idle{false}, wake_to_run{false};
    Prop<std::wstring> restart_interval, execution_time_limit{L"PT72H"}, delete_expired_task_after;
    Prop<long> restart_count{0}, multiple_instances{2}, priority{7}, compatibility{2};
    // IdleSettings
    Prop<std::wstring> idle_duration{L"PT10M"}, wait_timeout{L"PT1H"};
    Prop<bool> stop_on_idle_end{true}, restart_on_idle{false};
};

// An XML text with its five predefined entities replaced.
std::wstring unescaped(const std::wstring& text);

// The task document for a definition registered under name.
std::wstring task_xml(const TaskData& task, const std::wstring& name);

// A copy that shares no trigger or action with the original.
TaskData copy_of(const TaskData& task);

// A task file, read and parsed once.
struct StoredTask {
    std::wstring name;  // as last registered; the file's name when its document cannot be read
    std::wstring xml;
    // What the document describes; none when it is not a task document the
    // reader can read.
    std::shared_ptr<const TaskData> definition;
    bool hidden() const { return definition && definition->hidden.value; }
};

const std::wstring& tasks_folder();
// Creates the Tasks folder and the stand-in's own folder inside it, where
// its journal, control file and run records lie. Kept there, a look for one
// of them that is missing reads that small folder, not the Tasks folder.
void make_folders();
// Tasks directly in the Tasks folder; sub-folders are not looked into.
std::vector<StoredTask> stored_tasks();
// The task of that name (letter case ignored), read from its file alone.
std::optional<StoredTask> find_task(const std::wstring& name);
bool same_name(const std::wstring& a, const std::wstring& b);
bool valid_task_name(const std::wstring& name);
// Writes the task's file, replacing the file of a task with the same name.
HRESULT store_task(const std::wstring& name, const std::wstring& xml);
// Removes the task's file.
HRESULT delete_task_file(const std::wstring& name);

// What the service remembers of a task's runs: the last start, its result,
// and the process of a run that has not been seen to end (its id and its
// creation time, which tell it from a later process given the same id).
struct RunRecord {
    std::optional<SYSTEMTIME> last_run;
    LONG last_result = 0x00041303;  // SCHED_S_TASK_HAS_NOT_RUN
    DWORD process_id = 0;
    unsigned long long process_created = 0;
    bool running() const { return process_id != 0; }
};
// The record, brought up to date: a run whose process has ended is no
// longer running, and has its exit code as the result where it can still be
// read.
RunRecord run_record(const std::wstring& name);
void forget_run_record(const std::wstring& name);
// Starts the program of an exec action as the service does: CreateProcess
// of the Path, quoted, with the Arguments, no shell; environment variables
// in both expanded; in the working directory, else the system folder. The
// start is recorded as the last run, and a start that fails records the
// failure's code as its result. When the process ends, its exit code
// becomes the result and the run ends, as the service records it.
void start_run(const std::wstring& name, const ActionData& action);
// Whether runs are still being waited for (the module must stay loaded).
bool runs_waited_for();

// Adds one line to the journal. When the control file
// (read only when it exists) names this call
// (the text before the first blank), the line records the failure and its
// HRESULT is returned; an optional text after it becomes the description of
// the thread's error object.
HRESULT journal_call(const std::wstring& call, const std::wstring& arguments = {});
// Appends the journal's lines that are not yet in its file, or drops them
// when there is no journal file. Called when the last of the stand-in's
// objects goes, so that one registration or listing costs one write and no
// call a look for the journal.
void write_journal();

// A call the service itself refuses: its code, the description of the
// thread's error object, and the detail the journal line records.
struct Refusal {
    HRESULT hr = S_OK;
    std::wstring description;
    std::wstring detail;
};
// As journal_call; without an injected failure, a refusal ends the line
// with its code and detail, sets its description and gives its code.
HRESULT journal_call(const std::wstring& call, const std::wstring& arguments, const std::optional<Refusal>& refusal);

// The system's words for a code, else those of the system folder's
// taskschd.dll, without the trailing line break; empty when neither has any.
std::wstring message_for(HRESULT hr);

std::wstring quoted(const std::wstring& text);  // 'text', or null for a null BSTR
std::wstring quoted(BSTR text);
std::wstring variant_text(const VARIANT& v);  // empty, 'text' or vt=N
std::wstring flag_text(VARIANT_BOOL v);

}  // namespace standin

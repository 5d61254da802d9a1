#pragma once
// A task definition as a plain value: the trigger type and every property
// write, in the order in which the registration performs it. The Windows
// adapter replays it on ITaskDefinition; tests compare it directly.
#include <string>
#include <variant>
#include <vector>

namespace qm {

// The registration author of every task the program writes; the tasks of
// that author are the program's own.
inline constexpr char kTaskAuthor[] = "Quillmere";

// The trigger types the program writes, with the scheduler's values
// (TASK_TRIGGER_TYPE2).
enum class TriggerType { one_time = 1, daily = 2, logon = 9 };

// The logon types passed at registration (and written to the principal with
// the highest privileges), with the scheduler's values (TASK_LOGON_TYPE).
enum class LogonType { none = 0, interactive_token = 3 };

// The objects of a definition that receive writes.
enum class TaskObject {
    trigger,            // the one trigger (created before the first write)
    repetition,         // the trigger's IRepetitionPattern
    action,             // the one IExecAction (created with type 0 at its first write)
    registration_info,  // IRegistrationInfo
    principal,          // IPrincipal
    settings,           // ITaskSettings
    idle_settings,      // the IIdleSettings of the settings
};

// The properties a definition writes, each named as the COM property of
// its object.
enum class TaskProperty {
    DaysInterval,  // trigger
    Delay,
    StartBoundary,
    EndBoundary,
    Interval,  // repetition
    Duration,
    ID,  // action
    Path,
    Arguments,
    Description,  // registration info
    Author,
    RunLevel,  // principal
    LogonType,
    DisallowStartIfOnBatteries,  // settings
    Enabled,
    StopIfGoingOnBatteries,
    MultipleInstances,
    ExecutionTimeLimit,
    StopOnIdleEnd,  // idle settings
    // Read back only: what the program leaves as a new definition has it.
    RandomDelay,        // trigger
    StopAtDurationEnd,  // repetition
    WorkingDirectory,   // action
    AllowDemandStart,   // settings
    AllowHardTerminate,
    StartWhenAvailable,
    RunOnlyIfNetworkAvailable,
    WakeToRun,
    RunOnlyIfIdle,
    Hidden,
    Priority,
    RestartCount,
    DeleteExpiredTaskAfter,
};

// The COM name of a property, for messages.
constexpr const char* property_name(TaskProperty property) {
    constexpr const char* names[] = {
        "DaysInterval",
        "Delay",
        "StartBoundary",
        "EndBoundary",
        "Interval",
        "Duration",
        "ID",
        "Path",
        "Arguments",
        "Description",
        "Author",
        "RunLevel",
        "LogonType",
        "DisallowStartIfOnBatteries",
        "Enabled",
        "StopIfGoingOnBatteries",
        "MultipleInstances",
        "ExecutionTimeLimit",
        "StopOnIdleEnd",
        "RandomDelay",
        "StopAtDurationEnd",
        "WorkingDirectory",
        "AllowDemandStart",
        "AllowHardTerminate",
        "StartWhenAvailable",
        "RunOnlyIfNetworkAvailable",
        "WakeToRun",
        "RunOnlyIfIdle",
        "Hidden",
        "Priority",
        "RestartCount",
        "DeleteExpiredTaskAfter",
    };
    return names[static_cast<int>(property)];
}

using PropertyValue = std::variant<std::string, long, bool>;

struct PropertyWrite {
    TaskObject object;
    TaskProperty property;
    PropertyValue value;
    friend bool operator==(const PropertyWrite&, const PropertyWrite&) = default;
};

struct TaskDefinition {
    TriggerType trigger_type = TriggerType::one_time;
    std::vector<PropertyWrite> writes;  // in order
    friend bool operator==(const TaskDefinition&, const TaskDefinition&) = default;
};

// What RegisterTaskDefinition receives besides the fixed flags 6 and the
// empty user and password.
struct TaskRegistration {
    std::string name;
    TaskDefinition definition;
    LogonType logon_type = LogonType::none;  // interactive token with the highest privileges
    friend bool operator==(const TaskRegistration&, const TaskRegistration&) = default;
};

}  // namespace qm

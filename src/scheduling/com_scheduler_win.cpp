#include "scheduling/com_scheduler_win.h"

#include <wrl/client.h>

#include <utility>

#include "base/error.h"
#include "base/handles_win.h"
#include "base/text_win.h"
#include "base/win_error_win.h"
#include "scheduling/logon_trigger_win.h"

namespace qm {

using Microsoft::WRL::ComPtr;

namespace {

constexpr LONG create_or_update = TASK_CREATE_OR_UPDATE;  // 6
constexpr LONG list_visible_tasks = 0;                    // TASK_ENUM_HIDDEN not set
constexpr LONG list_all_tasks = TASK_ENUM_HIDDEN;
// The last result the service gives for a task that has never started; listed_task then leaves
// last_run unset.
constexpr LONG task_has_not_run = 0x00041303;  // SCHED_S_TASK_HAS_NOT_RUN
constexpr DWORD new_task_flags = 0;            // reserved

// Connects a new service object to the local computer as the current user.
ComPtr<ITaskService> connect(const TaskServiceFactory& factory) {
    // A description left over from an earlier call must not be taken for
    // the words of this one.
    forget_error_object();
    ComPtr<ITaskService> service;
    check(factory(service.GetAddressOf()));
    // A factory may report success and still leave the pointer empty; this turns that into an
    // error before the pointer is used.
    if (!service) throw_hresult(E_POINTER);
    UniqueVariant server, user, domain, password;
    // The service refuses its other methods until Connect has succeeded, so callers get the object
    // only after this line.
    check(service->Connect(server.get(), user.get(), domain.get(), password.get()));
    return service;
}

// Opens a folder that must exist: a missing one throws. task_exists calls GetFolder itself for
// sub-folders, because there a missing folder is an answer and not an error.
ComPtr<ITaskFolder> folder(ITaskService& service, std::wstring_view path) {
    ComPtr<ITaskFolder> result;
    const UniqueBstr bstr_path = make_bstr(path);
    check(service.GetFolder(bstr_path.get(), &result));
    return result;
}

// Being noreturn, it lets the value readers below end in this call without a return statement.
[[noreturn]] void bad_write(const PropertyWrite& write) {
    throw Error(std::string("Unsupported task property: ") + property_name(write.property));
}

// The write must hold a string; a number or a flag is not converted but refused with the name of
// the property.
const std::string& text_of(const PropertyWrite& write) {
    if (auto* text = std::get_if<std::string>(&write.value)) return *text;
    bad_write(write);
}

long number_of(const PropertyWrite& write) {
    if (auto* number = std::get_if<long>(&write.value)) return *number;
    bad_write(write);
}

VARIANT_BOOL flag_of(const PropertyWrite& write) {
    // VARIANT_TRUE is -1 and not 1, so a C++ bool has to be translated and cannot just be cast.
    if (auto* flag = std::get_if<bool>(&write.value)) return *flag ? VARIANT_TRUE : VARIANT_FALSE;
    bad_write(write);
}

// A text property: put(BSTR) on the object.
template <class Object, class Interface>
void put_text(Object& object, HRESULT (STDMETHODCALLTYPE Interface::*put)(BSTR), const PropertyWrite& write) {
    // Object and Interface are separate template parameters because a member pointer has the type
    // of the interface that declares the method: &IExecAction::put_Id points into IAction, while
    // the object is an IExecAction. The setter does not take over the string, which is freed here
    // on return.
    const UniqueBstr value = make_bstr(widen(text_of(write)));
    check((object.*put)(value.get()));
}

// Replays a definition's property writes on a new ITaskDefinition. Each
// object is fetched at its first write and kept for the later ones.
class DefinitionWriter {
public:
    // The definition is shared with the caller, not copied, so what is written here is what
    // register_task registers. Call create_trigger once before the first write.
    DefinitionWriter(ComPtr<ITaskDefinition> definition, int trigger_type)
        : definition_(std::move(definition)), trigger_type_(trigger_type) {}

    // Adds the definition's one trigger. Writes to the trigger or its repetition go through
    // trigger_, which is null until this has run.
    void create_trigger() {
        ComPtr<ITriggerCollection> triggers;
        check(definition_->get_Triggers(&triggers));
        check(triggers->Create(static_cast<TASK_TRIGGER_TYPE2>(trigger_type_), &trigger_));
        // Time, daily and logon triggers are also fetched through their own interface. For another
        // type only the plain ITrigger is kept, so it takes start and end boundary but refuses
        // DaysInterval and Delay.
        switch (trigger_type_) {
        case TASK_TRIGGER_TIME: check(trigger_.As(&time_trigger_)); break;
        case TASK_TRIGGER_DAILY: check(trigger_.As(&daily_trigger_)); break;
        case TASK_TRIGGER_LOGON:
            // GetAddressOf hands out the slot without releasing what it holds, so logon_trigger_
            // must still be empty here. That is one reason to call create_trigger only once per
            // writer.
            check(trigger_->QueryInterface(iid_logon_trigger, reinterpret_cast<void**>(logon_trigger_.GetAddressOf())));
            break;
        default: break;
        }
    }

    void write(const PropertyWrite& w) {
        switch (w.object) {
        case TaskObject::trigger: write_trigger(w); return;
        case TaskObject::repetition: write_repetition(w); return;
        case TaskObject::action: write_action(w); return;
        case TaskObject::registration_info: write_registration_info(w); return;
        case TaskObject::principal: write_principal(w); return;
        case TaskObject::settings: write_settings(w); return;
        case TaskObject::idle_settings: write_idle_settings(w); return;
        }
        // Each case above returns, so only an object value without a case gets here.
        bad_write(w);
    }

private:
    // The trigger through the interface of its type.
    ITrigger& trigger() {
        // At most one of the typed pointers is set, since create_trigger fills the one for its
        // type. They derive from ITrigger, so the common properties can be set through whichever
        // is there.
        if (time_trigger_) return *time_trigger_.Get();
        if (daily_trigger_) return *daily_trigger_.Get();
        if (logon_trigger_) return *logon_trigger_.Get();
        return *trigger_.Get();
    }

    void write_trigger(const PropertyWrite& w) {
        // The pointer test ties the property to the trigger's type: DaysInterval for a logon
        // trigger fails both special branches, matches no boundary and ends in bad_write, rather
        // than being dropped silently.
        if (w.property == TaskProperty::DaysInterval && daily_trigger_) {
            check(daily_trigger_->put_DaysInterval(static_cast<short>(number_of(w))));
        } else if (w.property == TaskProperty::Delay && logon_trigger_) {
            put_text(*logon_trigger_.Get(), &ILogonTrigger::put_Delay, w);
        } else if (w.property == TaskProperty::StartBoundary) {
            put_text(trigger(), &ITrigger::put_StartBoundary, w);
        } else if (w.property == TaskProperty::EndBoundary) {
            put_text(trigger(), &ITrigger::put_EndBoundary, w);
        } else {
            bad_write(w);
        }
    }

    void write_repetition(const PropertyWrite& w) {
        // The pattern belongs to the trigger and is changed in place; nothing is put back
        // afterwards. This is why create_trigger must have run before a repetition write too.
        if (!repetition_) check(trigger().get_Repetition(&repetition_));
        if (w.property == TaskProperty::Interval)
            put_text(*repetition_.Get(), &IRepetitionPattern::put_Interval, w);
        else if (w.property == TaskProperty::Duration)
            put_text(*repetition_.Get(), &IRepetitionPattern::put_Duration, w);
        else
            bad_write(w);
    }

    void write_action(const PropertyWrite& w) {
        // The first action write creates the one program start of the definition. ID, Path and
        // Arguments may come in any order and still land on the same action, because later writes
        // find action_ set. Without this test each write would add another action.
        if (!action_) {
            ComPtr<IActionCollection> actions;
            check(definition_->get_Actions(&actions));
            ComPtr<IAction> action;
            // Create returns the general IAction; Path and Arguments exist only on IExecAction, so
            // the pointer is converted before it is kept.
            check(actions->Create(TASK_ACTION_EXEC, &action));
            check(action.As(&action_));
        }
        if (w.property == TaskProperty::ID)
            put_text(*action_.Get(), &IExecAction::put_Id, w);
        else if (w.property == TaskProperty::Path)
            put_text(*action_.Get(), &IExecAction::put_Path, w);
        else if (w.property == TaskProperty::Arguments)
            put_text(*action_.Get(), &IExecAction::put_Arguments, w);
        else
            bad_write(w);
    }

    void write_registration_info(const PropertyWrite& w) {
        if (!info_) check(definition_->get_RegistrationInfo(&info_));
        if (w.property == TaskProperty::Description)
            put_text(*info_.Get(), &IRegistrationInfo::put_Description, w);
        else if (w.property == TaskProperty::Author)
            put_text(*info_.Get(), &IRegistrationInfo::put_Author, w);
        else
            bad_write(w);
    }

    // The logon type set here is stored in the definition. register_task passes
    // registration.logon_type to the service separately, so a change of logon type concerns both
    // places.
    void write_principal(const PropertyWrite& w) {
        if (!principal_) check(definition_->get_Principal(&principal_));
        if (w.property == TaskProperty::RunLevel)
            check(principal_->put_RunLevel(static_cast<TASK_RUNLEVEL_TYPE>(number_of(w))));
        else if (w.property == TaskProperty::LogonType)
            check(principal_->put_LogonType(static_cast<TASK_LOGON_TYPE>(number_of(w))));
        else
            bad_write(w);
    }

    // Shared by the settings and the idle settings, so both work on one settings object whichever
    // is written first.
    ITaskSettings& settings() {
        if (!settings_) check(definition_->get_Settings(&settings_));
        return *settings_.Get();
    }

    void write_settings(const PropertyWrite& w) {
        ITaskSettings& s = settings();
        if (w.property == TaskProperty::DisallowStartIfOnBatteries)
            check(s.put_DisallowStartIfOnBatteries(flag_of(w)));
        else if (w.property == TaskProperty::Enabled)
            check(s.put_Enabled(flag_of(w)));
        else if (w.property == TaskProperty::StopIfGoingOnBatteries)
            check(s.put_StopIfGoingOnBatteries(flag_of(w)));
        else if (w.property == TaskProperty::MultipleInstances)
            check(s.put_MultipleInstances(static_cast<TASK_INSTANCES_POLICY>(number_of(w))));
        else if (w.property == TaskProperty::ExecutionTimeLimit)
            put_text(s, &ITaskSettings::put_ExecutionTimeLimit, w);
        else
            bad_write(w);
    }

    void write_idle_settings(const PropertyWrite& w) {
        // The idle settings hang below the general settings, so this may fetch the settings object
        // even when no general setting is written.
        if (!idle_) check(settings().get_IdleSettings(&idle_));
        if (w.property == TaskProperty::StopOnIdleEnd)
            check(idle_->put_StopOnIdleEnd(flag_of(w)));
        else
            bad_write(w);
    }

    ComPtr<ITaskDefinition> definition_;
    // A TASK_TRIGGER_TYPE2 value held as int, the same numbering that listed_trigger reports back.
    int trigger_type_;
    // Set by create_trigger for whatever type; of the three typed pointers below, only the one
    // matching trigger_type_ is ever filled.
    ComPtr<ITrigger> trigger_;
    ComPtr<ITimeTrigger> time_trigger_;
    ComPtr<IDailyTrigger> daily_trigger_;
    ComPtr<ILogonTrigger> logon_trigger_;
    ComPtr<IRepetitionPattern> repetition_;
    ComPtr<IExecAction> action_;
    ComPtr<IRegistrationInfo> info_;
    ComPtr<IPrincipal> principal_;
    ComPtr<ITaskSettings> settings_;
    ComPtr<IIdleSettings> idle_;
};

std::string text_of(BSTR text) { return narrow(bstr_view(text)); }

// A DATE of the service as a local date-time; none for the zero date.
std::optional<LocalDateTime> local_time_of(DATE date) {
    // A DATE counts days from 30 December 1899 with the time of day as the fraction: 1.5 is noon
    // on 31 December 1899. Zero would therefore convert without an error and show up as a run in
    // 1899.
    if (date == 0) return std::nullopt;
    SYSTEMTIME t{};
    if (!VariantTimeToSystemTime(date, &t)) return std::nullopt;
    return LocalDateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, 0};
}

// Reads the boundaries that each trigger has, then the one extra property of daily and logon
// triggers. For other types days_interval and delay keep their initial values.
ListedTrigger listed_trigger(ITrigger& trigger) {
    ListedTrigger out;
    TASK_TRIGGER_TYPE2 type{};
    check(trigger.get_Type(&type));
    // Kept as the service's number; one_trigger_text chooses its wording by it, with 1 for a
    // single time, 2 for daily and 9 for logon.
    out.type = static_cast<int>(type);
    UniqueBstr start, end;
    check(trigger.get_StartBoundary(start.put()));
    check(trigger.get_EndBoundary(end.put()));
    out.start_boundary = text_of(start.get());
    out.end_boundary = text_of(end.get());
    if (type == TASK_TRIGGER_DAILY) {
        ComPtr<IDailyTrigger> daily;
        // The type is already known here, so a missing interface is a real failure and throws,
        // unlike the probing of actions in read_definition.
        check(trigger.QueryInterface(IID_PPV_ARGS(&daily)));
        short days = 0;
        check(daily->get_DaysInterval(&days));
        out.days_interval = days;
    } else if (type == TASK_TRIGGER_LOGON) {
        ComPtr<ILogonTrigger> logon;
        check(trigger.QueryInterface(iid_logon_trigger, reinterpret_cast<void**>(logon.GetAddressOf())));
        UniqueBstr delay;
        check(logon->get_Delay(delay.put()));
        out.delay = text_of(delay.get());
    }
    return out;
}

// The author of the definition's registration information.
std::string author_of(ITaskDefinition& definition) {
    ComPtr<IRegistrationInfo> info;
    check(definition.get_RegistrationInfo(&info));
    UniqueBstr author;
    check(info->get_Author(author.put()));
    return text_of(author.get());
}

// What the definition says besides its author: triggers, the first program
// start and the run level.
void read_definition(ITaskDefinition& definition, ListedTask& out) {
    ComPtr<ITriggerCollection> triggers;
    check(definition.get_Triggers(&triggers));
    LONG count = 0;
    check(triggers->get_Count(&count));
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<ITrigger> trigger;
        check(triggers->get_Item(i, &trigger));
        out.triggers.push_back(listed_trigger(*trigger.Get()));
    }

    ComPtr<IActionCollection> actions;
    check(definition.get_Actions(&actions));
    check(actions->get_Count(&count));
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAction> action;
        check(actions->get_Item(i, &action));
        ComPtr<IExecAction> exec;
        if (FAILED(action.As(&exec))) continue;  // mail, message or COM handler
        UniqueBstr path, arguments;
        check(exec->get_Path(path.put()));
        check(exec->get_Arguments(arguments.put()));
        out.program = text_of(path.get());
        out.arguments = text_of(arguments.get());
        break;
    }

    ComPtr<IPrincipal> principal;
    check(definition.get_Principal(&principal));
    TASK_RUNLEVEL_TYPE level = TASK_RUNLEVEL_LUA;
    check(principal->get_RunLevel(&level));
    out.highest_privileges = level == TASK_RUNLEVEL_HIGHEST;
}

TaskState state_of(TASK_STATE state) {
    switch (state) {
    case TASK_STATE_DISABLED: return TaskState::disabled;
    case TASK_STATE_QUEUED: return TaskState::queued;
    case TASK_STATE_READY: return TaskState::ready;
    case TASK_STATE_RUNNING: return TaskState::running;
    // Takes in TASK_STATE_UNKNOWN and any value without a case above.
    default: return TaskState::unknown;
    }
}

std::string name_of(IRegisteredTask& task) {
    UniqueBstr name;
    check(task.get_Name(name.put()));
    return text_of(name.get());
}

// What the registered task itself tells of its state, times and result.
void read_state(IRegisteredTask& task, ListedTask& out) {
    TASK_STATE state = TASK_STATE_UNKNOWN;
    check(task.get_State(&state));
    out.state = state_of(state);
    VARIANT_BOOL enabled = VARIANT_TRUE;
    check(task.get_Enabled(&enabled));
    out.enabled = enabled != VARIANT_FALSE;
    DATE next = 0, last = 0;
    check(task.get_NextRunTime(&next));
    check(task.get_LastRunTime(&last));
    LONG result = 0;
    check(task.get_LastTaskResult(&result));
    out.next_run = local_time_of(next);
    out.last_result = result;
    // A task that has not run yet still reports a date of its own.
    out.last_run = result != task_has_not_run ? local_time_of(last) : std::nullopt;
    // Only a failure has the system's words; a program's exit code is a
    // number of its own.
    out.last_result_text = result < 0 ? hresult_message(result) : std::string();
}

// The task's name and its definition's parts; none when `wanted` refuses its
// author, in which case nothing more of it is read.
std::optional<ListedTask> defined_task(IRegisteredTask& task, const Scheduler::AuthorFilter& wanted) {
    ListedTask out;
    out.name = name_of(task);
    ComPtr<ITaskDefinition> definition;
    check(task.get_Definition(&definition));
    out.author = author_of(*definition.Get());
    if (wanted && !wanted(out.author)) return std::nullopt;
    read_definition(*definition.Get(), out);
    return out;
}

// The task as the list shows it; none when `wanted` refuses its author, in
// which case nothing more of it is read.
std::optional<ListedTask> listed_task(IRegisteredTask& task, const Scheduler::AuthorFilter& wanted) {
    std::optional<ListedTask> out = defined_task(task, wanted);
    if (out) read_state(task, *out);
    return out;
}

// Reads each task of the root folder's collection with `read`; a task that
// cannot be read is left out, and only the enumeration itself fails.
template <class Read>
void for_each_registered(const TaskServiceFactory& factory, Read read) {
    ComPtr<ITaskService> service = connect(factory);
    ComPtr<ITaskFolder> root = folder(*service.Get(), L"\\");
    ComPtr<IRegisteredTaskCollection> tasks;
    check(root->GetTasks(list_all_tasks, &tasks));
    LONG count = 0;
    check(tasks->get_Count(&count));
    for (LONG i = 1; i <= count; ++i) {
        try {
            ComPtr<IRegisteredTask> task;
            const UniqueVariant index = UniqueVariant::integer(i);
            check(tasks->get_Item(index.get(), &task));
            read(*task.Get());
        } catch (const Error&) {
            // It cannot be shown to be anyone's: it is not listed.
            forget_error_object();
        }
    }
}

// Reads the properties of a definition's first trigger and first action,
// its registration information, principal and settings, each as the
// program writes it (or would leave it).
class DefinitionReader {
public:
    explicit DefinitionReader(std::vector<PropertyWrite>& out) : out_(out) {}

    template <class Object, class Interface>
    void text(TaskObject object, TaskProperty property, Object& from,
              HRESULT (STDMETHODCALLTYPE Interface::*get)(BSTR*)) {
        UniqueBstr value;
        check((from.*get)(value.put()));
        out_.push_back({object, property, text_of(value.get())});
    }
    template <class Object, class Interface>
    void flag(TaskObject object, TaskProperty property, Object& from,
              HRESULT (STDMETHODCALLTYPE Interface::*get)(VARIANT_BOOL*)) {
        VARIANT_BOOL value = VARIANT_FALSE;
        check((from.*get)(&value));
        out_.push_back({object, property, value != VARIANT_FALSE});
    }
    template <class Object, class Interface, class Number>
    void number(TaskObject object, TaskProperty property, Object& from,
                HRESULT (STDMETHODCALLTYPE Interface::*get)(Number*)) {
        Number value{};
        check((from.*get)(&value));
        out_.push_back({object, property, static_cast<long>(value)});
    }

    static std::string text_of(BSTR text) { return narrow(bstr_view(text)); }

private:
    std::vector<PropertyWrite>& out_;
};

void read_trigger(ITrigger& trigger, std::vector<PropertyWrite>& out) {
    DefinitionReader read(out);
    using O = TaskObject;
    using P = TaskProperty;
    TASK_TRIGGER_TYPE2 type{};
    check(trigger.get_Type(&type));
    if (type == TASK_TRIGGER_DAILY) {
        ComPtr<IDailyTrigger> daily;
        check(trigger.QueryInterface(IID_PPV_ARGS(&daily)));
        read.number(O::trigger, P::DaysInterval, *daily.Get(), &IDailyTrigger::get_DaysInterval);
        read.text(O::trigger, P::RandomDelay, *daily.Get(), &IDailyTrigger::get_RandomDelay);
    } else if (type == TASK_TRIGGER_LOGON) {
        ComPtr<ILogonTrigger> logon;
        check(trigger.QueryInterface(iid_logon_trigger, reinterpret_cast<void**>(logon.GetAddressOf())));
        read.text(O::trigger, P::Delay, *logon.Get(), &ILogonTrigger::get_Delay);
    } else if (type == TASK_TRIGGER_TIME) {
        ComPtr<ITimeTrigger> time;
        check(trigger.QueryInterface(IID_PPV_ARGS(&time)));
        read.text(O::trigger, P::RandomDelay, *time.Get(), &ITimeTrigger::get_RandomDelay);
    }
    read.text(O::trigger, P::StartBoundary, trigger, &ITrigger::get_StartBoundary);
    read.text(O::trigger, P::EndBoundary, trigger, &ITrigger::get_EndBoundary);
    read.flag(O::trigger, P::Enabled, trigger, &ITrigger::get_Enabled);
    read.text(O::trigger, P::ExecutionTimeLimit, trigger, &ITrigger::get_ExecutionTimeLimit);
    ComPtr<IRepetitionPattern> repetition;
    check(trigger.get_Repetition(&repetition));
    read.text(O::repetition, P::Interval, *repetition.Get(), &IRepetitionPattern::get_Interval);
    read.text(O::repetition, P::Duration, *repetition.Get(), &IRepetitionPattern::get_Duration);
    read.flag(O::repetition, P::StopAtDurationEnd, *repetition.Get(), &IRepetitionPattern::get_StopAtDurationEnd);
}

void read_action(IExecAction& action, std::vector<PropertyWrite>& out) {
    DefinitionReader read(out);
    read.text(TaskObject::action, TaskProperty::ID, action, &IExecAction::get_Id);
    read.text(TaskObject::action, TaskProperty::Path, action, &IExecAction::get_Path);
    read.text(TaskObject::action, TaskProperty::Arguments, action, &IExecAction::get_Arguments);
    read.text(TaskObject::action, TaskProperty::WorkingDirectory, action, &IExecAction::get_WorkingDirectory);
}

void read_task_parts(ITaskDefinition& definition, std::vector<PropertyWrite>& out) {
    DefinitionReader read(out);
    using O = TaskObject;
    using P = TaskProperty;
    ComPtr<IRegistrationInfo> info;
    check(definition.get_RegistrationInfo(&info));
    read.text(O::registration_info, P::Description, *info.Get(), &IRegistrationInfo::get_Description);
    read.text(O::registration_info, P::Author, *info.Get(), &IRegistrationInfo::get_Author);
    ComPtr<IPrincipal> principal;
    check(definition.get_Principal(&principal));
    read.number(O::principal, P::RunLevel, *principal.Get(), &IPrincipal::get_RunLevel);
    read.number(O::principal, P::LogonType, *principal.Get(), &IPrincipal::get_LogonType);
    ComPtr<ITaskSettings> settings;
    check(definition.get_Settings(&settings));
    ITaskSettings& s = *settings.Get();
    read.flag(O::settings, P::DisallowStartIfOnBatteries, s, &ITaskSettings::get_DisallowStartIfOnBatteries);
    read.flag(O::settings, P::Enabled, s, &ITaskSettings::get_Enabled);
    read.flag(O::settings, P::StopIfGoingOnBatteries, s, &ITaskSettings::get_StopIfGoingOnBatteries);
    read.number(O::settings, P::MultipleInstances, s, &ITaskSettings::get_MultipleInstances);
    read.text(O::settings, P::ExecutionTimeLimit, s, &ITaskSettings::get_ExecutionTimeLimit);
    read.flag(O::settings, P::AllowDemandStart, s, &ITaskSettings::get_AllowDemandStart);
    read.flag(O::settings, P::AllowHardTerminate, s, &ITaskSettings::get_AllowHardTerminate);
    read.flag(O::settings, P::StartWhenAvailable, s, &ITaskSettings::get_StartWhenAvailable);
    read.flag(O::settings, P::RunOnlyIfNetworkAvailable, s, &ITaskSettings::get_RunOnlyIfNetworkAvailable);
    read.flag(O::settings, P::WakeToRun, s, &ITaskSettings::get_WakeToRun);
    read.flag(O::settings, P::RunOnlyIfIdle, s, &ITaskSettings::get_RunOnlyIfIdle);
    read.flag(O::settings, P::Hidden, s, &ITaskSettings::get_Hidden);
    read.number(O::settings, P::Priority, s, &ITaskSettings::get_Priority);
    read.number(O::settings, P::RestartCount, s, &ITaskSettings::get_RestartCount);
    read.text(O::settings, P::DeleteExpiredTaskAfter, s, &ITaskSettings::get_DeleteExpiredTaskAfter);
    ComPtr<IIdleSettings> idle;
    check(s.get_IdleSettings(&idle));
    read.flag(O::idle_settings, P::StopOnIdleEnd, *idle.Get(), &IIdleSettings::get_StopOnIdleEnd);
}

// The properties of a definition: the first trigger's, the first action's
// when it starts a program, and the task's own.
StoredDefinition stored_definition(ITaskDefinition& definition) {
    StoredDefinition out;
    ComPtr<ITriggerCollection> triggers;
    check(definition.get_Triggers(&triggers));
    LONG count = 0;
    check(triggers->get_Count(&count));
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<ITrigger> trigger;
        check(triggers->get_Item(i, &trigger));
        TASK_TRIGGER_TYPE2 type{};
        check(trigger->get_Type(&type));
        out.trigger_types.push_back(static_cast<int>(type));
        if (i == 1) read_trigger(*trigger.Get(), out.properties);
    }
    ComPtr<IActionCollection> actions;
    check(definition.get_Actions(&actions));
    check(actions->get_Count(&count));
    out.action_count = count;
    if (count > 0) {
        ComPtr<IAction> action;
        check(actions->get_Item(1, &action));
        ComPtr<IExecAction> exec;
        if (SUCCEEDED(action.As(&exec))) {
            out.starts_program = true;
            read_action(*exec.Get(), out.properties);
        }
    }
    read_task_parts(definition, out.properties);
    return out;
}

// The same properties of a new definition, given a trigger of `type` and a
// program start.
std::vector<PropertyWrite> new_definition_properties(ITaskService& service, std::optional<int> type) {
    ComPtr<ITaskDefinition> definition;
    check(service.NewTask(new_task_flags, &definition));
    std::vector<PropertyWrite> out;
    if (type) {
        ComPtr<ITriggerCollection> triggers;
        check(definition->get_Triggers(&triggers));
        ComPtr<ITrigger> trigger;
        check(triggers->Create(static_cast<TASK_TRIGGER_TYPE2>(*type), &trigger));
        read_trigger(*trigger.Get(), out);
    }
    ComPtr<IActionCollection> actions;
    check(definition->get_Actions(&actions));
    ComPtr<IAction> action;
    check(actions->Create(TASK_ACTION_EXEC, &action));
    ComPtr<IExecAction> exec;
    check(action.As(&exec));
    read_action(*exec.Get(), out);
    read_task_parts(*definition.Get(), out);
    return out;
}

// The registered task of this name in the root folder.
ComPtr<IRegisteredTask> registered_task(ITaskFolder& root, const std::string& name) {
    // The name is taken relative to the given folder. A task that no longer exists makes GetTask
    // fail, so callers never receive an empty pointer.
    ComPtr<IRegisteredTask> task;
    const UniqueBstr path = make_bstr(widen(name));
    check(root.GetTask(path.get(), &task));
    return task;
}

}  // namespace

// The default factory. The calling thread must have initialised COM, or the creation fails. On
// success the caller owns the reference.
HRESULT create_task_service(ITaskService** service) {
    return CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                            reinterpret_cast<void**>(service));
}

bool same_task_name(const std::wstring& a, const std::wstring& b) {
    // The result must be compared with CSTR_EQUAL, because "less" and "greater" are non-zero too.
    // A failed comparison gives 0 and so counts as different names.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

ComScheduler::ComScheduler() : ComScheduler(create_task_service) {}

ComScheduler::ComScheduler(TaskServiceFactory factory) : factory_(std::move(factory)) {}

// Where the task lies that a registration in the root folder under `name`
// creates or replaces. The service reads the name as a path relative to
// that folder, in which a leading "\" names the root folder itself and a
// further one a sub-folder: the folder's path ("" for the root folder) and
// the task's name in it.
std::pair<std::wstring, std::wstring> registered_place(const std::wstring& name) {
    // For example "\Jobs\Backup" first loses its leading separator and becomes "Jobs\Backup". The
    // last separator is then at index 4, which gives the folder "\Jobs" and the name "Backup". A
    // plain "Backup" has no separator and lies in the root folder.
    std::wstring path = name;
    if (!path.empty() && path.front() == L'\\') path.erase(0, 1);
    const size_t separator = path.rfind(L'\\');
    if (separator == std::wstring::npos) return {L"", path};
    return {L"\\" + path.substr(0, separator), path.substr(separator + 1)};
}

bool ComScheduler::task_exists(const std::string& name) {
    ComPtr<ITaskService> service = connect(factory_);
    // The existence query asks about the very task the registration would
    // replace: "\Backup" is the task Backup of the root folder.
    const auto [folder_path, wanted] = registered_place(widen(name));
    ComPtr<ITaskFolder> root;
    if (folder_path.empty()) {
        root = folder(*service.Get(), L"");
    } else {
        const UniqueBstr bstr_path = make_bstr(folder_path);
        // The result is kept instead of going straight to check, because two of the error codes
        // mean "no" here. Others, such as denied access, must still throw, or a task would be
        // reported as absent when it could not be looked up.
        const HRESULT hr = service->GetFolder(bstr_path.get(), &root);
        // No such folder: no such task either.
        if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
            return false;
        check(hr);
    }
    ComPtr<IRegisteredTaskCollection> tasks;
    // GetTasks gives the tasks of this one folder, not those of its sub-folders. An empty folder
    // has a count of 0, the loop does not run and the answer is false.
    check(root->GetTasks(list_visible_tasks, &tasks));
    LONG count = 0;
    check(tasks->get_Count(&count));
    bool found = false;
    for (LONG i = 1; i <= count; ++i) {  // the collection counts from 1
        ComPtr<IRegisteredTask> task;
        const UniqueVariant index = UniqueVariant::integer(i);
        check(tasks->get_Item(index.get(), &task));
        UniqueBstr task_name;
        check(task->get_Name(task_name.put()));
        // Letter case is ignored: a stored "Backup" must be found for "BACKUP", since registering
        // under that name would replace it.
        if (same_task_name(std::wstring(bstr_view(task_name.get())), wanted)) found = true;
    }
    return found;
}

void ComScheduler::register_task(const TaskRegistration& registration) {
    ComPtr<ITaskService> service = connect(factory_);
    ComPtr<ITaskFolder> root = folder(*service.Get(), L"\\");
    ComPtr<ITaskDefinition> definition;
    check(service->NewTask(new_task_flags, &definition));

    DefinitionWriter writer(definition, static_cast<int>(registration.definition.trigger_type));
    writer.create_trigger();
    for (const PropertyWrite& w : registration.definition.writes) writer.write(w);

    const UniqueBstr name = make_bstr(widen(registration.name));
    const UniqueVariant user = UniqueVariant::text(L"");
    const UniqueVariant password = UniqueVariant::text(L"");
    const UniqueVariant no_security_descriptor;
    ComPtr<IRegisteredTask> registered;
    check(root->RegisterTaskDefinition(name.get(), definition.Get(), create_or_update, user.get(), password.get(),
                                       static_cast<TASK_LOGON_TYPE>(registration.logon_type),
                                       no_security_descriptor.get(), &registered));
}

}  // namespace qm

namespace qm {

std::vector<ListedTask> ComScheduler::list_tasks(const AuthorFilter& wanted) {
    std::vector<ListedTask> listed;
    for_each_registered(factory_, [&](IRegisteredTask& task) {
        if (std::optional<ListedTask> read = listed_task(task, wanted)) listed.push_back(std::move(*read));
    });
    return listed;
}

std::vector<TaskAuthor> ComScheduler::list_task_authors() {
    std::vector<TaskAuthor> listed;
    for_each_registered(factory_, [&](IRegisteredTask& task) {
        TaskAuthor read;
        read.name = name_of(task);
        ComPtr<ITaskDefinition> definition;
        check(task.get_Definition(&definition));
        read.author = author_of(*definition.Get());
        listed.push_back(std::move(read));
    });
    return listed;
}

namespace {

// The registered task of this name in the root folder; none when there is
// no task of that name.
ComPtr<IRegisteredTask> task_if_there(ITaskFolder& root, const std::string& name) {
    ComPtr<IRegisteredTask> task;
    const UniqueBstr path = make_bstr(widen(name));
    const HRESULT hr = root.GetTask(path.get(), &task);
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) {
        forget_error_object();
        return nullptr;
    }
    check(hr);
    return task;
}

}  // namespace

std::optional<ListedTask> ComScheduler::find_task(const std::string& name) {
    ComPtr<ITaskService> service = connect(factory_);
    ComPtr<ITaskFolder> root = folder(*service.Get(), L"\\");
    const ComPtr<IRegisteredTask> task = task_if_there(*root.Get(), name);
    if (!task) return std::nullopt;
    return listed_task(*task.Get(), {});
}

ActedTask ComScheduler::act_on_own_task(const std::string& name, TaskAct act, const AuthorFilter& own,
                                        const std::function<bool(const ListedTask&)>& may_act) {
    ComPtr<ITaskService> service = connect(factory_);
    ComPtr<ITaskFolder> root = folder(*service.Get(), L"\\");
    const ComPtr<IRegisteredTask> task = task_if_there(*root.Get(), name);
    if (!task) return {};
    // The author is checked on the object that is then acted on.
    std::optional<ListedTask> found = defined_task(*task.Get(), own);
    if (!found) return {ActedTask::Found::not_own, std::nullopt};
    if (may_act && !may_act(*found)) return {ActedTask::Found::held, std::move(found)};
    if (act == TaskAct::run) {
        const UniqueVariant no_parameters;
        ComPtr<IRunningTask> running;
        check(task->Run(no_parameters.get(), &running));
    } else {
        check(task->put_Enabled(act == TaskAct::enable ? VARIANT_TRUE : VARIANT_FALSE));
    }
    // What the action changed is the task's state: its definition's parts
    // are as they were found.
    try {
        read_state(*task.Get(), *found);
    } catch (const Error&) {
        return {ActedTask::Found::acted, std::nullopt};
    }
    return {ActedTask::Found::acted, std::move(found)};
}

// Asks the service to start the task and returns without waiting for it to end; how the run went
// shows in the last result of a later listing.
void ComScheduler::run_task(const std::string& name) {
    ComPtr<ITaskService> service = connect(factory_);
    ComPtr<ITaskFolder> root = folder(*service.Get(), L"\\");
    ComPtr<IRegisteredTask> task = registered_task(*root.Get(), name);
    const UniqueVariant no_parameters;
    ComPtr<IRunningTask> running;
    check(task->Run(no_parameters.get(), &running));
}

void ComScheduler::set_task_enabled(const std::string& name, bool enabled) {
    ComPtr<ITaskService> service = connect(factory_);
    ComPtr<ITaskFolder> root = folder(*service.Get(), L"\\");
    ComPtr<IRegisteredTask> task = registered_task(*root.Get(), name);
    // Changes the registered task directly, so the definition need not be read and registered
    // again.
    check(task->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE));
}

void ComScheduler::delete_task(const std::string& name) {
    ComPtr<ITaskService> service = connect(factory_);
    ComPtr<ITaskFolder> root = folder(*service.Get(), L"\\");
    const UniqueBstr path = make_bstr(widen(name));
    // The second argument is reserved and must be 0. Deleting a task that is already gone throws
    // like any other failure.
    check(root->DeleteTask(path.get(), 0));
}

StoredDefinition ComScheduler::read_definition(const std::string& name) {
    ComPtr<ITaskService> service = connect(factory_);
    ComPtr<ITaskFolder> root = folder(*service.Get(), L"\\");
    ComPtr<IRegisteredTask> task = registered_task(*root.Get(), name);
    ComPtr<ITaskDefinition> definition;
    check(task->get_Definition(&definition));
    StoredDefinition stored = stored_definition(*definition.Get());
    const bool known_trigger = !stored.trigger_types.empty() &&
                               (stored.trigger_types[0] == TASK_TRIGGER_TIME || stored.trigger_types[0] == TASK_TRIGGER_DAILY ||
                                stored.trigger_types[0] == TASK_TRIGGER_LOGON);
    stored.new_definition =
        new_definition_properties(*service.Get(), known_trigger ? std::optional<int>(stored.trigger_types[0]) : std::nullopt);
    return stored;
}

// Returns the service's XML converted to the program's narrow text. The XML itself declares
// UTF-16, so it must be encoded back before it goes into a file, as export_xml does with
// utf16_file_bytes.
std::string ComScheduler::task_xml(const std::string& name) {
    ComPtr<ITaskService> service = connect(factory_);
    ComPtr<ITaskFolder> root = folder(*service.Get(), L"\\");
    ComPtr<IRegisteredTask> task = registered_task(*root.Get(), name);
    UniqueBstr xml;
    check(task->get_Xml(xml.put()));
    return text_of(xml.get());
}

}  // namespace qm

// The stand-in's COM objects: the Schedule.Service object and everything
// reached from it that the program uses. Each object journals every call it
// receives, can be made to fail a call (see task_store.h) and keeps its
// values in plain data shared with the objects that view the same part of
// the definition.
#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "scheduling/logon_trigger_win.h"
#include "schema_rules.h"
#include "task_document.h"
#include "task_store.h"

namespace standin {
namespace {

// Counts each Object from its constructor to its destructor. The last one to go writes the
// journal, and DllCanUnloadNow keeps the module loaded while the count is not zero.
std::atomic<long> live_objects{0};
// LockServer calls not yet undone: a client may hold the module loaded while no object is alive.
std::atomic<long> server_locks{0};

// {5B1D3E0A-7C2F-4E61-9A4B-2F0C8D6E1A37}: hands out the stand-in's own
// definition object, so that RegisterTaskDefinition can read its values.
constexpr IID iid_own_definition = {0x5b1d3e0a, 0x7c2f, 0x4e61, {0x9a, 0x4b, 0x2f, 0x0c, 0x8d, 0x6e, 0x1a, 0x37}};

template <class I>
class Object : public I {
public:
    explicit Object(std::wstring name) : name_(std::move(name)) { ++live_objects; }
    virtual ~Object() {
        // The decrement and the test use one atomic result, so one destructor sees the zero. The
        // count can fall to zero more than once in a process, when a client releases everything
        // and later starts again; the journal is then written each time.
        if (--live_objects == 0) write_journal();
    }
    // A copy would take over the reference count of its original and be missing from live_objects.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // A derived class lists just its own interfaces in supports; the two that all of them
        // share are answered here. QueryInterface, AddRef and Release are not journaled.
        if (riid == IID_IUnknown || riid == IID_IDispatch || supports(riid)) {
            *out = static_cast<I*>(this);
            // The pointer handed out carries its own reference, which the caller must release.
            this->AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because the object, refs_ included, is gone after the
        // delete.
        long n = --refs_;
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }

    // Late binding is not offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

protected:
    // Whether the object answers to the interface besides IUnknown and IDispatch. An interface
    // that others derive from has to be named too, as ITrigger is by the trigger classes.
    virtual bool supports(REFIID riid) const = 0;

    // Journals the call under a name such as ITaskFolder::GetTask. A failure that comes back is
    // the answer to the call: callers return it at once, before they check pointers or change
    // anything.
    HRESULT enter(const wchar_t* method, const std::wstring& arguments = {}) {
        return journal_call(name_ + L"::" + method, arguments);
    }
    // Like enter, for a call whose values may be refused. The refusal has to be worked out
    // beforehand, because it goes to the journal together with the arguments.
    HRESULT enter_refusable(const wchar_t* method, const std::wstring& arguments,
                            const std::optional<Refusal>& refusal) {
        return journal_call(name_ + L"::" + method, arguments, refusal);
    }
    // A call that is not offered is still journaled, marked as such. A failure from the journal
    // takes precedence over E_NOTIMPL.
    HRESULT not_implemented(const wchar_t* method) {
        HRESULT hr = enter(method, L"(not implemented)");
        return FAILED(hr) ? hr : E_NOTIMPL;
    }
    HRESULT get_text(const wchar_t* method, const Prop<std::wstring>& p, BSTR* out) {
        if (HRESULT hr = enter(method); FAILED(hr)) return hr;
        // The null check comes after enter, so that a call with a null pointer appears in the
        // journal too. The other getters keep the same order.
        if (!out) return E_POINTER;
        *out = SysAllocStringLen(p.value.data(), static_cast<UINT>(p.value.size()));
        // SysAllocStringLen returns a BSTR even for empty text, so null here means that memory ran
        // out. The caller frees the string with SysFreeString.
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT put_text(const wchar_t* method, Prop<std::wstring>& p, BSTR v) {
        if (HRESULT hr = enter(method, quoted(v)); FAILED(hr)) return hr;
        // A null BSTR is a valid empty string in COM and is stored as one. The length comes from
        // the BSTR itself, so a zero character inside the text does not cut it short.
        p.put(v ? std::wstring(v, SysStringLen(v)) : std::wstring());
        return S_OK;
    }
    HRESULT get_flag(const wchar_t* method, const Prop<bool>& p, VARIANT_BOOL* out) {
        if (HRESULT hr = enter(method); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = p.value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_flag(const wchar_t* method, Prop<bool>& p, VARIANT_BOOL v) {
        if (HRESULT hr = enter(method, flag_text(v)); FAILED(hr)) return hr;
        // VARIANT_TRUE is -1, but a caller may pass 1; whatever is not VARIANT_FALSE counts as
        // true, and get_flag then gives back VARIANT_TRUE.
        p.put(v != VARIANT_FALSE);
        return S_OK;
    }
    // Numbers and enumerations are kept as long; T is the type the interface uses, such as short
    // for DaysInterval or TASK_LOGON_TYPE for LogonType. The value is cast back on the way out.
    template <class T>
    HRESULT get_number(const wchar_t* method, const Prop<long>& p, T* out) {
        if (HRESULT hr = enter(method); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = static_cast<T>(p.value);
        return S_OK;
    }
    // Stores the number as given, with no range check. A DaysInterval of 0 is accepted here and
    // refused at registration, when the document is checked against the schema.
    template <class T>
    HRESULT put_number(const wchar_t* method, Prop<long>& p, T v) {
        if (HRESULT hr = enter(method, std::to_wstring(static_cast<long>(v))); FAILED(hr)) return hr;
        p.put(static_cast<long>(v));
        return S_OK;
    }
    // Hands a freshly made child object to the caller, together with its first reference. The
    // child is made before the call is journaled, so each way out has to pass it on or release it.
    template <class Child>
    HRESULT hand_out(const wchar_t* method, Child* child, void** out) {
        HRESULT hr = enter(method);
        if (FAILED(hr) || !out) {
            // The caller gets nothing, so the one reference is dropped here, which deletes the
            // child. Without it the child would stay in live_objects: the journal would not be
            // written and the module could not unload.
            child->Release();
            return FAILED(hr) ? hr : E_POINTER;
        }
        *out = child;
        return S_OK;
    }

private:
    std::wstring name_;
    std::atomic<long> refs_{1};
};

// Defines the getter and the setter of a text property. The field is an expression such as t_->id,
// evaluated at each call, so the object keeps no value of its own. #Name also gives the method its
// name in the journal. The calls go through this-> because in a class template such as TriggerBase
// a member of the dependent base is not found otherwise.
#define QM_TEXT_PROP(Name, field)                                                                                  \
    HRESULT STDMETHODCALLTYPE get_##Name(BSTR* out) override { return this->get_text(L"get_" #Name, field, out); } \
    HRESULT STDMETHODCALLTYPE put_##Name(BSTR v) override { return this->put_text(L"put_" #Name, field, v); }
// The same for a Prop<bool>, which the interface shows as a VARIANT_BOOL.
#define QM_FLAG_PROP(Name, field)                                      \
    HRESULT STDMETHODCALLTYPE get_##Name(VARIANT_BOOL* out) override { \
        return this->get_flag(L"get_" #Name, field, out);              \
    }                                                                  \
    HRESULT STDMETHODCALLTYPE put_##Name(VARIANT_BOOL v) override { return this->put_flag(L"put_" #Name, field, v); }
// The same for a Prop<long>; Type is the parameter type the interface declares, and it must match
// exactly for override to compile.
#define QM_NUMBER_PROP(Name, Type, field)                                                                            \
    HRESULT STDMETHODCALLTYPE get_##Name(Type* out) override { return this->get_number(L"get_" #Name, field, out); } \
    HRESULT STDMETHODCALLTYPE put_##Name(Type v) override { return this->put_number(L"put_" #Name, field, v); }
// For a property the interface requires but no data stands behind: both methods journal the call
// and answer E_NOTIMPL.
#define QM_NOT_IMPLEMENTED_PROP(Name, Type)                                                               \
    HRESULT STDMETHODCALLTYPE get_##Name(Type*) override { return this->not_implemented(L"get_" #Name); } \
    HRESULT STDMETHODCALLTYPE put_##Name(Type) override { return this->not_implemented(L"put_" #Name); }

// ---- triggers ----

class RepetitionPattern : public Object<IRepetitionPattern> {
public:
    // Shares the whole trigger, not just its repetition, so the pattern stays usable after the
    // trigger object it came from is released, and its changes land in the definition.
    explicit RepetitionPattern(std::shared_ptr<TriggerData> trigger)
        : Object(L"IRepetitionPattern"), trigger_(std::move(trigger)) {}
    QM_TEXT_PROP(Interval, trigger_->repetition.interval)
    QM_TEXT_PROP(Duration, trigger_->repetition.duration)
    QM_FLAG_PROP(StopAtDurationEnd, trigger_->repetition.stop_at_duration_end)

private:
    bool supports(REFIID riid) const override { return riid == IID_IRepetitionPattern; }
    std::shared_ptr<TriggerData> trigger_;
};

// The name under which a trigger's calls are journaled. It follows the trigger's type, not the
// interface pointer the client holds.
const wchar_t* trigger_interface_name(long type) {
    switch (type) {
    case TASK_TRIGGER_TIME: return L"ITimeTrigger";
    case TASK_TRIGGER_DAILY: return L"IDailyTrigger";
    case TASK_TRIGGER_LOGON: return L"ILogonTrigger";
    default: return L"ITrigger";
    }
}

template <class I>
class TriggerBase : public Object<I> {
public:
    // The base class is initialised before t_, so data->type is read before data is moved away.
    explicit TriggerBase(std::shared_ptr<TriggerData> data)
        : Object<I>(trigger_interface_name(data->type)), t_(std::move(data)) {}

    HRESULT STDMETHODCALLTYPE get_Type(TASK_TRIGGER_TYPE2* type) override {
        if (HRESULT hr = this->enter(L"get_Type"); FAILED(hr)) return hr;
        if (!type) return E_POINTER;
        *type = static_cast<TASK_TRIGGER_TYPE2>(t_->type);
        return S_OK;
    }
    QM_TEXT_PROP(Id, t_->id)
    HRESULT STDMETHODCALLTYPE get_Repetition(IRepetitionPattern** out) override {
        // Each call makes a new pattern object over the same data: two patterns of one trigger see
        // each other's changes.
        return this->hand_out(L"get_Repetition", new RepetitionPattern(t_), reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE put_Repetition(IRepetitionPattern*) override {
        return this->not_implemented(L"put_Repetition");
    }
    QM_TEXT_PROP(ExecutionTimeLimit, t_->execution_time_limit)
    QM_TEXT_PROP(StartBoundary, t_->start_boundary)
    QM_TEXT_PROP(EndBoundary, t_->end_boundary)
    QM_FLAG_PROP(Enabled, t_->enabled)

protected:
    // Shared with the task's list of triggers. Several trigger objects can view one TriggerData,
    // and it outlives its place in the list for as long as one of them is alive.
    std::shared_ptr<TriggerData> t_;
};

class TimeTrigger : public TriggerBase<ITimeTrigger> {
public:
    using TriggerBase::TriggerBase;
    QM_TEXT_PROP(RandomDelay, t_->random_delay)

private:
    // Answers to ITrigger as well, because Create and get_Item hand out an ITrigger and the client
    // asks that for the type's own interface.
    bool supports(REFIID riid) const override { return riid == IID_ITrigger || riid == IID_ITimeTrigger; }
};

class DailyTrigger : public TriggerBase<IDailyTrigger> {
public:
    using TriggerBase::TriggerBase;
    QM_NUMBER_PROP(DaysInterval, short, t_->days_interval)
    QM_TEXT_PROP(RandomDelay, t_->random_delay)

private:
    bool supports(REFIID riid) const override { return riid == IID_ITrigger || riid == IID_IDailyTrigger; }
};

// Built on the program's own declaration of the interface and its IID instead of those in
// taskschd.h, so both must stay in step with scheduling/logon_trigger_win.h.
class LogonTrigger : public TriggerBase<qm::ILogonTrigger> {
public:
    using TriggerBase::TriggerBase;
    QM_TEXT_PROP(Delay, t_->delay)
    QM_TEXT_PROP(UserId, t_->user_id)

private:
    bool supports(REFIID riid) const override { return riid == IID_ITrigger || riid == qm::iid_logon_trigger; }
};

// Picks the class by the type in the data. That type is also what get_Type reports, so a trigger's
// class and its reported type agree. A new trigger type needs a case here, and one in
// trigger_interface_name for its name in the journal.
ITrigger* new_trigger(std::shared_ptr<TriggerData> data) {
    switch (data->type) {
    case TASK_TRIGGER_TIME: return new TimeTrigger(std::move(data));
    case TASK_TRIGGER_DAILY: return new DailyTrigger(std::move(data));
    case TASK_TRIGGER_LOGON: return new LogonTrigger(std::move(data));
    default: return nullptr;
    }
}

// A view of the task's trigger list. It holds no triggers itself, so collections from separate
// get_Triggers calls show the same list.
class TriggerCollection : public Object<ITriggerCollection> {
public:
    explicit TriggerCollection(std::shared_ptr<TaskData> task)
        : Object(L"ITriggerCollection"), task_(std::move(task)) {}

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        if (HRESULT hr = enter(L"get_Count"); FAILED(hr)) return hr;
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(task_->triggers.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, ITrigger** out) override {
        if (HRESULT hr = enter(L"get_Item", std::to_wstring(index)); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = nullptr;
        // Indexes start at 1, as in the Task Scheduler's collections: with two triggers, 1 and 2
        // are valid, 0 and 3 give E_INVALIDARG.
        if (index < 1 || index > static_cast<LONG>(task_->triggers.size())) return E_INVALIDARG;
        *out = new_trigger(task_->triggers[static_cast<size_t>(index - 1)]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return not_implemented(L"get__NewEnum"); }
    HRESULT STDMETHODCALLTYPE Create(TASK_TRIGGER_TYPE2 type, ITrigger** out) override {
        if (HRESULT hr = enter(L"Create", L"type=" + std::to_wstring(type)); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = nullptr;
        auto data = std::make_shared<TriggerData>();
        data->type = type;
        // The object is made before the data joins the list, so an unsupported type leaves the
        // list unchanged.
        ITrigger* trigger = new_trigger(data);
        if (!trigger) return E_NOTIMPL;  // trigger types the program does not use
        // The trigger object already holds its own pointer to this data, so what the client sets
        // afterwards arrives in the task without another call.
        task_->triggers.push_back(std::move(data));
        *out = trigger;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT) override { return not_implemented(L"Remove"); }
    HRESULT STDMETHODCALLTYPE Clear() override {
        if (HRESULT hr = enter(L"Clear"); FAILED(hr)) return hr;
        // Empties the list, not the triggers: an object the client still holds keeps working on
        // its data, but the task no longer contains it.
        task_->triggers.clear();
        return S_OK;
    }

private:
    bool supports(REFIID riid) const override { return riid == IID_ITriggerCollection; }
    std::shared_ptr<TaskData> task_;
};

// ---- actions ----

class ExecAction : public Object<IExecAction> {
public:
    // A view of one program start. Like a trigger, it shares its data with the task's list, so a
    // change takes effect in the definition at once.
    explicit ExecAction(std::shared_ptr<ActionData> data) : Object(L"IExecAction"), a_(std::move(data)) {}
    QM_TEXT_PROP(Id, a_->id)
    HRESULT STDMETHODCALLTYPE get_Type(TASK_ACTION_TYPE* type) override {
        if (HRESULT hr = enter(L"get_Type"); FAILED(hr)) return hr;
        if (!type) return E_POINTER;
        *type = TASK_ACTION_EXEC;
        return S_OK;
    }
    QM_TEXT_PROP(Path, a_->path)
    QM_TEXT_PROP(Arguments, a_->arguments)
    QM_TEXT_PROP(WorkingDirectory, a_->working_directory)

private:
    bool supports(REFIID riid) const override { return riid == IID_IAction || riid == IID_IExecAction; }
    std::shared_ptr<ActionData> a_;
};

// The actions of a task, handled like its triggers: a shared list, indexes from 1, and a new view
// object for each item handed out.
class ActionCollection : public Object<IActionCollection> {
public:
    explicit ActionCollection(std::shared_ptr<TaskData> task) : Object(L"IActionCollection"), task_(std::move(task)) {}

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        if (HRESULT hr = enter(L"get_Count"); FAILED(hr)) return hr;
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(task_->actions.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, IAction** out) override {
        if (HRESULT hr = enter(L"get_Item", std::to_wstring(index)); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = nullptr;
        // No choice of class is needed here, because Create admits nothing but program starts.
        if (index < 1 || index > static_cast<LONG>(task_->actions.size())) return E_INVALIDARG;
        *out = new ExecAction(task_->actions[static_cast<size_t>(index - 1)]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return not_implemented(L"get__NewEnum"); }
    QM_NOT_IMPLEMENTED_PROP(XmlText, BSTR)
    HRESULT STDMETHODCALLTYPE Create(TASK_ACTION_TYPE type, IAction** out) override {
        if (HRESULT hr = enter(L"Create", L"type=" + std::to_wstring(type)); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = nullptr;
        if (type != TASK_ACTION_EXEC) return E_NOTIMPL;  // only program starts are kept
        auto data = std::make_shared<ActionData>();
        // The list gets a copy of the pointer first; the move into the action object after it
        // leaves data empty.
        task_->actions.push_back(data);
        *out = new ExecAction(std::move(data));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT) override { return not_implemented(L"Remove"); }
    HRESULT STDMETHODCALLTYPE Clear() override {
        if (HRESULT hr = enter(L"Clear"); FAILED(hr)) return hr;
        // As with triggers, an action the client still holds lives on outside the task.
        task_->actions.clear();
        return S_OK;
    }
    QM_TEXT_PROP(Context, task_->actions_context)

private:
    bool supports(REFIID riid) const override { return riid == IID_IActionCollection; }
    std::shared_ptr<TaskData> task_;
};

// ---- registration information, principal, settings ----

class RegistrationInfo : public Object<IRegistrationInfo> {
public:
    // This class and the settings and principal classes below hold the whole TaskData and differ
    // just in the fields they show. Any number of them can be open on one definition, in any order
    // of release.
    explicit RegistrationInfo(std::shared_ptr<TaskData> task) : Object(L"IRegistrationInfo"), task_(std::move(task)) {}
    QM_TEXT_PROP(Description, task_->description)
    QM_TEXT_PROP(Author, task_->author)
    QM_TEXT_PROP(Version, task_->version)
    QM_TEXT_PROP(Date, task_->date)
    QM_TEXT_PROP(Documentation, task_->documentation)
    QM_NOT_IMPLEMENTED_PROP(XmlText, BSTR)
    QM_TEXT_PROP(URI, task_->uri)
    HRESULT STDMETHODCALLTYPE get_SecurityDescriptor(VARIANT*) override {
        return not_implemented(L"get_SecurityDescriptor");
    }
    HRESULT STDMETHODCALLTYPE put_SecurityDescriptor(VARIANT) override {
        return not_implemented(L"put_SecurityDescriptor");
    }
    QM_TEXT_PROP(Source, task_->source)

private:
    bool supports(REFIID riid) const override { return riid == IID_IRegistrationInfo; }
    std::shared_ptr<TaskData> task_;
};

class Principal : public Object<IPrincipal> {
public:
    explicit Principal(std::shared_ptr<TaskData> task) : Object(L"IPrincipal"), task_(std::move(task)) {}
    QM_TEXT_PROP(Id, task_->principal_id)
    QM_TEXT_PROP(DisplayName, task_->display_name)
    QM_TEXT_PROP(UserId, task_->user_id)
    QM_NUMBER_PROP(LogonType, TASK_LOGON_TYPE, task_->logon_type)
    QM_TEXT_PROP(GroupId, task_->group_id)
    QM_NUMBER_PROP(RunLevel, TASK_RUNLEVEL_TYPE, task_->run_level)

private:
    bool supports(REFIID riid) const override { return riid == IID_IPrincipal; }
    std::shared_ptr<TaskData> task_;
};

class IdleSettings : public Object<IIdleSettings> {
public:
    explicit IdleSettings(std::shared_ptr<TaskData> task) : Object(L"IIdleSettings"), task_(std::move(task)) {}
    QM_TEXT_PROP(IdleDuration, task_->idle_duration)
    QM_TEXT_PROP(WaitTimeout, task_->wait_timeout)
    QM_FLAG_PROP(StopOnIdleEnd, task_->stop_on_idle_end)
    QM_FLAG_PROP(RestartOnIdle, task_->restart_on_idle)

private:
    bool supports(REFIID riid) const override { return riid == IID_IIdleSettings; }
    std::shared_ptr<TaskData> task_;
};

class TaskSettings : public Object<ITaskSettings> {
public:
    explicit TaskSettings(std::shared_ptr<TaskData> task) : Object(L"ITaskSettings"), task_(std::move(task)) {}
    QM_FLAG_PROP(AllowDemandStart, task_->allow_demand_start)
    QM_TEXT_PROP(RestartInterval, task_->restart_interval)
    QM_NUMBER_PROP(RestartCount, INT, task_->restart_count)
    QM_NUMBER_PROP(MultipleInstances, TASK_INSTANCES_POLICY, task_->multiple_instances)
    QM_FLAG_PROP(StopIfGoingOnBatteries, task_->stop_if_going_on_batteries)
    QM_FLAG_PROP(DisallowStartIfOnBatteries, task_->disallow_start_if_on_batteries)
    QM_FLAG_PROP(AllowHardTerminate, task_->allow_hard_terminate)
    QM_FLAG_PROP(StartWhenAvailable, task_->start_when_available)
    QM_NOT_IMPLEMENTED_PROP(XmlText, BSTR)
    QM_FLAG_PROP(RunOnlyIfNetworkAvailable, task_->run_only_if_network_available)
    QM_TEXT_PROP(ExecutionTimeLimit, task_->execution_time_limit)
    QM_FLAG_PROP(Enabled, task_->enabled)
    QM_TEXT_PROP(DeleteExpiredTaskAfter, task_->delete_expired_task_after)
    QM_NUMBER_PROP(Priority, INT, task_->priority)
    QM_NUMBER_PROP(Compatibility, TASK_COMPATIBILITY, task_->compatibility)
    QM_FLAG_PROP(Hidden, task_->hidden)
    HRESULT STDMETHODCALLTYPE get_IdleSettings(IIdleSettings** out) override {
        // The idle settings have no data of their own but live in the same TaskData, so no link
        // back to this object is needed.
        return hand_out(L"get_IdleSettings", new IdleSettings(task_), reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE put_IdleSettings(IIdleSettings*) override { return not_implemented(L"put_IdleSettings"); }
    QM_FLAG_PROP(RunOnlyIfIdle, task_->run_only_if_idle)
    QM_FLAG_PROP(WakeToRun, task_->wake_to_run)
    QM_NOT_IMPLEMENTED_PROP(NetworkSettings, INetworkSettings*)

private:
    bool supports(REFIID riid) const override { return riid == IID_ITaskSettings; }
    std::shared_ptr<TaskData> task_;
};

// ---- the definition ----

class Definition : public Object<ITaskDefinition> {
public:
    // A new definition starts from the default values of TaskData. The part objects handed out
    // below share this one TaskData, which is how their changes reach the document built at
    // registration.
    Definition() : Object(L"ITaskDefinition"), task_(std::make_shared<TaskData>()) {}
    // A registered task's definition, read back from its document.
    explicit Definition(TaskData task)
        : Object(L"ITaskDefinition"), task_(std::make_shared<TaskData>(std::move(task))) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        // Answers with the Definition itself, not with an interface. The pointer means something
        // just to code built with this class, in the same process; the call is not journaled.
        if (out && riid == iid_own_definition) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return Object::QueryInterface(riid, out);
    }
    // Gives out the shared pointer itself, so the data stays alive after the definition is
    // released.
    const std::shared_ptr<TaskData>& data() const { return task_; }

    HRESULT STDMETHODCALLTYPE get_RegistrationInfo(IRegistrationInfo** out) override {
        return hand_out(L"get_RegistrationInfo", new RegistrationInfo(task_), reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE put_RegistrationInfo(IRegistrationInfo*) override {
        return not_implemented(L"put_RegistrationInfo");
    }
    HRESULT STDMETHODCALLTYPE get_Triggers(ITriggerCollection** out) override {
        return hand_out(L"get_Triggers", new TriggerCollection(task_), reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE put_Triggers(ITriggerCollection*) override { return not_implemented(L"put_Triggers"); }
    HRESULT STDMETHODCALLTYPE get_Settings(ITaskSettings** out) override {
        return hand_out(L"get_Settings", new TaskSettings(task_), reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE put_Settings(ITaskSettings*) override { return not_implemented(L"put_Settings"); }
    QM_TEXT_PROP(Data, task_->data)
    HRESULT STDMETHODCALLTYPE get_Principal(IPrincipal** out) override {
        return hand_out(L"get_Principal", new Principal(task_), reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE put_Principal(IPrincipal*) override { return not_implemented(L"put_Principal"); }
    HRESULT STDMETHODCALLTYPE get_Actions(IActionCollection** out) override {
        return hand_out(L"get_Actions", new ActionCollection(task_), reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE put_Actions(IActionCollection*) override { return not_implemented(L"put_Actions"); }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR* out) override {
        if (HRESULT hr = enter(L"get_XmlText"); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        // Written afresh from the current values at each call, so the text follows changes made
        // since the last one.
        std::wstring xml = task_xml(*task_, L"");
        *out = SysAllocStringLen(xml.data(), static_cast<UINT>(xml.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR) override { return not_implemented(L"put_XmlText"); }

private:
    bool supports(REFIID riid) const override { return riid == IID_ITaskDefinition; }
    std::shared_ptr<TaskData> task_;
};

// ---- registered tasks ----

HRESULT copy_text(const std::wstring& text, BSTR* out) {
    // The journal entry is the caller's job: each get method calls enter first, then this for the
    // null check and the copy.
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// SCHED_E_TASK_DISABLED: Run was called on a task that is switched off.
constexpr HRESULT sched_e_task_disabled = static_cast<HRESULT>(0x80041326);
// SCHED_E_INVALID_TASK_HASH: "The task image is corrupt or has been tampered
// with", the service's answer for a task whose stored document it cannot read.
constexpr HRESULT sched_e_invalid_task_hash = static_cast<HRESULT>(0x80041321);

// The service's DATE for a task that has never run: 30 November 1999.
constexpr DATE never_run = 36494.0;

DATE date_of(const SYSTEMTIME& t) {
    DATE date = 0;
    // SystemTimeToVariantTime takes a pointer that is not const, hence the cast. It reports a time
    // it cannot convert through its result, which is not looked at; date then keeps its 0.
    SystemTimeToVariantTime(const_cast<SYSTEMTIME*>(&t), &date);
    return date;
}

// A run started by Run: what it reports is read from the task's run record.
class RunningTask : public Object<IRunningTask> {
public:
    // Keeps the process id from the moment Run returned, while get_State looks up the record by
    // name at each call. After a later run of the same task the state is that of the later run,
    // and the id is still the earlier one.
    RunningTask(std::wstring name, DWORD process_id)
        : Object(L"IRunningTask"), name_(std::move(name)), process_id_(process_id) {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
        if (HRESULT hr = enter(L"get_Name"); FAILED(hr)) return hr;
        return copy_text(name_, out);
    }
    HRESULT STDMETHODCALLTYPE get_InstanceGuid(BSTR* out) override {
        if (HRESULT hr = enter(L"get_InstanceGuid"); FAILED(hr)) return hr;
        // Makes a well-formed GUID that differs by process. The last group needs 12 digits, and
        // adding 100000000000 keeps the count fixed: process 4321 gives 100000004321, and even the
        // largest DWORD stays within 12.
        return copy_text(L"{00000000-0000-0000-0000-" + std::to_wstring(100000000000ull + process_id_) + L"}", out);
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* out) override {
        if (HRESULT hr = enter(L"get_Path"); FAILED(hr)) return hr;
        return copy_text(L"\\" + name_, out);
    }
    HRESULT STDMETHODCALLTYPE get_State(TASK_STATE* state) override {
        if (HRESULT hr = enter(L"get_State"); FAILED(hr)) return hr;
        if (!state) return E_POINTER;
        *state = run_record(name_).running() ? TASK_STATE_RUNNING : TASK_STATE_READY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CurrentAction(BSTR* out) override {
        if (HRESULT hr = enter(L"get_CurrentAction"); FAILED(hr)) return hr;
        return copy_text(L"", out);
    }
    HRESULT STDMETHODCALLTYPE Stop() override { return not_implemented(L"Stop"); }
    // There is nothing to refresh, since get_State reads the run record anew each time.
    HRESULT STDMETHODCALLTYPE Refresh() override { return enter(L"Refresh"); }
    HRESULT STDMETHODCALLTYPE get_EnginePID(DWORD* pid) override {
        if (HRESULT hr = enter(L"get_EnginePID"); FAILED(hr)) return hr;
        if (!pid) return E_POINTER;
        *pid = process_id_;
        return S_OK;
    }

private:
    bool supports(REFIID riid) const override { return riid == IID_IRunningTask; }
    std::wstring name_;
    DWORD process_id_;
};

class RegisteredTask : public Object<IRegisteredTask> {
public:
    // Holds the task as it was read: name, document and parsed definition. Changes made through
    // another object do not show here. put_Enabled and Run read the stored task again and replace
    // this copy; the run record is looked up at each call.
    explicit RegisteredTask(StoredTask task) : Object(L"IRegisteredTask"), task_(std::move(task)) {}

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
        if (HRESULT hr = enter(L"get_Name"); FAILED(hr)) return hr;
        return copy_text(task_.name, out);
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* out) override {
        if (HRESULT hr = enter(L"get_Path"); FAILED(hr)) return hr;
        return copy_text(L"\\" + task_.name, out);
    }
    HRESULT STDMETHODCALLTYPE get_State(TASK_STATE* state) override {
        if (HRESULT hr = enter(L"get_State"); FAILED(hr)) return hr;
        if (!state) return E_POINTER;
        const TaskData* task = definition();
        // A task with an unreadable document can still be found and listed, and its name and XML
        // can be read. Methods that need the definition answer with this error.
        if (!task) return sched_e_invalid_task_hash;
        // Running comes first: a task switched off during a run still reports that it is running
        // until the run ends.
        if (run_record(task_.name).running())
            *state = TASK_STATE_RUNNING;
        else
            *state = task->enabled.value ? TASK_STATE_READY : TASK_STATE_DISABLED;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* enabled) override {
        if (HRESULT hr = enter(L"get_Enabled"); FAILED(hr)) return hr;
        if (!enabled) return E_POINTER;
        const TaskData* task = definition();
        if (!task) return sched_e_invalid_task_hash;
        *enabled = task->enabled.value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override {
        if (HRESULT hr = enter(L"put_Enabled", flag_text(enabled)); FAILED(hr)) return hr;
        // The registered task itself changes, as it stands now.
        std::optional<StoredTask> stored = find_task(task_.name);
        // The task may have been deleted since this object was made, and writing it back would
        // bring it to life again.
        if (!stored) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        if (!stored->definition) return sched_e_invalid_task_hash;
        // The parsed definition is const and may be shared with other holders of the StoredTask,
        // so the change is made on a copy.
        TaskData changed = copy_of(*stored->definition);
        changed.enabled.put(enabled != VARIANT_FALSE);
        const std::wstring xml = task_xml(changed, stored->name);
        // The document is stored before this object changes. If storing fails, the object still
        // shows the old state, in agreement with what is registered.
        if (HRESULT hr = store_task(stored->name, xml); FAILED(hr)) return hr;
        task_ = StoredTask{stored->name, xml, std::make_shared<const TaskData>(std::move(changed))};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Run(VARIANT params, IRunningTask** out) override {
        if (HRESULT hr = enter(L"Run", variant_text(params)); FAILED(hr)) return hr;
        // Unlike in the getters, out may be null: a client that does not want the running task can
        // say so.
        if (out) *out = nullptr;
        const VARTYPE vt = params.vt;
        // Accepts no parameters, one string, or an array of strings or variants. They are
        // journaled and their type is checked; start_run is given just the name and the action.
        if (vt != VT_EMPTY && vt != VT_NULL && vt != VT_BSTR && vt != (VT_ARRAY | VT_BSTR) &&
            vt != (VT_ARRAY | VT_VARIANT))
            return E_INVALIDARG;
        std::optional<StoredTask> stored = find_task(task_.name);
        if (!stored) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        // From here on the object shows the task as registered now, so the switches below are the
        // current ones, not those of the moment the client fetched the task.
        task_ = std::move(*stored);
        if (!task_.definition) return sched_e_invalid_task_hash;
        const TaskData& task = *task_.definition;
        if (!task.enabled.value) return sched_e_task_disabled;
        // The call succeeds; a task that may not be started on demand does not run.
        const bool ignore_new = task.multiple_instances.value == TASK_INSTANCES_IGNORE_NEW;
        if (task.allow_demand_start.value && !task.actions.empty() && !(ignore_new && run_record(task_.name).running()))
            start_run(task_.name, *task.actions.front());
        // Reads the record again after start_run, so that a run just started supplies its process
        // id. If nothing was started, the object describes whatever run the record holds.
        if (out) *out = new RunningTask(task_.name, run_record(task_.name).process_id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RunEx(VARIANT, LONG, LONG, BSTR, IRunningTask**) override {
        return not_implemented(L"RunEx");
    }
    HRESULT STDMETHODCALLTYPE GetInstances(LONG, IRunningTaskCollection**) override {
        return not_implemented(L"GetInstances");
    }
    HRESULT STDMETHODCALLTYPE get_LastRunTime(DATE* out) override {
        if (HRESULT hr = enter(L"get_LastRunTime"); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        const RunRecord record = run_record(task_.name);
        *out = record.last_run ? date_of(*record.last_run) : never_run;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_LastTaskResult(LONG* out) override {
        if (HRESULT hr = enter(L"get_LastTaskResult"); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = run_record(task_.name).last_result;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NumberOfMissedRuns(LONG*) override {
        return not_implemented(L"get_NumberOfMissedRuns");
    }
    HRESULT STDMETHODCALLTYPE get_NextRunTime(DATE* out) override {
        if (HRESULT hr = enter(L"get_NextRunTime"); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = 0;
        const TaskData* task = definition();
        if (!task) return sched_e_invalid_task_hash;
        // No next run is reported as date 0 with S_OK; a disabled task and one whose triggers have
        // no further time look the same to the client.
        if (!task->enabled.value) return S_OK;
        SYSTEMTIME now;
        // Local time, to match the wall-clock times in the task's triggers and in the DATE
        // returned.
        GetLocalTime(&now);
        if (const std::optional<SYSTEMTIME> next = next_run_time(*task, now)) *out = date_of(*next);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Definition(ITaskDefinition** out) override {
        if (HRESULT hr = enter(L"get_Definition"); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = nullptr;
        const TaskData* task = definition();
        if (!task) return sched_e_invalid_task_hash;
        // A definition of its own, as the service gives: changing it changes
        // nothing registered until it is registered again.
        *out = new Definition(copy_of(*task));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Xml(BSTR* out) override {
        if (HRESULT hr = enter(L"get_Xml"); FAILED(hr)) return hr;
        // The stored text itself, not one written anew from the definition, so it is available
        // even when the document cannot be parsed.
        return copy_text(task_.xml, out);
    }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR*) override {
        return not_implemented(L"GetSecurityDescriptor");
    }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override {
        return not_implemented(L"SetSecurityDescriptor");
    }
    HRESULT STDMETHODCALLTYPE Stop(LONG) override { return not_implemented(L"Stop"); }
    HRESULT STDMETHODCALLTYPE GetRunTimes(const LPSYSTEMTIME, const LPSYSTEMTIME, DWORD*, LPSYSTEMTIME*) override {
        return not_implemented(L"GetRunTimes");
    }

private:
    bool supports(REFIID riid) const override { return riid == IID_IRegisteredTask; }
    // The definition the stored document describes, parsed when the task
    // was read; none when the document cannot be read.
    const TaskData* definition() const { return task_.definition.get(); }
    StoredTask task_;
};

// The list of tasks as GetTasks found it. Tasks registered or deleted afterwards do not change the
// count or the items, so a client can loop over the indexes while it deletes tasks through the
// folder.
class RegisteredTaskCollection : public Object<IRegisteredTaskCollection> {
public:
    explicit RegisteredTaskCollection(std::vector<StoredTask> tasks)
        : Object(L"IRegisteredTaskCollection"), tasks_(std::move(tasks)) {}

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        if (HRESULT hr = enter(L"get_Count"); FAILED(hr)) return hr;
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(tasks_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, IRegisteredTask** out) override {
        if (HRESULT hr = enter(L"get_Item", variant_text(index)); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = nullptr;
        // A string is taken as a task name, even one that looks like a number: "2" finds the task
        // of that name, not the second one.
        if (index.vt == VT_BSTR) {
            std::wstring name(index.bstrVal, SysStringLen(index.bstrVal));
            for (const StoredTask& task : tasks_) {
                if (same_name(task.name, name)) {
                    *out = new RegisteredTask(task);
                    return S_OK;
                }
            }
            // An unknown name is a file that was not found, while a bad index below is an invalid
            // argument; clients can tell the two apart.
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        }
        VARIANT number;
        VariantInit(&number);
        // Takes any type that converts to a long, so a short or a double of 2 both mean the second
        // task. The result is a plain number and needs no VariantClear.
        if (FAILED(VariantChangeType(&number, &index, 0, VT_I4))) return E_INVALIDARG;
        if (number.lVal < 1 || number.lVal > static_cast<LONG>(tasks_.size())) return E_INVALIDARG;
        *out = new RegisteredTask(tasks_[static_cast<size_t>(number.lVal - 1)]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return not_implemented(L"get__NewEnum"); }

private:
    bool supports(REFIID riid) const override { return riid == IID_IRegisteredTaskCollection; }
    std::vector<StoredTask> tasks_;
};

// ---- the root folder ----

// SCHED_E_INVALIDVALUE: the task document holds a value that is badly
// formed or out of range. SCHED_E_MISSINGNODE: it lacks a required element.
constexpr HRESULT sched_e_invalid_value = static_cast<HRESULT>(0x80041318);
constexpr HRESULT sched_e_missing_node = static_cast<HRESULT>(0x80041319);
// SCHED_E_MALFORMEDXML: the text given is no task document.
constexpr HRESULT sched_e_malformed_xml = static_cast<HRESULT>(0x8004131A);

// The service checks the document a definition becomes against the schema
// before it stores anything. A refused value is described as the service
// does, "(line,column):element:value", after its words for the code.
std::optional<Refusal> value_refusal(const std::wstring& xml) {
    // RegisterTaskDefinition passes empty text when it has no definition to check; its own pointer
    // checks then give the answer.
    if (xml.empty()) return std::nullopt;
    const std::optional<RefusedValue> refused = first_refused_value(xml);
    if (!refused) return std::nullopt;
    const std::wstring where = L"(" + std::to_wstring(refused->line) + L"," + std::to_wstring(refused->column) + L"):" +
                               refused->element + L":" + refused->value;
    const HRESULT code = refused->missing ? sched_e_missing_node : sched_e_invalid_value;
    const std::wstring message = message_for(code);
    // The system's words for the code come first, then the place on a line of its own; if there
    // are no words, the place stands alone. The last field repeats the place without them.
    return Refusal{code, message.empty() ? where : message + L"\n" + where, where};
}

// The root folder, the only one there is: subfolder methods answer E_NOTIMPL. It keeps no state,
// so any number of folder objects work on the same stored tasks, which are read again at each
// call.
class Folder : public Object<ITaskFolder> {
public:
    Folder() : Object(L"ITaskFolder") {}

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
        if (HRESULT hr = enter(L"get_Name"); FAILED(hr)) return hr;
        return copy_text(L"\\", out);
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* out) override {
        if (HRESULT hr = enter(L"get_Path"); FAILED(hr)) return hr;
        return copy_text(L"\\", out);
    }
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR, ITaskFolder**) override { return not_implemented(L"GetFolder"); }
    HRESULT STDMETHODCALLTYPE GetFolders(LONG, ITaskFolderCollection**) override {
        return not_implemented(L"GetFolders");
    }
    HRESULT STDMETHODCALLTYPE CreateFolder(BSTR, VARIANT, ITaskFolder**) override {
        return not_implemented(L"CreateFolder");
    }
    HRESULT STDMETHODCALLTYPE DeleteFolder(BSTR, LONG) override { return not_implemented(L"DeleteFolder"); }
    HRESULT STDMETHODCALLTYPE GetTask(BSTR path, IRegisteredTask** out) override {
        if (HRESULT hr = enter(L"GetTask", quoted(path)); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = nullptr;
        // Finds a task whether or not its document can be read; an unreadable one is reported
        // later, by the methods that need its definition.
        std::optional<StoredTask> task = find_task(task_name(path));
        if (!task) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        *out = new RegisteredTask(std::move(*task));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTasks(LONG flags, IRegisteredTaskCollection** out) override {
        if (HRESULT hr = enter(L"GetTasks", L"flags=" + std::to_wstring(flags)); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        // Hidden tasks are listed just for a caller that asks with TASK_ENUM_HIDDEN. The position
        // of a task in the collection therefore depends on the flags.
        std::vector<StoredTask> listed;
        for (StoredTask& task : stored_tasks())
            if (!task.hidden() || (flags & TASK_ENUM_HIDDEN)) listed.push_back(std::move(task));
        *out = new RegisteredTaskCollection(std::move(listed));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DeleteTask(BSTR name, LONG flags) override {
        if (HRESULT hr = enter(L"DeleteTask", quoted(name) + L" flags=" + std::to_wstring(flags)); FAILED(hr))
            return hr;
        std::optional<StoredTask> task = find_task(task_name(name));
        if (!task) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        // Deletes by the name of the task that was found, not by the text given, which may carry a
        // backslash.
        if (HRESULT deleted = delete_task_file(task->name); FAILED(deleted)) return deleted;
        // Follows a successful deletion. A record left behind would show up as the history of a
        // new task registered under the same name.
        forget_run_record(task->name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RegisterTask(BSTR path, BSTR xml_text, LONG flags, VARIANT user, VARIANT password,
                                           TASK_LOGON_TYPE logon, VARIANT sddl, IRegisteredTask** out) override {
        // The whole check runs before the call is journaled, because enter_refusable needs both
        // the arguments and the outcome.
        const std::wstring name = task_name(path);
        const std::wstring given = xml_text ? std::wstring(xml_text, SysStringLen(xml_text)) : std::wstring();
        std::optional<TaskData> parsed = parse_task_document(given);
        const std::wstring arguments = L"name=" + quoted(path) + L" flags=" + std::to_wstring(flags) + L" user=" +
                                       variant_text(user) + L" password=" + variant_text(password) + L" logon=" +
                                       std::to_wstring(logon) + L" sddl=" + variant_text(sddl);
        if (!parsed) {
            const std::wstring message = message_for(sched_e_malformed_xml);
            HRESULT hr = enter_refusable(L"RegisterTask", arguments,
                                         Refusal{sched_e_malformed_xml, message, L"not a task document"});
            if (out) *out = nullptr;
            return hr;
        }
        TaskData stored = *parsed;
        // TASK_LOGON_NONE means that the caller has no opinion, so the type in the document stays.
        // Any other value replaces it.
        if (logon != TASK_LOGON_NONE) stored.logon_type.put(logon);
        // The text to be stored is written from the parsed task, not copied from the caller, so a
        // refusal's line and column refer to this text and may differ from those in the text
        // given.
        const std::wstring xml = task_xml(stored, name);
        HRESULT hr = enter_refusable(L"RegisterTask", arguments, value_refusal(xml));
        if (FAILED(hr)) return hr;
        return store_registration(name, flags, xml, std::move(stored), out);
    }
    HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR path, ITaskDefinition* definition, LONG flags, VARIANT user,
                                                     VARIANT password, TASK_LOGON_TYPE logon, VARIANT sddl,
                                                     IRegisteredTask** out) override {
        const std::wstring name = task_name(path);
        // Stays empty for a null definition and for one made by other code; the two get different
        // errors below, after the call has been journaled.
        std::shared_ptr<TaskData> task;
        if (definition) {
            Definition* own = nullptr;
            if (SUCCEEDED(definition->QueryInterface(iid_own_definition, reinterpret_cast<void**>(&own)))) {
                task = own->data();
                // The shared pointer taken above keeps the data alive, so the reference that
                // QueryInterface added can go at once.
                own->Release();
            }
        }
        // The logon type given at registration is the one the task keeps.
        TaskData stored;
        if (task) {
            // A copy, so that the logon type set below does not appear in the caller's definition.
            // The copied lists still point to the same triggers and actions, which is why
            // store_registration takes a deeper copy with copy_of.
            stored = *task;
            if (logon != TASK_LOGON_NONE) stored.logon_type.put(logon);
        }
        const std::wstring xml = task ? task_xml(stored, name) : std::wstring();
        HRESULT hr = enter_refusable(L"RegisterTaskDefinition",
                                     L"name=" + quoted(path) + L" flags=" + std::to_wstring(flags) + L" user=" +
                                         variant_text(user) + L" password=" + variant_text(password) + L" logon=" +
                                         std::to_wstring(logon) + L" sddl=" + variant_text(sddl),
                                     value_refusal(xml));
        // A refusal or a failure set for this call ends it before anything is stored.
        if (FAILED(hr)) return hr;
        if (out) *out = nullptr;
        if (!definition) return E_POINTER;
        if (!task) return E_INVALIDARG;

        return store_registration(name, flags, xml, std::move(stored), out);
    }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG, BSTR*) override {
        return not_implemented(L"GetSecurityDescriptor");
    }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR, LONG) override {
        return not_implemented(L"SetSecurityDescriptor");
    }

private:
    bool supports(REFIID riid) const override { return riid == IID_ITaskFolder; }
    // Stores a checked document under the name as the registration flags allow.
    static HRESULT store_registration(const std::wstring& name, LONG flags, const std::wstring& xml, TaskData stored,
                                      IRegisteredTask** out) {
        // The checks run from the name to the flags to the existing task, and the first failure
        // decides the error. Nothing is written until all of them have passed.
        if (!valid_task_name(name)) return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
        // TASK_CREATE_OR_UPDATE is both bits together and passes both existence checks below.
        // Flags without either bit, such as TASK_VALIDATE_ONLY alone, are refused.
        const bool may_create = flags & TASK_CREATE, may_update = flags & TASK_UPDATE;
        if (!may_create && !may_update) return E_INVALIDARG;
        const bool exists = find_task(name).has_value();
        // Creating alone must not replace a task, and updating alone must not make one.
        if (exists && !may_update) return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
        if (!exists && !may_create) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

        if (HRESULT stored_hr = store_task(name, xml); FAILED(stored_hr)) return stored_hr;
        // The object returned gets its own copy of the definition: the client may go on changing
        // the one it registered, and the task must not follow. If out is null the task is
        // registered all the same.
        if (out) *out = new RegisteredTask(StoredTask{name, xml, std::make_shared<const TaskData>(copy_of(stored))});
        return S_OK;
    }
    // A name in the root folder, with or without the leading backslash.
    static std::wstring task_name(BSTR path) {
        std::wstring name = path ? std::wstring(path, SysStringLen(path)) : std::wstring();
        // Takes off one backslash at most; a second one, or one further on, stays in the name and
        // is left to valid_task_name.
        if (!name.empty() && name[0] == L'\\') name.erase(0, 1);
        return name;
    }
};

// ---- the service ----

bool is_empty_argument(const VARIANT& v) {
    // Clients leave out an argument as an empty variant, a null one or an empty string; a null
    // BSTR has length 0 and counts as empty too.
    return v.vt == VT_EMPTY || v.vt == VT_NULL || (v.vt == VT_BSTR && SysStringLen(v.bstrVal) == 0);
}

// The object a client creates first. Connect has to succeed before GetFolder or NewTask will work;
// each Service object has its own connection.
class Service : public Object<ITaskService> {
public:
    Service() : Object(L"ITaskService") {}

    HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder** out) override {
        if (HRESULT hr = enter(L"GetFolder", L"path=" + quoted(path)); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!connected_) return HRESULT_FROM_WIN32(ERROR_ONLY_IF_CONNECTED);
        const UINT length = SysStringLen(path);
        // The root can be given as a backslash, as empty text or as null. Longer paths name
        // subfolders, which do not exist here.
        if (length > 1 || (length == 1 && path[0] != L'\\')) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        *out = new Folder();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRunningTasks(LONG, IRunningTaskCollection**) override {
        return not_implemented(L"GetRunningTasks");
    }
    HRESULT STDMETHODCALLTYPE NewTask(DWORD flags, ITaskDefinition** out) override {
        if (HRESULT hr = enter(L"NewTask", L"flags=" + std::to_wstring(flags)); FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!connected_) return HRESULT_FROM_WIN32(ERROR_ONLY_IF_CONNECTED);
        // The interface reserves the flags, which must be 0.
        if (flags != 0) return E_INVALIDARG;
        *out = new Definition();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Connect(VARIANT server, VARIANT user, VARIANT domain, VARIANT password) override {
        HRESULT hr = enter(L"Connect", L"server=" + variant_text(server) + L" user=" + variant_text(user) +
                                           L" domain=" + variant_text(domain) + L" password=" + variant_text(password));
        // After a failure connected_ keeps its value, so a first Connect that fails leaves the
        // service unconnected.
        if (FAILED(hr)) return hr;
        // Only the local computer as the current user.
        if (!is_empty_argument(server) || !is_empty_argument(user) || !is_empty_argument(domain) ||
            !is_empty_argument(password))
            return E_ACCESSDENIED;
        connected_ = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Connected(VARIANT_BOOL* connected) override {
        if (HRESULT hr = enter(L"get_Connected"); FAILED(hr)) return hr;
        if (!connected) return E_POINTER;
        *connected = connected_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TargetServer(BSTR* out) override {
        if (HRESULT hr = enter(L"get_TargetServer"); FAILED(hr)) return hr;
        return copy_text(computer_name(), out);
    }
    HRESULT STDMETHODCALLTYPE get_ConnectedUser(BSTR* out) override {
        if (HRESULT hr = enter(L"get_ConnectedUser"); FAILED(hr)) return hr;
        wchar_t name[256];
        DWORD size = 256;
        // GetUserNameW counts the closing zero in size, so the string is built up to that zero
        // instead of from the size.
        return copy_text(GetUserNameW(name, &size) ? std::wstring(name) : std::wstring(), out);
    }
    HRESULT STDMETHODCALLTYPE get_ConnectedDomain(BSTR* out) override {
        if (HRESULT hr = enter(L"get_ConnectedDomain"); FAILED(hr)) return hr;
        return copy_text(computer_name(), out);
    }
    HRESULT STDMETHODCALLTYPE get_HighestVersion(DWORD* version) override {
        if (HRESULT hr = enter(L"get_HighestVersion"); FAILED(hr)) return hr;
        if (!version) return E_POINTER;
        *version = 0x00010002;  // 1.2
        return S_OK;
    }

private:
    bool supports(REFIID riid) const override { return riid == IID_ITaskService; }
    static std::wstring computer_name() {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        // Here size comes back without the closing zero, so it is the length of the name. If the
        // call fails the name is empty.
        return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
    }
    bool connected_ = false;
};

// Makes the Service objects. It is not an Object: its calls do not go through enter, and it does
// not count as alive, so holding it does not keep the module loaded; LockServer is there for that.
class ClassFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Hands out the pointer without counting, because AddRef and Release have no effect on an
        // object that is not deleted.
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // Static: lives as long as the module.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // Comes before the first journal entry of the creation.
        make_folders();
        if (HRESULT hr = journal_call(L"IClassFactory::CreateInstance"); FAILED(hr)) {
            // No Service was made, so no destructor would write the entry just added. If other
            // objects are alive, the last of them will do it.
            if (live_objects == 0) write_journal();
            return hr;
        }
        Service* service = new Service();
        HRESULT hr = service->QueryInterface(riid, out);
        // Gives up the reference from new. If QueryInterface succeeded, the client's own reference
        // remains; if it failed, this deletes the service and nothing leaks.
        service->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        // Each lock must be matched by one unlock, or DllCanUnloadNow will not answer S_OK again.
        if (lock)
            ++server_locks;
        else
            --server_locks;
        return S_OK;
    }
};

ClassFactory factory;

}  // namespace
}  // namespace standin

extern "C" {

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The module poses as the Task Scheduler's own class, so a client creates it with the usual
    // class id; any other class is turned down.
    if (clsid != CLSID_TaskScheduler) return CLASS_E_CLASSNOTAVAILABLE;
    return standin::factory.QueryInterface(riid, out);
}

HRESULT WINAPI DllCanUnloadNow() {
    // Unloading while one of these holds would remove code that is still needed: by a client's
    // object, under a lock, or for a run that is still waited for.
    return standin::live_objects == 0 && standin::server_locks == 0 && !standin::runs_waited_for() ? S_OK : S_FALSE;
}

// For tests: how many of the stand-in's objects are alive.
LONG WINAPI QmStandinLiveObjects() { return standin::live_objects; }
}

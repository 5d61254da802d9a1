/*
 * Puts a chain of COM wrappers around a Task Scheduler service so that one task, chosen by name,
 * can be found but not read. The factory makes the outermost wrapper, whose GetFolder wraps the
 * folder, which in turn wraps single tasks or a collection of them. A copy of the chosen name
 * travels down this chain until a task is fetched, and there it becomes a flag on that task's
 * wrapper. Wrappers are created holding one reference, which passes to the caller. Objects
 * obtained by other routes, such as registering a task, come straight from the inner service.
 */
#pragma once
// A Task Scheduler service that passes every call on to the stand-in's, but
// for one task of the root folder whose getters fail, as the service answers
// for a task whose stored document it cannot read. Made by a factory that
// ComScheduler takes in place of the default one.
#include <windows.h>
#include <taskschd.h>
#include <wrl/client.h>

#include <atomic>
#include <string>
#include <utility>

#include "scheduling/com_scheduler_win.h"

namespace unreadable {

using Microsoft::WRL::ComPtr;

// IUnknown and IDispatch for one interface, the rest passed on to `inner_`.
template <class Interface>
class Wrapper : public Interface {
public:
    explicit Wrapper(ComPtr<Interface> inner) : inner_(std::move(inner)) {}
    // Has to be virtual because Release deletes through this base, and derived classes hold
    // members such as strings that need destroying too.
    virtual ~Wrapper() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // Answers from the wrapper itself rather than the inner object, so a caller that queries
        // for one of these three interfaces stays on the wrapper. Other interfaces are refused
        // even if the inner object has them.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(Interface)) {
            *out = static_cast<Interface*>(this);
            // The pointer handed out is a new reference that the caller must release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The result of the decrement is kept in a local because the object may be gone after the
        // next line, and because reading the counter again could show another thread's change.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return inner_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return inner_->GetTypeInfo(i, l, t); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
        return inner_->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                     UINT* a) override {
        // Late-bound calls are run by the inner object, so the failing getters of Task show
        // through direct interface calls and not through Invoke.
        return inner_->Invoke(d, r, l, f, p, v, e, a);
    }

protected:
    ComPtr<Interface> inner_;

private:
    // Starts at 1, so the result of `new` can be stored in an out parameter without AddRef. The
    // caller's one Release then brings it to 0 and deletes the wrapper, which lets go of `inner_`.
    std::atomic<ULONG> references_{1};
};

// What the service answers for the unreadable task's getters.
inline constexpr HRESULT kUnreadable = static_cast<HRESULT>(0x8004130D);  // SCHED_E_CANNOT_OPEN_TASK

// A registered task that, when not readable, fails four getters: state, enabled, definition and
// XML. Name, path, run times and the actions still reach the inner task, so the task can be
// identified, run, stopped or switched on and off.
class Task : public Wrapper<IRegisteredTask> {
public:
    Task(ComPtr<IRegisteredTask> inner, bool readable) : Wrapper(std::move(inner)), readable_(readable) {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* v) override { return inner_->get_Name(v); }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* v) override { return inner_->get_Path(v); }
    // On failure `v` is left untouched, so callers must check the result before using it.
    HRESULT STDMETHODCALLTYPE get_State(TASK_STATE* v) override { return readable_ ? inner_->get_State(v) : kUnreadable; }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* v) override {
        return readable_ ? inner_->get_Enabled(v) : kUnreadable;
    }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL v) override { return inner_->put_Enabled(v); }
    HRESULT STDMETHODCALLTYPE Run(VARIANT p, IRunningTask** r) override { return inner_->Run(p, r); }
    HRESULT STDMETHODCALLTYPE RunEx(VARIANT p, LONG f, LONG s, BSTR u, IRunningTask** r) override {
        return inner_->RunEx(p, f, s, u, r);
    }
    HRESULT STDMETHODCALLTYPE GetInstances(LONG f, IRunningTaskCollection** r) override {
        return inner_->GetInstances(f, r);
    }
    HRESULT STDMETHODCALLTYPE get_LastRunTime(DATE* v) override { return inner_->get_LastRunTime(v); }
    HRESULT STDMETHODCALLTYPE get_LastTaskResult(LONG* v) override { return inner_->get_LastTaskResult(v); }
    HRESULT STDMETHODCALLTYPE get_NumberOfMissedRuns(LONG* v) override { return inner_->get_NumberOfMissedRuns(v); }
    HRESULT STDMETHODCALLTYPE get_NextRunTime(DATE* v) override { return inner_->get_NextRunTime(v); }
    HRESULT STDMETHODCALLTYPE get_Definition(ITaskDefinition** v) override {
        if (!readable_) {
            // Clears the out pointer so that a caller who passed a stale one does not go on to use
            // or release it.
            if (v) *v = nullptr;
            return kUnreadable;
        }
        return inner_->get_Definition(v);
    }
    HRESULT STDMETHODCALLTYPE get_Xml(BSTR* v) override { return readable_ ? inner_->get_Xml(v) : kUnreadable; }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG i, BSTR* v) override {
        return inner_->GetSecurityDescriptor(i, v);
    }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR s, LONG f) override {
        return inner_->SetSecurityDescriptor(s, f);
    }
    HRESULT STDMETHODCALLTYPE Stop(LONG f) override { return inner_->Stop(f); }
    HRESULT STDMETHODCALLTYPE GetRunTimes(const LPSYSTEMTIME a, const LPSYSTEMTIME b, DWORD* n,
                                          LPSYSTEMTIME* t) override {
        return inner_->GetRunTimes(a, b, n, t);
    }

private:
    // Fixed when the task is wrapped; nothing changes it later.
    bool readable_;
};

// Hands out the registered tasks wrapped; the one named `unreadable` fails.
inline HRESULT wrapped(ComPtr<IRegisteredTask> task, const std::wstring& unreadable, IRegisteredTask** out) {
    // The name is asked of the inner task, and a failure here is returned with `out` unset. The
    // BSTR belongs to this function, which frees it once it has been compared.
    BSTR name = nullptr;
    if (HRESULT hr = task->get_Name(&name); FAILED(hr)) return hr;
    // Exact, case-sensitive comparison of the whole name, without the folder path. With
    // `unreadable` as L"Sync", a task named "Sync" gets false and will fail, while "sync" or
    // "Sync2" gets true and behaves normally.
    const bool readable = unreadable != std::wstring(name, SysStringLen(name));
    SysFreeString(name);
    *out = new Task(std::move(task), readable);
    return S_OK;
}

// A task collection that wraps its items as they are fetched, so the unreadable task is still
// counted and its failure appears when its getters are called.
class Tasks : public Wrapper<IRegisteredTaskCollection> {
public:
    Tasks(ComPtr<IRegisteredTaskCollection> inner, std::wstring unreadable)
        : Wrapper(std::move(inner)), unreadable_(std::move(unreadable)) {}
    HRESULT STDMETHODCALLTYPE get_Count(LONG* n) override { return inner_->get_Count(n); }
    // Wraps afresh on each call, so asking twice for the same index gives two separate Task
    // objects around what the inner collection returns.
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, IRegisteredTask** out) override {
        if (!out) return E_POINTER;
        ComPtr<IRegisteredTask> task;
        if (HRESULT hr = inner_->get_Item(index, &task); FAILED(hr)) return hr;
        return wrapped(std::move(task), unreadable_, out);
    }
    // This enumerator is the inner collection's own, so the tasks it yields are not wrapped;
    // get_Item is the route to wrapped ones.
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** out) override { return inner_->get__NewEnum(out); }

private:
    std::wstring unreadable_;
};

// A folder that wraps tasks on the way out, whether fetched one by one or as a collection.
// Subfolders reached through it, and tasks returned by registration, are the inner folder's own
// objects.
class Folder : public Wrapper<ITaskFolder> {
public:
    Folder(ComPtr<ITaskFolder> inner, std::wstring unreadable)
        : Wrapper(std::move(inner)), unreadable_(std::move(unreadable)) {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* v) override { return inner_->get_Name(v); }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* v) override { return inner_->get_Path(v); }
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR p, ITaskFolder** f) override { return inner_->GetFolder(p, f); }
    HRESULT STDMETHODCALLTYPE GetFolders(LONG f, ITaskFolderCollection** c) override { return inner_->GetFolders(f, c); }
    HRESULT STDMETHODCALLTYPE CreateFolder(BSTR n, VARIANT s, ITaskFolder** f) override {
        return inner_->CreateFolder(n, s, f);
    }
    HRESULT STDMETHODCALLTYPE DeleteFolder(BSTR n, LONG f) override { return inner_->DeleteFolder(n, f); }
    // Fetching the unreadable task succeeds, since the failure is held back for its getters. An
    // error from the inner folder, such as for a missing task, is passed on unchanged.
    HRESULT STDMETHODCALLTYPE GetTask(BSTR path, IRegisteredTask** out) override {
        if (!out) return E_POINTER;
        ComPtr<IRegisteredTask> task;
        if (HRESULT hr = inner_->GetTask(path, &task); FAILED(hr)) return hr;
        return wrapped(std::move(task), unreadable_, out);
    }
    HRESULT STDMETHODCALLTYPE GetTasks(LONG flags, IRegisteredTaskCollection** out) override {
        if (!out) return E_POINTER;
        ComPtr<IRegisteredTaskCollection> tasks;
        // The local ComPtr is moved into the wrapper, handing over its reference; if the call
        // fails, the error goes back and no wrapper is made.
        if (HRESULT hr = inner_->GetTasks(flags, &tasks); FAILED(hr)) return hr;
        *out = new Tasks(std::move(tasks), unreadable_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DeleteTask(BSTR n, LONG f) override { return inner_->DeleteTask(n, f); }
    HRESULT STDMETHODCALLTYPE RegisterTask(BSTR p, BSTR x, LONG f, VARIANT u, VARIANT w, TASK_LOGON_TYPE l, VARIANT s,
                                           IRegisteredTask** t) override {
        return inner_->RegisterTask(p, x, f, u, w, l, s, t);
    }
    HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR p, ITaskDefinition* d, LONG f, VARIANT u, VARIANT w,
                                                     TASK_LOGON_TYPE l, VARIANT s, IRegisteredTask** t) override {
        return inner_->RegisterTaskDefinition(p, d, f, u, w, l, s, t);
    }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG i, BSTR* v) override {
        return inner_->GetSecurityDescriptor(i, v);
    }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR s, LONG f) override {
        return inner_->SetSecurityDescriptor(s, f);
    }

private:
    std::wstring unreadable_;
};

// The outermost wrapper. Connection state lives in the inner service, so Connect must go through
// to it before folders are asked for, as with the plain service.
class Service : public Wrapper<ITaskService> {
public:
    Service(ComPtr<ITaskService> inner, std::wstring unreadable)
        : Wrapper(std::move(inner)), unreadable_(std::move(unreadable)) {}
    // Wraps whatever folder is asked for, not just the root, so a task with the chosen name is
    // unreadable in any folder opened directly from the service.
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder** out) override {
        if (!out) return E_POINTER;
        ComPtr<ITaskFolder> folder;
        if (HRESULT hr = inner_->GetFolder(path, &folder); FAILED(hr)) return hr;
        *out = new Folder(std::move(folder), unreadable_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRunningTasks(LONG f, IRunningTaskCollection** r) override {
        return inner_->GetRunningTasks(f, r);
    }
    HRESULT STDMETHODCALLTYPE NewTask(DWORD f, ITaskDefinition** d) override { return inner_->NewTask(f, d); }
    HRESULT STDMETHODCALLTYPE Connect(VARIANT s, VARIANT u, VARIANT d, VARIANT p) override {
        return inner_->Connect(s, u, d, p);
    }
    HRESULT STDMETHODCALLTYPE get_Connected(VARIANT_BOOL* v) override { return inner_->get_Connected(v); }
    HRESULT STDMETHODCALLTYPE get_TargetServer(BSTR* v) override { return inner_->get_TargetServer(v); }
    HRESULT STDMETHODCALLTYPE get_ConnectedUser(BSTR* v) override { return inner_->get_ConnectedUser(v); }
    HRESULT STDMETHODCALLTYPE get_ConnectedDomain(BSTR* v) override { return inner_->get_ConnectedDomain(v); }
    HRESULT STDMETHODCALLTYPE get_HighestVersion(DWORD* v) override { return inner_->get_HighestVersion(v); }

private:
    // Copied into each Folder, so a folder can outlive the service wrapper that made it.
    std::wstring unreadable_;
};

// A factory for ComScheduler: the stand-in's service, with `task` unreadable.
inline qm::TaskServiceFactory factory(std::wstring task) {
    // Captures the name by value because the factory may be called long after this function has
    // returned. Each call builds a new inner service and copies the name, so the factory can be
    // used repeatedly.
    return [task](ITaskService** out) {
        ComPtr<ITaskService> inner;
        // A failure to create the inner service is returned as it is, leaving `out` unset. Both
        // return statements must give the same type, HRESULT, for the lambda's return type to be
        // deduced.
        if (HRESULT hr = qm::create_task_service(inner.GetAddressOf()); FAILED(hr)) return hr;
        *out = new Service(std::move(inner), task);
        return S_OK;
    };
}

}  // namespace unreadable

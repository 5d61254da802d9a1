// The COM adapter against Wine's own scheduler, loaded from the system
// directory through the adapter's factory seam (the prefix serves the
// stand-in for CLSID_TaskScheduler). Wine's scheduler implements little;
// what it refuses must reach the caller in Wine's own words.
#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/text_win.h"
#include "scheduling/com_scheduler_win.h"
#include "scheduling/easy_request.h"
#include "scheduling/expert_request.h"

namespace {

// The code the first test expects from a connect that cannot start the service. The cast keeps the
// bit pattern, so the value is negative as an HRESULT and FAILED holds for it.
constexpr HRESULT sched_e_service_not_running = static_cast<HRESULT>(0x80041315);

// Joins the system directory and a file name into a full path, so that loading or starting it
// involves no search through other folders. The returned length excludes the terminating null, so
// it serves directly as the string's length.
std::wstring system_file(const wchar_t* name) {
    wchar_t directory[MAX_PATH];
    UINT n = GetSystemDirectoryW(directory, MAX_PATH);
    return std::wstring(directory, n) + L"\\" + name;
}

// Service objects from Wine's own taskschd.dll. The module stays loaded for
// the rest of the process.
HRESULT wine_task_service(ITaskService** service) {
    // A function-local static is initialised once, on the first call; later calls reuse the same
    // handle, and nothing here frees it, because the objects handed out run code inside the
    // module.
    static HMODULE module = LoadLibraryW(system_file(L"taskschd.dll").c_str());
    if (!module) return HRESULT_FROM_WIN32(GetLastError());
    // The class object is asked for directly from the DLL's export, so the registry entry for
    // CLSID_TaskScheduler plays no part in which implementation answers.
    auto get_class_object = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    if (!get_class_object) return HRESULT_FROM_WIN32(GetLastError());
    IClassFactory* factory = nullptr;
    HRESULT hr = get_class_object(CLSID_TaskScheduler, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    // On success the caller owns the reference placed in `service`. The factory is released either
    // way, since it is needed only for this one creation.
    hr = factory->CreateInstance(nullptr, IID_ITaskService, reinterpret_cast<void**>(service));
    factory->Release();
    return hr;
}

// Owns the handles through which the tests read the scheduler service's state and change its start
// type. ok() must hold before the other methods are used; it covers both handles, because the
// service is opened only if the manager was.
class ServiceControl {
public:
    ServiceControl() : manager_(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)) {
        if (manager_)
            service_ = OpenServiceW(manager_, L"Schedule",
                                    SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG | SERVICE_CHANGE_CONFIG);
    }
    ~ServiceControl() {
        if (service_) CloseServiceHandle(service_);
        if (manager_) CloseServiceHandle(manager_);
    }
    // A copy would close the same two handles a second time in its destructor.
    ServiceControl(const ServiceControl&) = delete;
    ServiceControl& operator=(const ServiceControl&) = delete;

    bool ok() const { return service_ != nullptr; }
    DWORD state() const {
        SERVICE_STATUS status{};
        // A failed query yields 0, which is no service state (SERVICE_STOPPED is 1), so it equals
        // none of the states the tests compare with.
        return QueryServiceStatus(service_, &status) ? status.dwCurrentState : 0;
    }
    bool set_start_type(DWORD type) {
        // SERVICE_NO_CHANGE and the null pointers leave the rest of the configuration as it was;
        // only the start type is written.
        return ChangeServiceConfigW(service_, SERVICE_NO_CHANGE, type, SERVICE_NO_CHANGE, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr);
    }

private:
    SC_HANDLE manager_ = nullptr;
    SC_HANDLE service_ = nullptr;
};

// Runs a command line and waits for it; its exit code.
std::optional<DWORD> run_and_wait(std::wstring command) {
    // The command is taken by value because CreateProcessW may write into the command line buffer,
    // which therefore has to be modifiable.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return std::nullopt;
    // The wait ends after 60 s even if the process still runs. The exit code then reads as
    // STILL_ACTIVE (259), which a caller expecting 0 sees as a failure.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// What the system, or a module's message table, says for a code, as
// FormatMessage gives it.
std::string message_text(DWORD source, HMODULE module, DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the function allocates the text itself and stores its address through
    // the cast argument; LocalFree below releases it. IGNORE_INSERTS leaves placeholders such as
    // %1 in place, as no arguments are supplied. A code without a message gives n = 0 and so an
    // empty string.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | source | FORMAT_MESSAGE_IGNORE_INSERTS, module, code, 0,
                             reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (n && buffer) text.assign(buffer, n);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return qm::narrow(text);
}

std::string system_text(DWORD code) { return message_text(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code); }

std::string module_text(const wchar_t* name, DWORD code) {
    // Mapped as a data file, the module serves its message table without its code being run. If it
    // cannot be loaded the result is empty, the same as for a code without a message.
    HMODULE module = LoadLibraryExW(system_file(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return {};
    std::string text = message_text(FORMAT_MESSAGE_FROM_HMODULE, module, code);
    FreeLibrary(module);
    return text;
}

// Returns the text of the qm::Error that `call` throws. Other exception types pass through to the
// test framework. If nothing is thrown, the test is marked failed but goes on with an empty text.
std::string failure_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const qm::Error& failure) {
        return failure.what();
    }
    ADD_FAILURE() << "no failure reached the caller";
    return {};
}

// Declared in this order, the test of the stopped service runs first.
TEST(WineOwnScheduler, ConnectWhileTheServiceCannotRunFailsWithText) {
    ServiceControl control;
    ASSERT_TRUE(control.ok());
    // The second test leaves the service running, so this one depends on coming first, and on a
    // session in which nothing else has started the service.
    if (control.state() != SERVICE_STOPPED)
        GTEST_SKIP() << "Wine's scheduler service already runs in this Wine session";
    // Wine's Connect starts a stopped service by itself; disabled, it cannot.
    ASSERT_TRUE(control.set_start_type(SERVICE_DISABLED));
    qm::ComScheduler scheduler(wine_task_service);
    const std::string text = failure_of([&] { scheduler.task_exists("Backup"); });
    // Restored before the texts are compared, since the start type outlives this test: the next
    // one could not start a service that is still disabled.
    EXPECT_TRUE(control.set_start_type(SERVICE_DEMAND_START));

    // The system's words for the code, else those of the scheduler's own
    // message table, else the bare code.
    std::string message = system_text(static_cast<DWORD>(sched_e_service_not_running));
    if (message.empty()) message = module_text(L"taskschd.dll", static_cast<DWORD>(sched_e_service_not_running));
    // The expected text is the message followed by the code in parentheses, or the code alone,
    // without parentheses, when neither source has a message.
    EXPECT_EQ(text, message.empty() ? "0x80041315" : message + " (0x80041315)");
}

TEST(WineOwnScheduler, WhatWineDoesNotImplementFailsWithWinesOwnText) {
    ServiceControl control;
    ASSERT_TRUE(control.ok());
    if (control.state() != SERVICE_RUNNING) {
        ASSERT_EQ(run_and_wait(system_file(L"net.exe") + L" start schedule"), std::optional<DWORD>(0));
    }
    for (int i = 0; i < 100 && control.state() == SERVICE_START_PENDING; ++i) Sleep(100);
    ASSERT_EQ(control.state(), static_cast<DWORD>(SERVICE_RUNNING));

    const qm::LocalDateTime start{2031, 4, 5, 9, 7};
    const std::string not_implemented = system_text(static_cast<DWORD>(E_NOTIMPL)) + " (0x80004001)";
    ASSERT_NE(not_implemented, " (0x80004001)");
    qm::ComScheduler scheduler(wine_task_service);

    struct Row {
        const char* label;  // and the call Wine refuses
        std::function<void()> call;
    };
    const Row rows[] = {
        {"one-time trigger: ITriggerCollection::Create",
         [&] {
             scheduler.register_task({"Wine once",
                                      qm::build_definition({.exe = "C:\\windows\\notepad.exe",
                                                            .trigger = qm::TriggerType::one_time,
                                                            .start = start}),
                                      qm::LogonType::none});
         }},
        {"daily trigger: ITrigger::get_Repetition",
         [&] {
             scheduler.register_task({"Wine daily",
                                      qm::build_definition({.mode = qm::TaskMode::expert,
                                                            .exe = "C:\\windows\\notepad.exe",
                                                            .trigger = qm::TriggerType::daily,
                                                            .start = start,
                                                            .days_interval = 2}),
                                      qm::LogonType::none});
         }},
        {"logon trigger: ITriggerCollection::Create",
         [&] {
             scheduler.register_task({"Wine logon",
                                      qm::build_definition({.exe = "C:\\windows\\notepad.exe",
                                                            .trigger = qm::TriggerType::logon,
                                                            .highest_privileges = true,
                                                            .start = start,
                                                            .delay_minutes = 5}),
                                      qm::LogonType::interactive_token});
         }},
        {"existence query: IRegisteredTaskCollection::get_Count", [&] { scheduler.task_exists("Wine once"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(failure_of(row.call), not_implemented);
    }
}

}  // namespace

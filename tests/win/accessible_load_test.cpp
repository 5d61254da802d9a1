// The program loads the accessibility library only when a screen reader asks:
// started on its own it runs without it, and a reader that asks another
// process for a field's object (WM_GETOBJECT) still reads the field's name.
#include <windows.h>

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win/accessible_support.h"

namespace {

// Folder of the running test executable, without the trailing backslash; the program under test is
// started from there.
std::wstring test_program_folder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring path = exe;
    return path.substr(0, path.find_last_of(L'\\'));
}

// Walks a snapshot of the process's modules, so the answer holds for the moment of the call only.
bool has_module(DWORD process_id, const wchar_t* name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process_id);
    if (snapshot == INVALID_HANDLE_VALUE) {
        // Recorded as a failure because the false returned here would otherwise satisfy a check
        // that the module is absent.
        ADD_FAILURE() << "no module list of the program: " << GetLastError();
        return false;
    }
    MODULEENTRY32W module{};
    // Module32FirstW fails unless dwSize is set beforehand.
    module.dwSize = sizeof module;
    bool found = false;
    for (BOOL more = Module32FirstW(snapshot, &module); more && !found; more = Module32NextW(snapshot, &module))
        found = lstrcmpiW(module.szModule, name) == 0;
    CloseHandle(snapshot);
    return found;
}

// Handed to collect_top_level through its LPARAM: process_id says whose windows to keep, found
// receives them.
struct Windows {
    DWORD process_id;
    std::vector<HWND> found;
};

BOOL CALLBACK collect_top_level(HWND hwnd, LPARAM data) {
    auto* windows = reinterpret_cast<Windows*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    // Hidden windows and those with an owner, such as dialogs, are left out, so a program showing
    // just its main window yields one entry.
    if (owner == windows->process_id && IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER))
        windows->found.push_back(hwnd);
    return TRUE;
}

// EnumChildWindows also descends into children of children, so nested controls land in the same
// flat list.
BOOL CALLBACK collect_child(HWND hwnd, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
    return TRUE;
}

// For a control of another process GetWindowTextW gives the stored caption without sending it a
// message; that is enough for window titles and button labels. Text beyond 255 characters is cut.
std::wstring text_of(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

std::string listed(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += "\n  " + name;
    return out;
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(AccessibilityLibrary, LoadedWhenAReaderFirstAsksAndTheNameIsRead) {
    const std::wstring folder = test_program_folder();
    // Quoted so that blanks in the folder do not split the path, and not const because
    // CreateProcessW may write into the command line it is given.
    std::wstring line = L"\"" + folder + L"\\quillmere.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process));
    // The main window is built and shown before the program first waits for input.
    ASSERT_EQ(WaitForInputIdle(process.hProcess, 60000), 0u);
    Windows windows{process.dwProcessId, {}};
    EnumWindows(collect_top_level, reinterpret_cast<LPARAM>(&windows));
    ASSERT_EQ(windows.found.size(), 1u);
    const HWND main = windows.found[0];
    EXPECT_EQ(text_of(main), L"Quillmere 体験版");
    // Has to run before the first accessible_name call below, since asking for a name is what
    // brings the library in.
    EXPECT_FALSE(has_module(process.dwProcessId, L"oleacc.dll")) << "loaded before anyone asked";

    // The easy chooser's daily form: its fields have names of their own.
    std::vector<HWND> children;
    EnumChildWindows(main, collect_child, reinterpret_cast<LPARAM>(&children));
    HWND daily = nullptr;
    for (HWND child : children)
        if (text_of(child) == L"日毎") daily = child;
    ASSERT_NE(daily, nullptr);
    // Sent, not posted: the call returns once the click has been handled, so the next enumeration
    // sees its result.
    SendMessageW(daily, BM_CLICK, 0, 0);
    // collect_child only appends, so without this the handles from before the click would stay in
    // the list.
    children.clear();
    EnumChildWindows(main, collect_child, reinterpret_cast<LPARAM>(&children));
    std::vector<std::string> names;
    for (HWND child : children) names.push_back(accessible_name(child));
    EXPECT_TRUE(holds(names, "タスクの名前")) << listed(names);
    EXPECT_TRUE(holds(names, "ファイル")) << listed(names);
    EXPECT_TRUE(has_module(process.dwProcessId, L"oleacc.dll"));

    // Posted so that the test does not block inside the program's closing; the wait below sets the
    // limit of 30 seconds.
    PostMessageW(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the program did not end after WM_CLOSE";
        // Keeps a program that ignored the request from outliving the test; ADD_FAILURE does not
        // return, so the handles are still closed.
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

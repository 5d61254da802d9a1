#pragma once
// Tests at another DPI: the system DPI is read once per process, so a test
// sets the DPI of the prefix and runs one of its own cases in a child
// process, which skips itself unless it is that child.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace qm::testing {

// The prefix's DPI while it lives; 96 again afterwards.
struct LogPixels {
    explicit LogPixels(DWORD value) { set(value); }
    ~LogPixels() { set(96); }
    static void set(DWORD value) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
};

// The UI font of the prefix while it lives: the names the programs ask for
// (the message font is "MS Shell Dlg", itself "MS UI Gothic" in Japanese)
// stand for `face`; IPAGothic, the prefix's own, again afterwards. Wine reads
// them when a process starts: a test runs its case in a child process.
struct UiFont {
    explicit UiFont(const wchar_t* face) { set(face); }
    ~UiFont() { set(L"IPAGothic"); }
    static void set(const wchar_t* face) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, nullptr, 0,
                                  KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (const wchar_t* name : {L"Tahoma", L"MS Shell Dlg", L"MS Shell Dlg 2", L"MS UI Gothic", L"MS Gothic",
                                    L"Meiryo", L"Yu Gothic UI", L"Segoe UI"})
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(face),
                           static_cast<DWORD>((wcslen(face) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
};

// The value of the child's environment variable `name`, empty in the parent.
inline std::wstring child_setting(const wchar_t* name) {
    wchar_t value[64] = {};
    return GetEnvironmentVariableW(name, value, 64) ? value : L"";
}

// Runs the test case `filter` of this program in a child process with
// `name`=`value` in its environment; its exit code, or -1.
inline long run_child_case(const wchar_t* filter, const wchar_t* name, const std::wstring& value) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=" + filter;
    SetEnvironmentVariableW(name, value.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(name, nullptr);
    if (!started) return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(code);
}

}  // namespace qm::testing

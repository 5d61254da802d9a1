/*
 * Starts programs and opens URLs without waiting, and builds the quoted command line that start()
 * takes for a program in the system folder.
 */
#include "app/process_launcher_win.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "base/error.h"
#include "base/handles_win.h"
#include "base/text_win.h"
#include "base/win_error_win.h"

namespace qm {

std::string system_program_command(std::string_view file_name) {
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    check_win32(n != 0);
    // When the buffer is too small the call returns the size it needs, not 0, so this test must
    // come before n serves as the length of the text in folder.
    if (n >= MAX_PATH) throw Error(system_error_text(ERROR_BUFFER_OVERFLOW));
    std::string command = "\"";
    command += narrow(std::wstring_view(folder, n));
    command += '\\';
    command += file_name;
    command += '"';
    return command;
}

void CreateProcessLauncher::start(const std::string& command_line) {
    std::wstring command = widen(command_line);
    // CreateProcessW may write into its command line, so it gets a writable copy, with the
    // terminator added by hand.
    std::vector<wchar_t> buffer(command.begin(), command.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    check_win32(
        CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    // Started, not waited for: the handles are not needed.
    UniqueHandle thread(process.hThread);
    UniqueHandle started(process.hProcess);
}

void CreateProcessLauncher::open_url(const std::string& url) {
    ShellExecuteW(nullptr, L"open", widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace qm

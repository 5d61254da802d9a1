/*
 * Puts the system's own calls behind the interfaces that the pages and the startup code use.
 * SystemEffects owns one object for each effect, and services() fills a Services with pointers to
 * them. The SystemEffects object must therefore outlive every Services taken from it.
 */
#include "app/system_services_win.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "base/error.h"
#include "base/handles_win.h"
#include "base/text_win.h"
#include "toolkit/top_level_win.h"

namespace qm {

bool ShellElevation::is_admin() {
    // Looked up at run time: where the function is missing, the process
    // counts as not elevated.
    const UniqueModule shell(LoadLibraryW(L"shell32.dll"));
    if (!shell) return false;
    using IsUserAnAdminFn = BOOL(WINAPI*)();
    // The address holds only while the library is loaded, so the call below is made before `shell`
    // goes out of scope.
    auto fn = reinterpret_cast<IsUserAnAdminFn>(reinterpret_cast<void*>(GetProcAddress(shell.get(), "IsUserAnAdmin")));
    return fn && fn();
}

void ShellElevation::shell_execute(const std::string& verb, const std::string& file, const std::string& parameters,
                                   const std::string& directory) {
    std::wstring w_verb = widen(verb), w_file = widen(file), w_parameters = widen(parameters),
                 w_directory = widen(directory);
    // Empty parameters or an empty directory go as null, meaning none given; start_program relies
    // on this for the parameters.
    ShellExecuteW(nullptr, w_verb.c_str(), w_file.c_str(), w_parameters.empty() ? nullptr : w_parameters.c_str(),
                  w_directory.empty() ? nullptr : w_directory.c_str(), SW_SHOWNORMAL);
}

bool WinFileSystem::is_file(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = GetFileAttributesW(widen(path).c_str());
    // A path whose attributes cannot be read counts as no file, just as a folder does.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

LocalDateTime SystemClock::now() {
    FILETIME utc;
    GetSystemTimePreciseAsFileTime(&utc);
    ULARGE_INTEGER ticks;
    ticks.LowPart = utc.dwLowDateTime;
    ticks.HighPart = utc.dwHighDateTime;
    SYSTEMTIME utc_time, local;
    FileTimeToSystemTime(&utc, &utc_time);
    // The null zone stands for the system's current time zone, daylight saving included.
    SystemTimeToTzSpecificLocalTime(nullptr, &utc_time, &local);
    LocalDateTime out;
    out.year = local.wYear;
    out.month = local.wMonth;
    out.day = local.wDay;
    out.hour = local.wHour;
    out.minute = local.wMinute;
    out.second = local.wSecond;
    // SYSTEMTIME stops at milliseconds, so the fraction comes from the 100 ns ticks: a remainder
    // of 1234567 gives 123456 microseconds. The zone shift leaves the fraction of a second
    // unchanged, so the UTC count serves for local time.
    out.microsecond = static_cast<int>((ticks.QuadPart % 10000000ULL) / 10);
    return out;
}

// Boxes and dialogs belong to the program's window the user is working in,
// else to the main window: they stay modal while another program is in front.
SystemEffects::SystemEffects()
    : messages(dialog_owner, "Quillmere 体験版"), dialogs(std::function<HWND()>(dialog_owner)) {}

Services SystemEffects::services() {
    Services s;
    s.messages = &messages;
    s.clock = &clock;
    s.files = &files;
    s.launcher = &launcher;
    s.elevation = &elevation;
    s.scheduler = &scheduler;
    s.associations = &associations;
    s.dialogs = &dialogs;
    return s;
}

}  // namespace qm

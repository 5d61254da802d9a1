#include "app/command_line_win.h"

#include <windows.h>
#include <shellapi.h>

#include "base/win_error_win.h"
#include "scheduling/com_scheduler_win.h"
#include "scheduling/created_tasks.h"

namespace qm {

bool asks_to_remove_tasks(const std::wstring& command_line) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(command_line.c_str(), &argc);
    if (!argv) return false;
    const bool asked = argc == 2 && CompareStringOrdinal(argv[1], -1, L"/RemoveTasks", -1, TRUE) == CSTR_EQUAL;
    LocalFree(argv);
    return asked;
}

int remove_tasks_command() {
    try {
        ComScheduler scheduler;
        delete_own_tasks(scheduler);
        return 0;
    } catch (const HresultError& failure) {
        return static_cast<int>(failure.code());
    } catch (const std::exception&) {
        return 1;
    }
}

}  // namespace qm

/*
 * Maps a command line to at most one task command and runs that against the scheduler, with the
 * failures it catches turned into an exit code.
 */
#include "app/command_line_win.h"

#include <windows.h>
#include <shellapi.h>

#include "base/win_error_win.h"
#include "scheduling/com_scheduler_win.h"
#include "scheduling/created_tasks.h"

namespace qm {

std::optional<TaskCommand> task_command(const std::wstring& command_line) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(command_line.c_str(), &argc);
    if (!argv) return std::nullopt;
    std::optional<TaskCommand> command;
    const auto is = [&](const wchar_t* name) {
        return CompareStringOrdinal(argv[1], -1, name, -1, TRUE) == CSTR_EQUAL;
    };
    // The count is tested first, so is() reads argv[1] only when it exists; `/CountTasks x` has
    // three arguments and gives no command.
    if (argc == 2 && is(L"/RemoveTasks")) command = TaskCommand::remove;
    if (argc == 2 && is(L"/CountTasks")) command = TaskCommand::count;
    LocalFree(argv);
    return command;
}

int run_task_command(TaskCommand command) {
    try {
        // Built inside the try, so that a failure to set up the scheduler ends as an exit code
        // too.
        ComScheduler scheduler;
        if (command == TaskCommand::count) return count_own_tasks(scheduler);
        delete_own_tasks(scheduler);
        return 0;
    } catch (const HresultError& failure) {
        return static_cast<int>(failure.code());
    } catch (const std::exception&) {
        return 1;
    }
}

}  // namespace qm

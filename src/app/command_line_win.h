#pragma once
// The two commands the program takes, for its uninstaller; each ends without
// opening a window. Any other command line starts the program as usual.
//   quillmere.exe /CountTasks   exit code: how many tasks the program made
//                               are registered in the scheduler's root folder
//   quillmere.exe /RemoveTasks  deletes those tasks; exit code 0
// A failure ends either with its code (an HRESULT, so below 0 as a signed
// number), or 1 for a failure without one.
#include <optional>
#include <string>

namespace qm {

enum class TaskCommand { count, remove };

// The command a command line (as GetCommandLineW gives it) asks for: one
// argument, the switch, letter case ignored.
std::optional<TaskCommand> task_command(const std::wstring& command_line);

// Runs the command; its exit code.
int run_task_command(TaskCommand command);

}  // namespace qm

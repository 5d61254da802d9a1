#pragma once
// The one command the program takes: "quillmere.exe /RemoveTasks" deletes the
// tasks the program made from the scheduler's root folder and ends, without
// a window. Any other command line starts the program as usual.
#include <string>

namespace qm {

// True when the command line (as GetCommandLineW gives it) asks for the
// command: one argument, /RemoveTasks, letter case ignored.
bool asks_to_remove_tasks(const std::wstring& command_line);

// Deletes the program's tasks; 0 when all are gone, else the failure's code
// (an HRESULT), or 1 for a failure without one.
int remove_tasks_command();

}  // namespace qm

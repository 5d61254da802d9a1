#pragma once
// The real effects, as the program wires them.
#include <windows.h>

#include <functional>

#include "app/process_launcher_win.h"
#include "base/services.h"
#include "scheduling/com_scheduler_win.h"
#include "toolkit/message_box_win.h"
#include "winhelpers/associations_win.h"
#include "winhelpers/file_dialogs_win.h"

namespace qm {

class ShellElevation : public Elevation {
public:
    bool is_admin() override;
    void shell_execute(const std::string& verb, const std::string& file, const std::string& parameters,
                       const std::string& directory) override;
};

class WinFileSystem : public FileSystem {
public:
    bool is_file(const std::string& path) override;
};

class SystemClock : public Clock {
public:
    LocalDateTime now() override;
};

// Every real effect of the program, and the services that reach them.
// Boxes and dialogs belong to the program's window the user is working in.
struct SystemEffects {
    SystemEffects();
    Services services();

    WinMessageBoxes messages;
    SystemClock clock;
    WinFileSystem files;
    CreateProcessLauncher launcher;
    ShellElevation elevation;
    ComScheduler scheduler;
    ShellAssociations associations;
    SystemFileDialogs dialogs;
};

}  // namespace qm

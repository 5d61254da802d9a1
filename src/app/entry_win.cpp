// The program's entry: the real effects wired to the pages.
#include <windows.h>
#include <commctrl.h>

#include <functional>

#include "app/com_apartment_win.h"
#include "app/startup_win.h"
#include "app/system_services_win.h"
#include "scheduling/com_scheduler_win.h"
#include "winhelpers/associations_win.h"
#include "winhelpers/file_dialogs_win.h"
#include "toolkit/message_box_win.h"
#include "toolkit/top_level_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    qm::ComApartment com;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    // Boxes and dialogs belong to the program's window the user is working
    // in, else to the main window: they stay modal while another program is
    // in front.
    auto owner = [] { return qm::dialog_owner(); };
    qm::WinMessageBoxes messages(owner, "Quillmere 体験版");
    qm::SystemClock clock;
    qm::WinFileSystem files;
    qm::CreateProcessLauncher launcher;
    qm::ShellElevation elevation;
    qm::ComScheduler scheduler;
    qm::ShellAssociations associations;
    qm::SystemFileDialogs dialogs{std::function<HWND()>(owner)};

    qm::Services services;
    services.messages = &messages;
    services.clock = &clock;
    services.files = &files;
    services.launcher = &launcher;
    services.elevation = &elevation;
    services.scheduler = &scheduler;
    services.associations = &associations;
    services.dialogs = &dialogs;
    return qm::start_program(services);
}

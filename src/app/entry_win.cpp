// The program's entry: the real effects wired to the pages.
#include <windows.h>
#include <commctrl.h>

#include "app/com_apartment_win.h"
#include "app/command_line_win.h"
#include "app/startup_win.h"
#include "app/system_services_win.h"

#include <cstdlib>

#if defined(__GLIBCXX__)
// The program has no console: a failure that ends it has nowhere to print
// the exception's name. In place of libstdc++'s verbose handler, which would
// link the whole C++ name demangler (45 KB) for that text, it ends at once.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    qm::ComApartment com;
    // The uninstaller's commands for the program's tasks: no window at all.
    if (const auto command = qm::task_command(GetCommandLineW())) return qm::run_task_command(*command);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    qm::SystemEffects effects;
    qm::Services services = effects.services();
    return qm::start_program(services);
}

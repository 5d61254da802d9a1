// The program's entry: the real effects wired to the pages.
#include <windows.h>
#include <commctrl.h>

#include "app/com_apartment_win.h"
#include "app/startup_win.h"
#include "app/system_services_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    qm::ComApartment com;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    qm::SystemEffects effects;
    qm::Services services = effects.services();
    return qm::start_program(services);
}

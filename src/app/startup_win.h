#pragma once
#include "base/services.h"

namespace qm {

// The program: without administrator rights, asks the shell to start it
// again elevated and ends; with them, runs the main window until it is closed.
int start_program(Services& services);

// Builds the main window, gives it the icon and runs the event loop.
// A failure while building is shown in an error box, then the program ends.
int run_main_window(Services& services);

}  // namespace qm

#include "app/startup_win.h"

#include <exception>

#include "app/application_win.h"
#include "base/error.h"
#include "resources/program_icon_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/image_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm {

int start_program(Services& services) {
    if (!services.elevation->is_admin()) {
        // The elevated instance starts in this directory, where its resources are.
        services.elevation->shell_execute("runas", executable_path(), "", current_directory());
        return 0;
    }
    return run_main_window(services);
}

int run_main_window(Services& services) {
    // The pictures of the pages built at start, decoded while the window and
    // its menus are made.
    Image::decode_ahead({resource_path("easy.png"), resource_path("doctor1.png"), resource_path("settings1.png")});
    std::unique_ptr<Application> app;
    try {
        app = std::make_unique<Application>(services);
        set_program_icon(*app);
    } catch (const std::exception& error) {
        app.reset();
        services.messages->show_error(error.what());
        return 1;
    }
    app->show_window();
    return run_event_loop();
}

}  // namespace qm

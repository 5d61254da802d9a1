#pragma once
// The program's main window for a test: its three permanent pages reading
// their pictures and the defaults file from a scratch folder, fakes for
// every effect unless the test wires its own, shown and in front.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/application_win.h"
#include "core/defaults_support.h"
#include "core/fakes.h"
#include "defaults/defaults_file.h"
#include "pages/settings_page_win.h"
#include "pages/easy_chooser_win.h"
#include "pages/expert_chooser_win.h"
#include "toolkit/event_loop_win.h"
#include "winhelpers/resource_path_win.h"

namespace qm::testing {

class MainWindowWithPages {
public:
    // `wire` may replace fakes in the services before the window is built.
    explicit MainWindowWithPages(const DefaultsRecord& defaults, const std::function<void(Services&)>& wire = {}) {
        for (const char* name : {"easy.png", "doctor1.png", "settings1.png"})
            std::filesystem::copy_file(path_of(resource_path(name)), path_of(folder.file(name)));
        write_config(folder.file(defaults_file_name), defaults);
        fakes.clock.time = fakes::moment(2031, 4, 5, 9, 6, 10);
        services = fakes.services();
        if (wire) wire(services);
        app = std::make_unique<Application>(services);
        auto resolve = [this](const std::string& name) { return folder.file(name); };
        app->create_task_easy_frame = std::make_unique<CreateTaskEasyFrame>(*app, resolve);
        app->create_task_expert_frame = std::make_unique<CreateTaskExpertFrame>(*app, resolve);
        app->settings_frame = std::make_unique<SettingsFrame>(*app, resolve);
        app->show_window();
        SetForegroundWindow(app->hwnd());
        Application::show_frame(*app->create_task_easy_frame);
        pump_messages();
    }
    ~MainWindowWithPages() {
        app.reset();
        pump_messages();
    }
    MainWindowWithPages(const MainWindowWithPages&) = delete;
    MainWindowWithPages& operator=(const MainWindowWithPages&) = delete;

    CreateTaskEasyFrame& easy() { return static_cast<CreateTaskEasyFrame&>(*app->create_task_easy_frame); }
    CreateTaskExpertFrame& expert() { return static_cast<CreateTaskExpertFrame&>(*app->create_task_expert_frame); }

    ScratchFolder folder{"main window"};
    fakes::FakeServices fakes;
    Services services;
    std::unique_ptr<Application> app;
};

}  // namespace qm::testing

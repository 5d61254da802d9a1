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
        write_defaults(folder.file(defaults_file_name), defaults);
        fakes.clock.time = fakes::moment(2031, 4, 5, 9, 6, 10);
        services = fakes.services();
        if (wire) wire(services);
        app = std::make_unique<Application>(services);
        auto resolve = [this](const std::string& name) { return folder.file(name); };
        app->easy_chooser = std::make_unique<EasyChooser>(*app, resolve);
        app->expert_chooser = std::make_unique<ExpertChooser>(*app, resolve);
        app->settings_page = std::make_unique<SettingsPage>(*app, resolve);
        app->show_window();
        SetForegroundWindow(app->window());
        app->easy_chooser->host().show_page(*app->easy_chooser);
        pump_messages();
    }
    ~MainWindowWithPages() {
        app.reset();
        pump_messages();
    }
    MainWindowWithPages(const MainWindowWithPages&) = delete;
    MainWindowWithPages& operator=(const MainWindowWithPages&) = delete;

    EasyChooser& easy() { return static_cast<EasyChooser&>(*app->easy_chooser); }
    ExpertChooser& expert() { return static_cast<ExpertChooser&>(*app->expert_chooser); }

    ScratchFolder folder{"main window"};
    fakes::FakeServices fakes;
    Services services;
    std::unique_ptr<Application> app;
};

}  // namespace qm::testing

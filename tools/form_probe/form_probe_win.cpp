// Measures the time from a click on one of a chooser's trigger buttons, in
// easy and in expert mode, until the new form is painted: the click builds
// the form, then the messages waiting are handled and every pending paint of
// the main window is done. Each form is cancelled before the next click.
// Prints, per chooser and trigger, the fastest, the median and the slowest of
// the runs, and the median time until the click's handler returned (the form
// built), in milliseconds; then the same for a plain Win32 replica of the form
// (tools/form_probe/plain_replica_win.h), made as often, and the ratio of the
// medians.
//
//     quillmere_form_probe.exe [runs]     (default 30)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "app/com_apartment_win.h"
#include "app/system_services_win.h"
#include "form_probe/printed_boxes.h"
#include "form_probe/plain_replica_win.h"
#include "pages/easy_chooser_win.h"
#include "pages/expert_chooser_win.h"
#include "pages/easy_forms_win.h"
#include "pages/form_rows_win.h"
#include "toolkit/event_loop_win.h"

namespace {

// The chooser's button of this text.
qm::Button* button_of(qm::Page& chooser, const std::string& text) {
    for (const auto& child : chooser.children())
        if (auto* button = dynamic_cast<qm::Button*>(child.get()); button && button->text() == text) return button;
    return nullptr;
}

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 30;
    qm::ComApartment com;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    qm::bench::register_plain_frame();

    qm::SystemEffects effects;
    qm::Services services = effects.services();
    qm::bench::PrintedBoxes boxes;
    services.messages = &boxes;

    qm::Application app(services);
    app.show_window();
    qm::pump_messages();

    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const struct {
        const char* mode;
        qm::PermanentPage chooser;
    } modes[] = {{"easy", qm::PermanentPage::easy_chooser}, {"expert", qm::PermanentPage::expert_chooser}};
    const char* triggers[] = {"日毎", "1回限り", "ユーザーのログオン時"};
    const char* names[] = {"daily", "one-time", "logon"};
    for (const auto& mode : modes) {
        qm::Page& chooser = app.permanent_page(mode.chooser);
        chooser.host().show_page(chooser);
        qm::pump_messages();
        for (int trigger = 0; trigger < 3; ++trigger) {
            std::vector<double> times, builds;
            qm::bench::PlainWindow replica;
            for (int run = 0; run < runs; ++run) {
                qm::Button* button = button_of(chooser, triggers[trigger]);
                if (!button) {
                    std::printf("%s: no trigger button %s\n", mode.mode, names[trigger]);
                    return 1;
                }
                LARGE_INTEGER start, built, painted;
                QueryPerformanceCounter(&start);
                button->click();
                QueryPerformanceCounter(&built);
                qm::pump_messages();
                RedrawWindow(app.window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                GdiFlush();
                QueryPerformanceCounter(&painted);
                times.push_back(milliseconds(start, painted, frequency));
                builds.push_back(milliseconds(start, built, frequency));
                auto* form = dynamic_cast<qm::TriggerForm*>(app.front_page());
                if (!form) {
                    std::printf("%s %s: no form was made\n", mode.mode, names[trigger]);
                    return 1;
                }
                if (run == 0) replica = qm::bench::record(form->window());
                form->close();
                qm::pump_messages();
            }
            // The replica, as a plain program shows such a page: the chooser
            // goes, the form comes with the focus on its first control.
            std::vector<double> plain;
            for (int run = 0; run < runs; ++run) {
                LARGE_INTEGER start, painted;
                QueryPerformanceCounter(&start);
                ShowWindow(chooser.window(), SW_HIDE);
                HWND made = qm::bench::make(replica, app.window());
                if (HWND first = GetNextDlgTabItem(made, nullptr, FALSE)) SetFocus(first);
                qm::pump_messages();
                RedrawWindow(app.window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                GdiFlush();
                QueryPerformanceCounter(&painted);
                plain.push_back(milliseconds(start, painted, frequency));
                DestroyWindow(made);
                ShowWindow(chooser.window(), SW_SHOWNA);
                qm::pump_messages();
            }
            std::sort(times.begin(), times.end());
            std::sort(builds.begin(), builds.end());
            std::sort(plain.begin(), plain.end());
            std::printf(
                "%-6s %-8s runs %d  click to painted: fastest %.1f ms  median %.1f ms  slowest %.1f ms"
                "  (the click's own handling, median %.1f ms)  plain replica: median %.1f ms  ratio %.2f\n",
                mode.mode, names[trigger], runs, times.front(), times[times.size() / 2], times.back(),
                builds[builds.size() / 2], plain[plain.size() / 2], times[times.size() / 2] / plain[plain.size() / 2]);
        }
    }
    // The part of it that constructing a form takes (its title picture is
    // loaded then), without building its widgets.
    std::vector<double> constructions;
    for (int run = 0; run < runs; ++run) {
        LARGE_INTEGER start, made;
        QueryPerformanceCounter(&start);
        auto& form = app.create_page<qm::DailyEasyForm>(qm::EasyKind::open_file);
        QueryPerformanceCounter(&made);
        constructions.push_back(milliseconds(start, made, frequency));
        app.destroy_page(form);
        qm::pump_messages();
    }
    std::sort(constructions.begin(), constructions.end());
    std::printf("constructing a form alone: median %.1f ms\n", constructions[constructions.size() / 2]);
    return 0;
}

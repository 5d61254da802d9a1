// How long a trigger form takes from the click on its chooser button until
// it is painted: the expert chooser in a shown main window, each form opened
// and cancelled again a number of times, with the real clock, file system
// and resources. Prints the fastest, median and slowest time of each form.
//
//   scripts/wine-run.sh quillmere_form_bench.exe [rounds]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "app/com_apartment_win.h"
#include "app/system_services_win.h"
#include "base/services.h"
#include "pages/expert_frame_win.h"
#include "scheduling/com_scheduler_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/event_loop_win.h"
#include "winhelpers/associations_win.h"
#include "winhelpers/file_dialogs_win.h"

namespace {

// No box is expected; one that comes is counted and answered no.
class CountingBoxes : public qm::MessageBoxes {
public:
    void show(qm::MessageKind, const std::string&, const std::string& text) override {
        ++shown;
        std::fprintf(stderr, "box: %s\n", text.c_str());
    }
    bool ask(const std::string&, const std::string& text) override {
        ++shown;
        std::fprintf(stderr, "question: %s\n", text.c_str());
        return false;
    }
    int shown = 0;
};

// Looks through the page's direct children for a button with exactly this text. The page keeps
// ownership of the result; null when none matches.
qm::Button* button_of(qm::Page& page, const std::string& text) {
    for (const auto& child : page.children())
        if (auto* button = dynamic_cast<qm::Button*>(child.get()); button && button->text() == text) return button;
    return nullptr;
}

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Counter ticks divided by ticks per second, times 1000: 50,000 ticks at 10,000,000 per second
    // are 5 ms.
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // _wtoi gives 0 for text that is no number, and max lifts that and negative counts to 1, so
    // the times below are never empty.
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 20;
    // Declared before the scheduler, the dialogs and the application, so COM is left after they
    // are destroyed.
    qm::ComApartment apartment;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CountingBoxes boxes;
    qm::SystemClock clock;
    qm::WinFileSystem files;
    qm::ComScheduler scheduler;
    qm::ShellAssociations associations;
    qm::SystemFileDialogs dialogs{static_cast<HWND>(nullptr)};
    qm::Services services;
    // Services holds plain pointers to these locals; they are declared before the application and
    // so outlive it.
    services.messages = &boxes;
    services.clock = &clock;
    services.files = &files;
    services.scheduler = &scheduler;
    services.associations = &associations;
    services.dialogs = &dialogs;

    qm::Application app(services);
    app.show_window();
    qm::Page& chooser = app.permanent_page(qm::PermanentPage::expert_chooser);
    qm::Application::show_frame(chooser);
    UpdateWindow(app.hwnd());
    // Drains the messages of the first showing, so that the start-up work is not charged to the
    // first round.
    qm::pump_messages();

    for (const char* trigger : {"日毎", "1回限り", "ユーザーのログオン時"}) {
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            // Looked up before the clock starts, so the search is not part of the time.
            qm::Button* button = button_of(chooser, trigger);
            if (!button) {
                std::fprintf(stderr, "no trigger button %s\n", trigger);
                return 1;
            }
            LARGE_INTEGER start, painted;
            QueryPerformanceCounter(&start);
            button->click();
            // Paints the pending areas of the window and its children before returning. Without it
            // the painting would wait for the message loop and fall outside the measured time.
            RedrawWindow(app.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            QueryPerformanceCounter(&painted);
            times.push_back(milliseconds(start, painted));
            // The cast gives null both for no front page and for a page of another kind.
            auto* form = dynamic_cast<qm::ExpertFrame*>(app.front_page());
            if (!form) {
                std::fprintf(stderr, "no form came for %s\n", trigger);
                return 1;
            }
            // Cancelling and pumping come after the second reading, so closing the form is not
            // timed and its messages do not spill into the next round.
            form->cancel();
            qm::pump_messages();
        }
        // Sorting puts the fastest first and the slowest last. With an even count the median is
        // the upper of the middle two: index 10 of 20.
        std::sort(times.begin(), times.end());
        std::printf("%s: fastest %.1f ms, median %.1f ms, slowest %.1f ms (%d rounds)\n", trigger, times.front(),
                    times[times.size() / 2], times.back(), rounds);
    }
    // A box shown during the run makes the program fail, even though the times were printed.
    return boxes.shown == 0 ? 0 : 1;
}

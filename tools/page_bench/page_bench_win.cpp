// Page-build benchmark: each page the program builds on a click, built and
// painted by the toolkit, against a plain Win32 replica of it in the same
// window (tools/form_probe/plain_replica_win.h: the same windows, texts,
// rectangles, styles, fonts and combo box items, each control made once at
// its place). The settings page and the six trigger forms; builds alternate,
// each kind is built 40 times after one unmeasured round, and the medians are
// compared. Not a test: run it by hand (scripts/page_bench.sh) and read the
// ratios it prints.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "app/com_apartment_win.h"
#include "app/system_services_win.h"
#include "form_probe/printed_boxes.h"
#include "form_probe/plain_replica_win.h"
#include "pages/form_rows_win.h"
#include "toolkit/button_win.h"

namespace {

double now_ms() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void paint_now(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
}

void drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

qm::Button* button_of(const qm::Container& page, const std::string& text) {
    for (const auto& child : page.children())
        if (auto* button = dynamic_cast<qm::Button*>(child.get()); button && button->text() == text) return button;
    return nullptr;
}

struct Kind {
    const char* name;
    qm::PermanentPage page;  // the settings page, or the chooser of the form
    const char* trigger;     // the chooser's trigger button; null for the settings page
};

}  // namespace

int main() {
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
    drain();

    const Kind kinds[] = {
        {"settings page", qm::PermanentPage::settings, nullptr},
        {"easy daily", qm::PermanentPage::easy_chooser, "日毎"},
        {"easy one-time", qm::PermanentPage::easy_chooser, "1回限り"},
        {"easy logon", qm::PermanentPage::easy_chooser, "ユーザーのログオン時"},
        {"expert daily", qm::PermanentPage::expert_chooser, "日毎"},
        {"expert one-time", qm::PermanentPage::expert_chooser, "1回限り"},
        {"expert logon", qm::PermanentPage::expert_chooser, "ユーザーのログオン時"},
    };
    constexpr int kRounds = 40;
    int failures = 0;
    std::printf(
        "| page | toolkit: built, painted | plain replica: built, painted | ratio built | ratio painted |\n"
        "|---|---:|---:|---:|---:|\n");
    for (const Kind& kind : kinds) {
        qm::Page& host_page = app.permanent_page(kind.page);
        host_page.host().show_page(host_page);
        drain();
        std::vector<double> toolkit, plain, toolkit_build, plain_build;
        qm::bench::PlainWindow replica;
        HWND built = nullptr;
        // One unmeasured round of each first: fonts, classes and pictures are
        // made once per program.
        for (int round = -1; round < kRounds; ++round) {
            // The toolkit's build, as the click or the menu makes it.
            drain();
            double start = now_ms();
            if (kind.trigger) {
                qm::Button* button = button_of(host_page, kind.trigger);
                if (!button) {
                    std::printf("%s: no trigger button\n", kind.name);
                    return 1;
                }
                button->click();
            } else {
                host_page.host().show_page(host_page);
            }
            const double toolkit_build_ms = now_ms() - start;
            paint_now(app.window());
            const double toolkit_ms = now_ms() - start;
            qm::Page* page = app.front_page();
            if (!page || (kind.trigger && page == &host_page)) {
                std::printf("%s: no page was built\n", kind.name);
                ++failures;
                break;
            }
            if (round < 0) replica = qm::bench::record(page->window());
            if (auto* form = dynamic_cast<qm::TriggerForm*>(page)) form->close();
            drain();

            // The replica, in the same window, doing what showing a page does:
            // the page seen before goes (the chooser is hidden; the settings
            // page replaces its widgets), the new one comes with the keyboard
            // focus on its first control.
            // The toolkit's settings page steps aside: its rebuilds are timed
            // against the replica's, which replaces its own windows.
            if (!kind.trigger) host_page.show(false);
            drain();
            start = now_ms();
            if (kind.trigger) ShowWindow(host_page.window(), SW_HIDE);
            if (!kind.trigger && built) DestroyWindow(built);
            HWND made = qm::bench::make(replica, app.window());
            if (HWND first = GetNextDlgTabItem(made, nullptr, FALSE)) SetFocus(first);
            const double plain_build_ms = now_ms() - start;
            paint_now(app.window());
            const double plain_ms = now_ms() - start;
            if (kind.trigger) {
                DestroyWindow(made);
                built = nullptr;
                ShowWindow(host_page.window(), SW_SHOWNA);
            } else {
                ShowWindow(made, SW_HIDE);
                built = made;
            }
            drain();
            if (round < 0) continue;
            toolkit.push_back(toolkit_ms);
            plain.push_back(plain_ms);
            toolkit_build.push_back(toolkit_build_ms);
            plain_build.push_back(plain_build_ms);
        }
        if (built) DestroyWindow(built);
        if (toolkit.empty()) continue;
        const double t = median(toolkit), p = median(plain);
        const double tb = median(toolkit_build), pb = median(plain_build);
        std::printf("| %s | %.2f ms, %.2f ms | %.2f ms, %.2f ms | %.2f | %.2f |\n", kind.name, tb, t, pb, p, tb / pb,
                    t / p);
        std::fflush(stdout);
    }
    std::printf(
        "\nmedians of %d alternating builds of each kind, from the click (or the menu's show) until the page is\n"
        "built, and until it is painted; target: every page painted within 1.15 times its replica\n",
        kRounds);
    return failures ? 1 : 0;
}

#pragma once
// The main window: the menu bar, the page stack and the permanent pages.
#include <memory>
#include <vector>

#include "base/services.h"
#include "toolkit/menu_win.h"
#include "toolkit/top_level_win.h"
#include "widgets/page_win.h"

namespace qm {

class Application : public TopLevel, public PageHost {
    // Declared before the pages, so that they are still there while the pages
    // go, also when building the window fails half-way: a page leaves the
    // stack as it is destroyed.
    Services& services_;
    std::vector<Page*> stack_;  // placed pages, the one seen last
    std::vector<std::unique_ptr<Page>> forms_;
    std::vector<std::unique_ptr<Page>> dying_;

public:
    explicit Application(Services& services);
    ~Application() override;

    void create_pages();

    static void start_task_scheduler(Services& services);
    static void start_computer_defaults(Services& services);
    void menu_file_exit();
    static void menu_help_open_web(Services& services);
    static void menu_help_version(Services& services);

    // PageHost: what the pages ask of the main window.
    Services& services() const override { return services_; }
    Container& page_parent() override { return *this; }
    void show_page(Page& page) override;
    Page& permanent_page(PermanentPage which) override;
    void destroy_page(Page& page) override;

    // Fonts and geometry after a DPI change, the pages' widgets too (the
    // pages are the window's children but not its widgets).
    void apply_dpi() override;

    Page* front_page() const { return stack_.empty() ? nullptr : stack_.back(); }
    const std::vector<Page*>& page_stack() const { return stack_; }

    // The permanent pages; the table of them in the source makes them,
    // shows them from the menus, finds them and gives them a new DPI.
    std::unique_ptr<Page> easy_chooser;
    std::unique_ptr<Page> expert_chooser;
    std::unique_ptr<Page> settings_page;
    // The list of the tasks the program made.
    std::unique_ptr<Page> created_tasks_page;
    std::unique_ptr<Menu> menu_bar;

    // Shows the window and gives the keys to the page in front.
    void show_window();

private:
    Application(Services& services, std::unique_ptr<Menu> bar);
    // Fills the menu bar. Made before the window, so that the window comes
    // with it at its final size: the actions only keep `app`.
    static Menu& create_menu_bar(Menu& bar, Application& app, Services& services);
    void adopt_page(std::unique_ptr<Page> page) override;
    void forget(Page& page) override;
    void handler_returned(Page& page) override;
    void raise(Page& page);
    // Raises, places and builds the page; show_page also gives it the keys.
    void build_page(Page& page);
    void show_front();
    void focus_front();
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace qm

#pragma once
// The main window: the menu bar, the page stack and the three permanent pages.
#include <memory>
#include <vector>

#include "app/page_win.h"
#include "app/services.h"
#include "toolkit/menu_win.h"
#include "toolkit/widget_win.h"

namespace qm {

class Application : public TopLevel {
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

    void initialize_frames();
    // Builds the menu bar into `menu_bar`.
    void create_widgets();

    // Raises the page, places it in the content cell and builds it.
    static void show_frame(Page& page);
    static void start_task_scheduler(Services& services);
    static void start_computer_defaults(Services& services);
    void menu_file_exit();
    static void menu_help_open_web(Services& services);
    static void menu_help_version(Services& services);

    // A trigger form created by a chooser; the application keeps it alive
    // until its cancel.
    template <class P, class... Args>
    P& create_page(Args&&... args) {
        auto page = std::make_unique<P>(*this, std::forward<Args>(args)...);
        P& ref = *page;
        forms_.push_back(std::move(page));
        return ref;
    }
    // Destroys a page made by create_page; the page shown before it is seen again.
    void destroy_page(Page& page);

    // Fonts and geometry after a DPI change, the pages' widgets too (the
    // pages are the window's children but not its widgets).
    void apply_dpi() override;

    Services& services() const { return services_; }
    Page* front_page() const { return stack_.empty() ? nullptr : stack_.back(); }
    const std::vector<Page*>& page_stack() const { return stack_; }

    std::unique_ptr<Page> create_task_easy_frame;
    std::unique_ptr<Page> create_task_expert_frame;
    std::unique_ptr<Page> settings_frame;
    std::unique_ptr<Menu> menu_bar;

private:
    friend class Page;
    void raise(Page& page);
    void forget(Page& page);
    void show_front();
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override;
};

// The window icon, decoded from the image the program holds.
class Image;
std::shared_ptr<Image> program_icon();
// Gives a window the program's icon, big and small, from the icon resource
// that the build makes of the same image.
void set_program_icon(TopLevel& window);

}  // namespace qm

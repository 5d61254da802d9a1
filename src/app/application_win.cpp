#include "app/application_win.h"

#include <algorithm>
#include <iterator>

#include "app/process_launcher_win.h"
#include "base/error.h"
#include "pages/settings_page_win.h"
#include "pages/easy_chooser_win.h"
#include "pages/expert_chooser_win.h"
#include "pages/created_tasks_page_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/image_win.h"

namespace qm {

namespace {
constexpr char kTitle[] = "Quillmere 体験版";
constexpr UINT kDeletePages = WM_APP + 1;

// Command lines and addresses, apart from the texts of the screens.
namespace NonLocalizable {
constexpr char kTaskSchedulerCommand[] = "C:\\Windows\\System32\\mmc.exe C:\\WINDOWS\\system32\\taskschd.msc";
constexpr char kComputerDefaultsProgram[] = "computerdefaults.exe";  // in the system folder
constexpr char kHelpPath[] = "/quillmere/";
}  // namespace NonLocalizable

template <class P>
std::unique_ptr<Page> make_page(Application& app) {
    return std::make_unique<P>(app);
}

// A page the main window keeps for its whole life: the member that holds
// it, how it is made and the menu item that shows it.
struct PermanentPageEntry {
    PermanentPage which;
    std::unique_ptr<Page> Application::*member;
    std::unique_ptr<Page> (*make)(Application&);
    const char* menu_item;
};

// In the order of PermanentPage: the order in which the pages are made and
// reach a new DPI; they go in the reverse order.
constexpr PermanentPageEntry kPermanentPages[] = {
    {PermanentPage::easy_chooser, &Application::easy_chooser, make_page<EasyChooser>,
     "タスクの作成（かんたんモード）(S)"},
    {PermanentPage::expert_chooser, &Application::expert_chooser, make_page<ExpertChooser>,
     "タスクの作成（エキスパートモード）(P)"},
    {PermanentPage::settings, &Application::settings_page, make_page<SettingsPage>, "環境設定(E)"},
    {PermanentPage::created_tasks, &Application::created_tasks_page, make_page<CreatedTasksPage>,
     "作成したタスクの一覧(L)"},
};

constexpr bool in_enum_order() {
    for (size_t i = 0; i < std::size(kPermanentPages); ++i)
        if (static_cast<size_t>(kPermanentPages[i].which) != i) return false;
    return std::size(kPermanentPages) == static_cast<size_t>(PermanentPage::created_tasks) + 1;
}
static_assert(in_enum_order(), "one entry for each permanent page, in the order of PermanentPage");

const PermanentPageEntry& entry_for(PermanentPage which) { return kPermanentPages[static_cast<size_t>(which)]; }
}  // namespace

// ---------------------------------------------------------------- Application

Application::Application(Services& services) : Application(services, std::make_unique<Menu>(Menu::Kind::bar)) {}

Application::Application(Services& services, std::unique_ptr<Menu> bar)
    : TopLevel(TopLevel::Args{.title = kTitle,
                              .width = 800,
                              .height = 600,
                              .quit_on_destroy = true,
                              .menu = create_menu_bar(*bar, *this, services).handle()}),
      services_(services),
      menu_bar(std::move(bar)) {
    on_close = [this] { menu_file_exit(); };
    // A failure that no handler caught still reaches the user.
    set_failure_reporter([&services](const std::string& text) { services.messages->show_error(text); });
    row_configure(0, 1);
    column_configure(0, 1);
    create_pages();
}

Application::~Application() {
    set_failure_reporter({});
    // The menu bar is destroyed by its Menu object, not with the window.
    if (window()) SetMenu(window(), nullptr);
    // Pages go before the window they live in.
    dying_.clear();
    forms_.clear();
    for (auto entry = std::rbegin(kPermanentPages); entry != std::rend(kPermanentPages); ++entry)
        (this->*entry->member).reset();
}

void Application::create_pages() {
    for (const PermanentPageEntry& entry : kPermanentPages) this->*entry.member = entry.make(*this);
    // The keys come to the page when the window is shown.
    build_page(*easy_chooser);
}

Menu& Application::create_menu_bar(Menu& bar, Application& app, Services& s) {
    Application* self = &app;
    const auto add_page_item = [self](Menu& menu, PermanentPage which) {
        const PermanentPageEntry& entry = entry_for(which);
        menu.add_command(entry.menu_item, [self, which] { self->show_page(self->permanent_page(which)); });
    };
    Menu& file = bar.add_cascade("ファイル(F)");
    add_page_item(file, PermanentPage::settings);
    file.add_separator();
    file.add_command("終了(X)", [self] { self->menu_file_exit(); });

    Menu& task = bar.add_cascade("タスク(T)");
    add_page_item(task, PermanentPage::easy_chooser);
    add_page_item(task, PermanentPage::expert_chooser);

    Menu& tools = bar.add_cascade("ツール(L)");
    tools.add_command("タスクスケジューラを起動(T)", [&s] { start_task_scheduler(s); });
    tools.add_command("既定のアプリの選択を起動(D)", [&s] { start_computer_defaults(s); });

    Menu& help = bar.add_cascade("ヘルプ(H)");
    help.add_command("Webヘルプを開く(W)", [&s] { menu_help_open_web(s); });
    help.add_separator();
    help.add_command("バージョン情報(V)", [&s] { menu_help_version(s); });

    // Added last, so that the other items keep their command ids.
    task.add_separator();
    add_page_item(task, PermanentPage::created_tasks);
    return bar;
}

void Application::show_page(Page& page) {
    build_page(page);
    focus_front();
}

void Application::build_page(Page& page) {
    // The page and the grids it builds are laid out once, when it is built.
    LayoutBatch batch;
    raise(page);
    page.build_widgets();
}

void Application::show_window() {
    ShowWindow(window(), SW_SHOWNORMAL);
    focus_front();
    UpdateWindow(window());
}

void Application::focus_front() {
    // The keys go to the page in front, never to a control of a covered
    // page: its first control that Tab reaches, else the page itself. A
    // focus in another window of the program (the date picker) stays there.
    if (stack_.empty()) return;
    const HWND page = stack_.back()->window();
    const HWND focus = GetFocus();
    if (focus && focus != window() && !IsChild(window(), focus)) return;
    if (focus && (focus == page || IsChild(page, focus))) return;
    const HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    // As a dialog gives its first field the focus: with its text selected,
    // so that typing replaces the default.
    if (first && (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) SendMessageW(first, EM_SETSEL, 0, -1);
    SetFocus(first ? first : page);
}

Page& Application::permanent_page(PermanentPage which) {
    return *(this->*entry_for(which).member);
}

void Application::adopt_page(std::unique_ptr<Page> page) { forms_.push_back(std::move(page)); }

void Application::raise(Page& page) {
    auto it = std::find(stack_.begin(), stack_.end(), &page);
    if (it == stack_.end()) {
        grid(page, GridCell{.row = 0, .column = 0, .sticky = sticky::nsew});
    } else {
        stack_.erase(it);
    }
    stack_.push_back(&page);
    show_front();
}

void Application::show_front() {
    // Only the page in front is seen; the ones below stay alive, covered.
    for (Page* page : stack_) {
        if (page != stack_.back()) page->show(false);
    }
    if (!stack_.empty()) {
        Page* front = stack_.back();
        SetWindowPos(front->window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        front->show(true);
    }
}

void Application::forget(Page& page) {
    // The page leaves the content cell with the stack: the cell's layout
    // must not reach it once it has gone.
    grid_forget(page);
    auto it = std::find(stack_.begin(), stack_.end(), &page);
    if (it == stack_.end()) return;
    bool was_front = &page == stack_.back();
    stack_.erase(it);
    if (was_front) {
        show_front();
        focus_front();
    }
}

void Application::destroy_page(Page& page) {
    auto it = std::find_if(forms_.begin(), forms_.end(), [&](const auto& p) { return p.get() == &page; });
    if (it == forms_.end()) return;
    // Out of the stack at once; the object goes once the handler that asked
    // for it has returned.
    forget(page);
    page.show(false);
    dying_.push_back(std::move(*it));
    forms_.erase(it);
    PostMessageW(window(), kDeletePages, 0, 0);
}

void Application::handler_returned(Page& page) {
    const bool dying =
        std::any_of(dying_.begin(), dying_.end(), [&](const std::unique_ptr<Page>& p) { return p.get() == &page; });
    if (dying) PostMessageW(window(), kDeletePages, 0, 0);
}

void Application::apply_dpi() {
    for (const PermanentPageEntry& entry : kPermanentPages)
        if (const std::unique_ptr<Page>& page = this->*entry.member) page->apply_dpi();
    for (auto& form : forms_) form->apply_dpi();
    TopLevel::apply_dpi();
}

LRESULT Application::handle(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kDeletePages) {
        // A page whose handler still runs goes when that has returned.
        std::erase_if(dying_, [](const std::unique_ptr<Page>& page) { return !page->handler_running(); });
        return 0;
    }
    return TopLevel::handle(msg, wp, lp);
}

void Application::start_task_scheduler(Services& services) {
    try {
        services.launcher->start(NonLocalizable::kTaskSchedulerCommand);
    } catch (const Error& error) {
        services.messages->show_error(error.what());
    }
}

void Application::start_computer_defaults(Services& services) {
    try {
        services.launcher->start(system_program_command(NonLocalizable::kComputerDefaultsProgram));
    } catch (const Error& error) {
        services.messages->show_error(error.what());
    }
}

void Application::menu_file_exit() { destroy(); }

void Application::menu_help_open_web(Services& services) {
    services.launcher->open_url(std::string("https://") + QM_HELP_HOST + NonLocalizable::kHelpPath);
}

void Application::menu_help_version(Services& services) {
    services.messages->show(MessageKind::information, kTitle, std::string(kTitle) + " Version 1.3\n");
}

}  // namespace qm

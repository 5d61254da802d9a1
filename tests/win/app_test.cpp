// The application shell on real windows: the main window, its menus, the
// page stack, the launchers, the version box, start-up and resource paths.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "app/process_launcher_win.h"
#include "app/startup_win.h"
#include "base/error.h"
#include "base/text_win.h"
#include "core/fakes.h"
#include "resources/program_icon_win.h"
#include "resources/resource_ids.h"
#include "toolkit/controls_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/image_win.h"
#include "toolkit/menu_win.h"
#include "widgets/entry_plus_win.h"
#include "win/dpi_support.h"
#include "winhelpers/resource_path_win.h"

namespace qm {
namespace {

using fakes::Box;
using fakes::BoxKind;
using fakes::FakeElevation;
using fakes::FakeLauncher;
using fakes::FakeMessageBoxes;

// A page that counts its builds and tells when it goes.
class ProbePage : public Page {
public:
    ProbePage(PageHost& host, int* destroyed = nullptr) : Page(host), destroyed_(destroyed) {}
    ~ProbePage() override {
        if (destroyed_) ++*destroyed_;
    }
    void create_widgets() override { ++builds; }
    int builds = 0;

private:
    int* destroyed_;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.messages = &boxes;
        services.launcher = &launcher;
        services.elevation = &elevation;
    }
    FakeMessageBoxes boxes;
    FakeLauncher launcher;
    FakeElevation elevation;
    Services services;
};

std::wstring window_text(HWND hwnd) {
    wchar_t buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
}

TEST_F(ShellTest, MainWindowHasItsTitleAndAContentAreaOf800By600) {
    Application app(services);
    app.show_window();
    pump_messages();
    EXPECT_EQ(window_text(app.window()), L"Quillmere 体験版");
    ASSERT_EQ(dpi_of(app.window()), 96);
    SIZE client = app.client_size();
    EXPECT_EQ(client.cx, 800);
    EXPECT_EQ(client.cy, 600);
    // The content cell takes the whole area, and follows the window's size.
    ASSERT_NE(app.front_page(), nullptr);
    EXPECT_EQ(app.front_page(), app.easy_chooser.get());
    RECT page;
    GetClientRect(app.front_page()->window(), &page);
    EXPECT_EQ(page.right, 800);
    EXPECT_EQ(page.bottom, 600);
    RECT window;
    GetWindowRect(app.window(), &window);
    SetWindowPos(app.window(), nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 50,
                 SWP_NOMOVE | SWP_NOZORDER);
    pump_messages();
    GetClientRect(app.front_page()->window(), &page);
    EXPECT_EQ(page.right, 900);
    EXPECT_EQ(page.bottom, 650);
}

// Run in a child process whose prefix says 144 DPI (see the next test).
TEST_F(ShellTest, ChildAt144Dpi) {
    if (!GetEnvironmentVariableW(L"QM_DPI_CHILD", nullptr, 0)) GTEST_SKIP() << "run by ContentAreaScalesWithDpi";
    Application app(services);
    app.show_window();
    pump_messages();
    EXPECT_EQ(dpi_of(app.window()), 144);
    SIZE client = app.client_size();
    EXPECT_EQ(client.cx, 1200);
    EXPECT_EQ(client.cy, 900);
}

TEST_F(ShellTest, ContentAreaScalesWithDpi) {
    if (GetEnvironmentVariableW(L"QM_DPI_CHILD", nullptr, 0)) GTEST_SKIP();
    testing::LogPixels at(144);
    EXPECT_EQ(testing::run_child_case(L"ShellTest.ChildAt144Dpi", L"QM_DPI_CHILD", L"1"), 0)
        << "the 144 DPI child failed";
}

// After a DPI change the widgets on the pages get their fonts and places
// for the window's DPI again, like the window's own.
TEST_F(ShellTest, DpiChangeReachesTheWidgetsOnThePages) {
    Application app(services);
    auto& form = app.create_page<ProbePage>();
    form.host().show_page(form);
    auto& label = form.add<Entry>(Entry::Args{.text = "タスク名", .font = kTitleFont});
    label.place(20, 30);
    auto& on_settings = static_cast<Page&>(*app.settings_page).add<Entry>(Entry::Args{.text = "既定"});
    on_settings.place(5, 5);
    // As a window on another monitor would have them: other fonts and places.
    HFONT other = font_for(FontSpec{30, false}, 96);
    for (Widget* widget : {static_cast<Widget*>(&label), static_cast<Widget*>(&on_settings)}) {
        SendMessageW(widget->ensure_window(), WM_SETFONT, reinterpret_cast<WPARAM>(other), FALSE);
        SetWindowPos(widget->ensure_window(), nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    app.apply_dpi();
    const int dpi = dpi_of(app.window());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label.ensure_window(), WM_GETFONT, 0, 0)),
              font_for(kTitleFont, dpi));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(on_settings.ensure_window(), WM_GETFONT, 0, 0)),
              font_for(FontSpec{}, dpi));
    RECT r;
    GetWindowRect(label.ensure_window(), &r);
    MapWindowPoints(nullptr, form.window(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, scale(20, dpi));
    EXPECT_EQ(r.top, scale(30, dpi));
}

void choose(Application& app, int cascade, int item);

// An entry with its menu, a button and a pop-up menu of the page's own: each
// build takes more ids than the settings page's six entries do.
class RebuiltPage : public Page {
public:
    static constexpr int kCommands = 22;
    using Page::Page;
    void create_widgets() override {
        clear();
        entry = &add<EntryPlus>(Entry::Args{.text = "入力"});
        entry->place(10, 10, 300, 20);
        button = &add<Button>(Button::Args{.text = "設定する", .on_click = [this] { ++clicks; }});
        button->place(10, 40);
        menu = std::make_unique<Menu>(Menu::Kind::popup);
        for (int i = 0; i < kCommands; ++i) menu->add_command("項目(I)", [this, i] { chosen.push_back(i); });
    }
    EntryPlus* entry = nullptr;
    Button* button = nullptr;
    std::unique_ptr<Menu> menu;
    int clicks = 0;
    std::vector<int> chosen;
};

// WM_COMMAND carries 16 bits of an id: ids that only grew would, after a few
// thousand showings, reach another item's handler, or none.
TEST_F(ShellTest, PageShownThreeThousandTimesStillRoutesEveryCommandToItsOwnHandler) {
    Application app(services);
    auto& page = app.create_page<RebuiltPage>();
    for (int i = 0; i < 3000; ++i) page.host().show_page(page);

    std::vector<int> control_ids;
    for (const auto& child : page.children()) control_ids.push_back(GetDlgCtrlID(child->ensure_window()));
    for (int id : control_ids) {
        EXPECT_GT(id, IDCLOSE) << "no dialog id";
        EXPECT_LE(id, 0xFFFF);
    }
    EXPECT_NE(control_ids[0], control_ids[1]);

    // The button, as the system reports its click.
    SendMessageW(page.window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(page.button->ensure_window()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(page.button->ensure_window()));
    EXPECT_EQ(page.clicks, 1);
    // Menu commands as WM_COMMAND carries them.
    std::vector<int> expected;
    for (int i = 0; i < RebuiltPage::kCommands; ++i) {
        const UINT id = page.menu->command_id(static_cast<size_t>(i));
        EXPECT_LE(id, 0xFFFFu) << i;
        SendMessageW(app.window(), WM_COMMAND, MAKEWPARAM(LOWORD(id), 0), 0);
        expected.push_back(i);
    }
    EXPECT_EQ(page.chosen, expected);
    const UINT select_all = page.entry->command_id(EntryPlus::select_all_item);
    EXPECT_LE(select_all, 0xFFFFu);
    SendMessageW(app.window(), WM_COMMAND, MAKEWPARAM(LOWORD(select_all), 0), 0);
    DWORD start = 1, end = 0;
    SendMessageW(page.entry->ensure_window(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(page.entry->ensure_window())));
    // The main menu's own commands are where they were.
    choose(app, 3, 2);  // バージョン情報(V)
    EXPECT_EQ(page.chosen, expected);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

struct MenuItem {
    std::wstring text;  // as Windows shows it: '&' before the access letter, a tab before an accelerator
    bool separator = false;
};

std::vector<MenuItem> items_of(HMENU menu) {
    std::vector<MenuItem> out;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 256;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        out.push_back({text, (info.fType & MFT_SEPARATOR) != 0});
    }
    return out;
}

TEST_F(ShellTest, MenuBarHasTheFourCascadesWithTheirItemsInOrder) {
    Application app(services);
    HMENU bar = GetMenu(app.window());
    ASSERT_NE(bar, nullptr);
    struct Cascade {
        std::wstring label;
        std::vector<MenuItem> items;
    };
    const std::vector<Cascade> expected = {
        {L"ファイル(&F)", {{L"環境設定(&E)"}, {L"", true}, {L"終了(&X)"}}},
        {L"タスク(&T)",
         {{L"タスクの作成（かんたんモード）(&S)"},
          {L"タスクの作成（エキスパートモード）(&P)"},
          {L"", true},
          {L"作成したタスクの一覧(&L)"}}},
        {L"ツール(&L)", {{L"タスクスケジューラを起動(&T)"}, {L"既定のアプリの選択を起動(&D)"}}},
        {L"ヘルプ(&H)", {{L"Webヘルプを開く(&W)"}, {L"", true}, {L"バージョン情報(&V)"}}},
    };
    auto cascades = items_of(bar);
    ASSERT_EQ(cascades.size(), expected.size());
    for (size_t c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(cascades[c].text, expected[c].label);
        HMENU sub = GetSubMenu(bar, static_cast<int>(c));
        ASSERT_NE(sub, nullptr);
        auto items = items_of(sub);
        ASSERT_EQ(items.size(), expected[c].items.size()) << c;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].separator, expected[c].items[i].separator) << c << "/" << i;
            if (!items[i].separator) {
                EXPECT_EQ(items[i].text, expected[c].items[i].text);
            }
        }
    }
}

TEST(MenuText, AccessLetterAndAcceleratorBecomeMnemonicAndTabText) {
    EXPECT_EQ(Menu::item_text("切り取り(T)", "Ctrl+X"), L"切り取り(&T)\tCtrl+X");
    EXPECT_EQ(Menu::item_text("A&B(C)", ""), L"A&&B(&C)");
    EXPECT_EQ(Menu::item_text("終了", ""), L"終了");
}

// Chooses a menu item as the user would: the command reaches the window.
void choose(Application& app, int cascade, int item) {
    HMENU sub = GetSubMenu(GetMenu(app.window()), cascade);
    UINT id = GetMenuItemID(sub, item);
    ASSERT_NE(id, static_cast<UINT>(-1));
    SendMessageW(app.window(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

TEST_F(ShellTest, ShowPageStacksPagesAndDestroyingTheFrontRevealsThePreviousOne) {
    Application app(services);
    app.show_window();
    int destroyed = 0;
    Page& easy = *app.easy_chooser;
    EXPECT_EQ(app.page_stack(), std::vector<Page*>{&easy}) << "only the easy chooser is placed at start";

    auto& form = app.create_page<ProbePage>(&destroyed);
    form.host().show_page(form);
    EXPECT_EQ(form.builds, 1);
    EXPECT_EQ(app.front_page(), &form);
    EXPECT_TRUE(form.visible());
    EXPECT_FALSE(easy.visible());

    // The settings page through the menu, then the easy chooser: the form stays alive, covered.
    choose(app, 0, 0);
    EXPECT_EQ(app.front_page(), app.settings_page.get());
    choose(app, 1, 0);
    EXPECT_EQ(app.front_page(), &easy);
    EXPECT_EQ(destroyed, 0);
    EXPECT_FALSE(form.visible());

    // A second form over the chooser; destroying it reveals the chooser, not the older form.
    auto& second = app.create_page<ProbePage>(&destroyed);
    second.host().show_page(second);
    app.destroy_page(second);
    EXPECT_EQ(app.front_page(), &easy);
    EXPECT_TRUE(easy.visible());
    pump_messages();
    EXPECT_EQ(destroyed, 1);

    // Destroying a covered form leaves the front page in front.
    app.destroy_page(form);
    pump_messages();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(app.front_page(), &easy);
    EXPECT_EQ(app.page_stack(), (std::vector<Page*>{app.settings_page.get(), &easy}));
}

// A form that goes leaves the content cell: the cell's layout, on the next
// page shown or the next resize, must not reach the destroyed page.
TEST_F(ShellTest, DestroyedFormLeavesTheContentCell) {
    Application app(services);
    app.show_window();
    auto& form = app.create_page<ProbePage>();
    form.host().show_page(form);
    const Widget* gone = &form;
    auto slaves = app.grid_slaves();
    EXPECT_NE(std::find(slaves.begin(), slaves.end(), gone), slaves.end());
    app.destroy_page(form);
    pump_messages();
    slaves = app.grid_slaves();
    EXPECT_EQ(std::find(slaves.begin(), slaves.end(), gone), slaves.end());
    // The cell still works for the pages that are left.
    app.settings_page->host().show_page(*app.settings_page);
    RECT window;
    GetWindowRect(app.window(), &window);
    SetWindowPos(app.window(), nullptr, 0, 0, window.right - window.left + 40, window.bottom - window.top + 20,
                 SWP_NOMOVE | SWP_NOZORDER);
    pump_messages();
    RECT page;
    GetClientRect(app.settings_page->window(), &page);
    EXPECT_EQ(page.right, 840);
    EXPECT_EQ(page.bottom, 620);
}

// A page whose button fails in a way no handler caught.
class FailingPage : public Page {
public:
    using Page::Page;
    void create_widgets() override {
        clear();
        button = &add<Button>(Button::Args{.text = "X", .on_click = [] { throw Error("予期しない失敗"); }});
        button->place(10, 10);
    }
    Button* button = nullptr;
};

TEST_F(ShellTest, FailureThatNoHandlerCaughtIsShownInAnErrorBox) {
    Application app(services);
    auto& page = app.create_page<FailingPage>();
    page.host().show_page(page);
    page.button->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], (Box{BoxKind::error, "エラー", "予期しない失敗"}));
    EXPECT_EQ(app.front_page(), &page);
}

TEST_F(ShellTest, ShowingAPageAgainRebuildsIt) {
    Application app(services);
    auto& page = app.create_page<ProbePage>();
    page.host().show_page(page);
    page.host().show_page(page);
    EXPECT_EQ(page.builds, 2);
    EXPECT_EQ(app.page_stack().back(), &page);
    EXPECT_EQ(app.page_stack().size(), 2u) << "placing a page twice changes nothing";
}

// A page with a button, built anew on every show.
class ButtonPage : public Page {
public:
    using Page::Page;
    void create_widgets() override {
        clear();
        button = &add<Button>(Button::Args{.text = "押す", .on_click = [this] { ++clicks; }});
        button->place(20, 20, 100, 30);
    }
    Button* button = nullptr;
    int clicks = 0;
};

// A page shown again, after another and then while it is in front (as its
// menu item does), is drawn and takes the mouse: a rebuild of a page on
// screen holds its drawing back, and must give it back.
TEST_F(ShellTest, PageShownAgainIsVisibleAndTakesClicks) {
    Application app(services);
    app.show_window();
    auto& first = app.create_page<ButtonPage>();
    auto& second = app.create_page<ButtonPage>();
    for (Page* page : {static_cast<Page*>(&first), static_cast<Page*>(&second), static_cast<Page*>(&first),
                       static_cast<Page*>(&first)}) {
        page->host().show_page(*page);
        pump_messages();
    }
    EXPECT_TRUE(IsWindowVisible(first.window()));
    ASSERT_NE(first.button, nullptr);
    EXPECT_TRUE(IsWindowVisible(first.button->ensure_window()));
    RECT r{};
    GetWindowRect(first.button->ensure_window(), &r);
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(WindowFromPoint(centre), first.button->ensure_window());
    const POINT inside{centre.x - r.left, centre.y - r.top};
    SendMessageW(first.button->ensure_window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
    SendMessageW(first.button->ensure_window(), WM_LBUTTONUP, 0, MAKELPARAM(inside.x, inside.y));
    pump_messages();
    EXPECT_EQ(first.clicks, 1);
}

// Each page item of the menus brings its permanent page to the front and
// builds it anew, also when that page is already in front.
TEST_F(ShellTest, MenuItemsShowAndRebuildTheirPermanentPages) {
    Application app(services);
    app.show_window();
    app.easy_chooser = std::make_unique<ProbePage>(app);
    app.expert_chooser = std::make_unique<ProbePage>(app);
    app.settings_page = std::make_unique<ProbePage>(app);
    app.created_tasks_page = std::make_unique<ProbePage>(app);
    struct Case {
        int cascade, item;
        std::unique_ptr<Page>& page;
    } cases[] = {
        {0, 0, app.settings_page},
        {1, 0, app.easy_chooser},
        {1, 1, app.expert_chooser},
        {1, 3, app.created_tasks_page},
    };
    for (const auto& c : cases) {
        auto& page = static_cast<ProbePage&>(*c.page);
        for (int showing = 1; showing <= 2; ++showing) {
            choose(app, c.cascade, c.item);
            EXPECT_EQ(app.front_page(), &page) << c.cascade << "/" << c.item;
            EXPECT_TRUE(page.visible()) << c.cascade << "/" << c.item;
            EXPECT_EQ(page.builds, showing) << c.cascade << "/" << c.item;
        }
    }
    EXPECT_EQ(app.page_stack().size(), 4u) << "each page is placed once";
    for (const auto& c : cases) {
        if (c.page.get() != app.front_page()) {
            EXPECT_FALSE(c.page->visible());
        }
    }
}

TEST_F(ShellTest, LauncherThatCannotStartShowsTheSystemsTextAndChangesNothing) {
    CreateProcessLauncher real;
    services.launcher = &real;
    Application app(services);
    Page* front = app.front_page();
    choose(app, 2, 0);  // タスクスケジューラを起動(T): mmc.exe does not exist here
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, BoxKind::error);
    EXPECT_EQ(boxes.shown[0].title, "エラー");
    const std::string not_found = system_error_text(ERROR_FILE_NOT_FOUND);
    const std::string path_not_found = system_error_text(ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(boxes.shown[0].text == not_found || boxes.shown[0].text == path_not_found) << boxes.shown[0].text;
    EXPECT_FALSE(boxes.shown[0].text.empty());
    EXPECT_EQ(app.front_page(), front);
    EXPECT_TRUE(IsWindow(app.window()));
}

TEST_F(ShellTest, LaunchersStartTheirCommandLines) {
    Application app(services);
    choose(app, 2, 0);
    choose(app, 2, 1);
    choose(app, 3, 0);
    wchar_t system_folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system_folder, MAX_PATH);
    ASSERT_GT(n, 0u);
    std::string tool = "\"";
    tool += narrow(std::wstring_view(system_folder, n));
    tool += "\\computerdefaults.exe\"";
    EXPECT_EQ(launcher.started,
              (std::vector<std::string>{"C:\\Windows\\System32\\mmc.exe C:\\WINDOWS\\system32\\taskschd.msc", tool}));
    ASSERT_EQ(launcher.opened.size(), 1u);
    EXPECT_EQ(launcher.opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(launcher.opened[0].substr(launcher.opened[0].size() - 11), "/quillmere/");
    EXPECT_TRUE(boxes.shown.empty());
}

// A program of the tool's name in the current folder is not what starts:
// the tool comes from the system folder only.
TEST_F(ShellTest, DefaultAppsToolIsNeverTakenFromTheCurrentFolder) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring build = std::wstring(exe).substr(0, std::wstring(exe).find_last_of(L'\\'));
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"qm_planted_tool";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring planted = folder + L"\\computerdefaults.exe";
    const std::wstring log = folder + L"\\started.log";
    DeleteFileW(log.c_str());
    ASSERT_TRUE(CopyFileW((build + L"\\qm_record_open.exe").c_str(), planted.c_str(), FALSE));
    SetEnvironmentVariableW(L"QM_RECORD_OPEN_LOG", log.c_str());
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));

    CreateProcessLauncher real;
    services.launcher = &real;
    {
        Application app(services);
        choose(app, 2, 1);  // 既定のアプリの選択を起動(D)
    }
    SetCurrentDirectoryW(previous);
    // A planted program that had been started would have written its line
    // by now.
    Sleep(1500);
    SetEnvironmentVariableW(L"QM_RECORD_OPEN_LOG", nullptr);
    EXPECT_EQ(GetFileAttributesW(log.c_str()), INVALID_FILE_ATTRIBUTES) << "the planted program ran";
    // Where the system folder has no such tool, as here, the start fails in
    // the system's words instead.
    wchar_t system_folder[MAX_PATH] = {};
    GetSystemDirectoryW(system_folder, MAX_PATH);
    const bool tool_exists = GetFileAttributesW((std::wstring(system_folder) + L"\\computerdefaults.exe").c_str()) !=
                             INVALID_FILE_ATTRIBUTES;
    if (tool_exists) {
        EXPECT_TRUE(boxes.shown.empty());
    } else {
        EXPECT_EQ(boxes.shown, (std::vector<Box>{{BoxKind::error, "エラー", system_error_text(ERROR_FILE_NOT_FOUND)}}));
    }
    DeleteFileW(log.c_str());
    DeleteFileW(planted.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(ShellTest, VersionBoxShowsNameAndVersionWithALineBreak) {
    Application app(services);
    choose(app, 3, 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], (Box{BoxKind::information, "Quillmere 体験版", "Quillmere 体験版 Version 1.3\n"}));
}

TEST_F(ShellTest, CloseRequestAndExitEndTheEventLoop) {
    for (bool by_menu : {false, true}) {
        Application app(services);
        app.show_window();
        if (by_menu)
            choose(app, 0, 2);  // 終了(X)
        else
            PostMessageW(app.window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(run_event_loop(), 0);
        EXPECT_EQ(app.window(), nullptr) << "the window is gone";
        EXPECT_TRUE(boxes.shown.empty()) << "no question is asked";
    }
}

TEST_F(ShellTest, WithoutAdministratorRightsTheProgramRestartsElevatedAndShowsNoWindow) {
    elevation.admin = false;
    EXPECT_EQ(start_program(services), 0);
    ASSERT_EQ(elevation.calls.size(), 1u);
    EXPECT_EQ(elevation.calls[0].verb, "runas");
    EXPECT_EQ(elevation.calls[0].file, executable_path());
    EXPECT_EQ(elevation.calls[0].directory, current_directory());
    EXPECT_EQ(FindWindowW(nullptr, L"Quillmere 体験版"), nullptr);
    EXPECT_TRUE(boxes.shown.empty());
}

// What the elevated start showed, looked at from inside its event loop.
struct SeenAtStart {
    bool found = false, visible = false, big_icon = false, small_icon = false;
    int ticks = 0;
};
SeenAtStart* seen_at_start = nullptr;

void CALLBACK look_at_main_window(HWND, UINT, UINT_PTR timer, DWORD) {
    SeenAtStart& seen = *seen_at_start;
    HWND main_window = FindWindowW(nullptr, L"Quillmere 体験版");
    if (!main_window) {
        // Never shown: end the loop rather than wait for ever.
        if (++seen.ticks > 100) {
            KillTimer(nullptr, timer);
            PostQuitMessage(2);
        }
        return;
    }
    KillTimer(nullptr, timer);
    seen.found = true;
    seen.visible = IsWindowVisible(main_window);
    seen.big_icon = SendMessageW(main_window, WM_GETICON, ICON_BIG, 0) != 0;
    seen.small_icon = SendMessageW(main_window, WM_GETICON, ICON_SMALL, 0) != 0;
    PostMessageW(main_window, WM_CLOSE, 0, 0);
}

TEST_F(ShellTest, WithAdministratorRightsTheMainWindowIsShownWithTheIconUntilItIsClosed) {
    elevation.admin = true;
    SeenAtStart seen;
    seen_at_start = &seen;
    ASSERT_NE(SetTimer(nullptr, 0, 20, look_at_main_window), 0u);
    int result = start_program(services);
    seen_at_start = nullptr;
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(seen.found);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.big_icon);
    EXPECT_TRUE(seen.small_icon);
    EXPECT_TRUE(elevation.calls.empty()) << "no second start";
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(FindWindowW(nullptr, L"Quillmere 体験版"), nullptr) << "the window is gone when the program ends";
}

// A main window that cannot be built (here: a page's image is missing) is
// reported with the failure's text, and the program ends without a window.
TEST_F(ShellTest, MainWindowThatCannotBeBuiltShowsWhyAndEnds) {
    std::wstring image = widen(resource_path("settings1.png"));
    std::wstring aside = image + L".aside";
    ASSERT_TRUE(MoveFileW(image.c_str(), aside.c_str()));
    int result = run_main_window(services);
    MoveFileW(aside.c_str(), image.c_str());
    EXPECT_EQ(result, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, BoxKind::error);
    EXPECT_EQ(boxes.shown[0].title, "エラー");
    EXPECT_NE(boxes.shown[0].text.find("settings1.png"), std::string::npos) << boxes.shown[0].text;
    EXPECT_EQ(FindWindowW(nullptr, L"Quillmere 体験版"), nullptr);
}

// The window icon keeps the picture's transparent colour: in the alpha
// channel, and in the mask that stands where the alpha channel is not used.
TEST(ProgramIcon, IconIsTransparentWhereThePictureIs) {
    auto picture = program_icon();
    EXPECT_EQ(picture->width(), 391);
    EXPECT_EQ(picture->height(), 391);
    const int size = 32;
    HICON icon = picture->make_icon(size);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    HDC dc = CreateCompatibleDC(nullptr);
    // The mask: white (set) is transparent. The corner of the picture is
    // transparent, its centre is not.
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    COLORREF corner_mask = GetPixel(dc, 0, 0), centre_mask = GetPixel(dc, size / 2, size / 2);
    SelectObject(dc, old);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> colour(size * size * 4);
    EXPECT_EQ(GetDIBits(dc, info.hbmColor, 0, size, colour.data(), &format, DIB_RGB_COLORS), size);
    DeleteDC(dc);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(icon);
    EXPECT_EQ(corner_mask, RGB(255, 255, 255));
    EXPECT_EQ(centre_mask, RGB(0, 0, 0));
    EXPECT_EQ(colour[3], 0) << "corner alpha";
    EXPECT_EQ(colour[((size / 2) * size + size / 2) * 4 + 3], 255) << "centre alpha";
}

// The pixels of an icon's colour bitmap, top-down BGRA, and where it is
// transparent.
struct IconPixels {
    int size = 0;
    std::vector<unsigned char> bgra;
    std::vector<bool> transparent;
};

IconPixels pixels_of(HICON icon) {
    IconPixels out;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return out;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    out.size = bitmap.bmWidth;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = out.size;
    format.bmiHeader.biHeight = -out.size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    out.bgra.resize(static_cast<size_t>(out.size) * out.size * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, out.size, out.bgra.data(), &format, DIB_RGB_COLORS);
    // An icon with an alpha channel is drawn by it; the mask counts only
    // where every alpha is 0.
    bool has_alpha = false;
    for (size_t i = 3; i < out.bgra.size(); i += 4) has_alpha = has_alpha || out.bgra[i] != 0;
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    for (int y = 0; y < out.size; ++y)
        for (int x = 0; x < out.size; ++x)
            out.transparent.push_back(has_alpha ? out.bgra[(static_cast<size_t>(y) * out.size + x) * 4 + 3] < 128
                                                : GetPixel(dc, x, y) == RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return out;
}

// The icons a window gets are the program's picture: the icon resource the
// build makes of it has the same transparent corners and the same colours
// as the picture decoded and scaled to that size.
TEST(ProgramIcon, WindowIconsAreThePicture) {
    TopLevel window(TopLevel::Args{.title = "icon", .width = 200, .height = 100});
    set_program_icon(window);
    const auto picture = program_icon();
    for (const WPARAM which : {ICON_BIG, ICON_SMALL}) {
        SCOPED_TRACE(which == ICON_BIG ? "big" : "small");
        auto icon = reinterpret_cast<HICON>(SendMessageW(window.window(), WM_GETICON, which, 0));
        ASSERT_NE(icon, nullptr);
        const IconPixels seen = pixels_of(icon);
        ASSERT_GE(seen.size, 16);
        HICON expected_icon = picture->make_icon(seen.size);
        const IconPixels expected = pixels_of(expected_icon);
        DestroyIcon(expected_icon);
        ASSERT_EQ(expected.size, seen.size);
        const int n = seen.size;
        EXPECT_TRUE(seen.transparent[0]) << "corner";
        EXPECT_FALSE(seen.transparent[static_cast<size_t>(n / 2) * n + n / 2]) << "centre";
        // The mean colour of the opaque pixels: two scalers differ in the
        // details and, at 16 pixels, in the edge pixels they keep, not in the
        // picture's colours.
        double seen_mean[3] = {}, expected_mean[3] = {};
        long long seen_count = 0, expected_count = 0;
        for (size_t i = 0; i < seen.transparent.size(); ++i) {
            if (!seen.transparent[i]) {
                for (int c = 0; c < 3; ++c) seen_mean[c] += seen.bgra[i * 4 + c];
                ++seen_count;
            }
            if (!expected.transparent[i]) {
                for (int c = 0; c < 3; ++c) expected_mean[c] += expected.bgra[i * 4 + c];
                ++expected_count;
            }
        }
        ASSERT_GT(seen_count, 0);
        ASSERT_GT(expected_count, 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(seen_mean[c] / seen_count, expected_mean[c] / expected_count, 24.0) << "channel " << c;
        EXPECT_NEAR(double(seen_count), double(expected_count), 0.1 * n * n) << "opaque pixels";
    }
}

// The mean of a colour channel over the upper or lower half of an icon,
// weighted by alpha: what scaling by any filter keeps.
double half_mean(const IconPixels& icon, int half, int channel) {
    const size_t n = static_cast<size_t>(icon.size);
    double sum = 0, alpha = 0;
    for (size_t y = half * n / 2; y < (half + 1) * n / 2; ++y)
        for (size_t x = 0; x < n; ++x) {
            const unsigned char* pixel = &icon.bgra[(y * n + x) * 4];
            sum += double(pixel[channel]) * pixel[3];
            alpha += pixel[3];
        }
    return alpha > 0 ? sum / alpha : -1;
}

// Each image the build put into the icon resource, read as the shell reads
// it: each a PNG of its own size, transparent at the corner, and in its upper
// and lower half the picture's colours there.
TEST(ProgramIcon, EveryImageOfTheResourceIsThePictureAtItsSize) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC group_resource = FindResourceW(module, MAKEINTRESOURCEW(IDI_PROGRAM), RT_GROUP_ICON);
    ASSERT_NE(group_resource, nullptr);
    auto* group = static_cast<BYTE*>(LockResource(LoadResource(module, group_resource)));
    ASSERT_NE(group, nullptr);
    const auto picture = program_icon();
    HICON full_icon = picture->make_icon(picture->width());
    const IconPixels full = pixels_of(full_icon);
    DestroyIcon(full_icon);
    ASSERT_EQ(full.size, picture->width());
    for (const int size : {256, 64, 48, 40, 32, 24, 20, 16}) {
        SCOPED_TRACE(size);
        const int id = LookupIconIdFromDirectoryEx(group, TRUE, size, size, LR_DEFAULTCOLOR);
        HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_NE(resource, nullptr);
        const DWORD bytes = SizeofResource(module, resource);
        auto* data = static_cast<BYTE*>(LockResource(LoadResource(module, resource)));
        ASSERT_GE(bytes, 40u);
        EXPECT_EQ(std::memcmp(data, "\x89PNG", 4), 0);
        HICON icon = CreateIconFromResourceEx(data, bytes, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        const IconPixels seen = pixels_of(icon);
        DestroyIcon(icon);
        ASSERT_EQ(seen.size, size) << "the entry nearest to its size is another";
        const int n = size;
        EXPECT_TRUE(seen.transparent[0]) << "corner";
        EXPECT_FALSE(seen.transparent[static_cast<size_t>(n / 2) * n + n / 2]) << "centre";
        for (const int half : {0, 1})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(half_mean(seen, half, c), half_mean(full, half, c), 4.0)
                    << (half ? "lower" : "upper") << " half, channel " << c;
    }
}

TEST(ResourcePath, UsesTheResourcesFolderBesideTheProgramWhenThereIsOne) {
    std::string exe = executable_path();
    std::string folder = exe.substr(0, exe.find_last_of('\\'));
    // The build puts a resources folder beside the executables.
    EXPECT_EQ(resource_path("easy.png"), folder + "\\resources\\easy.png");
}

TEST(ResourcePath, OtherwiseUsesTheCurrentDirectory) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring bare = std::wstring(temp) + L"qm-no-resources";
    CreateDirectoryW(bare.c_str(), nullptr);
    std::wstring elsewhere = std::wstring(temp) + L"qm-cwd";
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    std::string before = current_directory();
    ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.c_str()));
    std::string got = resource_path_for(narrow(bare), "config_trial_version.json");
    SetCurrentDirectoryW(widen(before).c_str());
    EXPECT_EQ(got, narrow(elsewhere) + "\\config_trial_version.json");
}

}  // namespace
}  // namespace qm

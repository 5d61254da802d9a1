// Every page and form as the user sees it, at 96 and 144 DPI, with the
// prefix's monospaced IPAGothic and with the proportional VL PGothic as the
// UI font: no control that is seen covers another or runs past its frame,
// a row that gave way moved no further than it had to, each spin box's up
// arrow takes a click at its centre, and every field tells a screen reader
// its caption.
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application_win.h"
#include "base/text_win.h"
#include "core/defaults_support.h"
#include "core/fakes.h"
#include "defaults/defaults_file.h"
#include "pages/settings_page_win.h"
#include "pages/easy_chooser_win.h"
#include "pages/expert_chooser_win.h"
#include "pages/easy_forms_win.h"
#include "pages/expert_forms_win.h"
#include "toolkit/controls_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/fonts_win.h"
#include "toolkit/event_loop_win.h"
#include "widgets/date_picker_win.h"
#include "win/dpi_support.h"
#include "win/accessible_support.h"
#include "win/main_window_support.h"
#include "win/widget_table.h"
#include "winhelpers/resource_path_win.h"

namespace qm {
namespace {

// The defaults every form starts with: texts as long as an entry shows.
const DefaultsRecord kDefaults{"毎朝のバックアップ",
                               "C:\\Users\\user\\Documents\\メモ.txt",
                               "C:\\Program Files\\Tool\\tool.exe",
                               "https://example.com/",
                               "C:\\Tools\\sync.exe",
                               "-q",
                               true};

// Every page and form in front in turn, each with a name for the messages.
void each_page(Application& app, const std::function<void(Page&, const std::string&)>& check) {
    auto form_in_front = [&](const std::string& name) {
        pump_messages();
        Page* form = app.front_page();
        ASSERT_NE(form, nullptr) << name;
        check(*form, name);
        dynamic_cast<TriggerForm&>(*form).close();
        pump_messages();
    };
    auto shown = [&app](Page& page) {
        page.host().show_page(page);
        pump_messages();
        return app.front_page();
    };
    check(*shown(*app.easy_chooser), "easy chooser");
    check(*shown(*app.expert_chooser), "expert chooser");
    check(*shown(*app.settings_page), "settings");
    check(*shown(*app.created_tasks_page), "created tasks");
    auto& easy = static_cast<EasyChooser&>(*app.easy_chooser);
    for (int number = 1; number <= 5; ++number) {
        const EasyKind kind = static_cast<EasyKind>(number);
        const std::string name = std::string(" (") + kind_name(kind) + ")";
        easy.host().show_page(easy);
        easy.open_daily_form(kind);
        form_in_front("easy daily" + name);
        easy.open_one_time_form(kind);
        form_in_front("easy one-time" + name);
        if (kind == EasyKind::shut_down || kind == EasyKind::restart) continue;  // offered no logon form
        easy.open_logon_form(kind);
        form_in_front("easy logon" + name);
    }
    auto& expert = static_cast<ExpertChooser&>(*app.expert_chooser);
    expert.host().show_page(expert);
    expert.open_daily_form();
    form_in_front("expert daily");
    expert.open_one_time_form();
    form_in_front("expert one-time");
    expert.open_logon_form();
    form_in_front("expert logon");
    // Opened from a registered task: filled from it, the title longer.
    EasyTaskValues web = {.kind = EasyKind::open_web_site,
                          .taskname = "毎朝のバックアップ",
                          .url = "https://example.com/とても長いアドレス/ページ?番号=12345",
                          .trigger_type = TriggerType::logon,
                          .start_date = "2031/04/05",
                          .start_hour = "9",
                          .start_minute = "7",
                          .delay_num = "60"};
    auto& changed = app.create_page<LogonEasyForm>(EasyKind::open_web_site);
    changed.open_task(web, {.changing = web.taskname, .title_suffix = kChangeTitleSuffix});
    app.show_page(changed);
    form_in_front("easy logon, changed");
    ExpertTaskValues sync;
    sync.taskname = "同期 (2)";
    sync.exe = "C:\\Tools\\sync.exe";
    sync.args = "-q";
    sync.trigger_type = TriggerType::daily;
    sync.interval = "P2D";
    sync.start_date = "2031/04/05";
    sync.start_hour = "9";
    sync.start_minute = "7";
    sync.expiration_on = true;
    sync.end_date = "2031/12/31";
    sync.end_hour = "23";
    sync.end_minute = "59";
    sync.duration = "12時間";
    auto& copied = app.create_page<DailyExpertForm>(ResourceResolver{});
    copied.open_task(sync, {.title_suffix = kCopyTitleSuffix});
    app.show_page(copied);
    form_in_front("expert daily, copied");
}

// The width in pixels of a widget's own text in its own font.
int own_text_width(const Widget& widget) {
    HDC dc = GetDC(widget.ensure_window());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(widget.ensure_window(), WM_GETFONT, 0, 0)));
    const std::wstring text = widen(widget.text());
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(widget.ensure_window(), dc);
    return r.right;
}

// The rectangles of a widget that nothing may cover, in its parent's client
// coordinates: a spin box's field and arrows; of a radio or check button
// only its circle or box and its text, not the blank rest of its box.
std::vector<RECT> seen_rects(const Widget& widget) {
    std::vector<HWND> windows{widget.ensure_window()};
    if (const auto* spin = dynamic_cast<const SpinBox*>(&widget)) windows.push_back(spin->updown());
    std::vector<RECT> rects;
    for (HWND hwnd : windows) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        MapWindowPoints(HWND_DESKTOP, GetParent(widget.ensure_window()), reinterpret_cast<POINT*>(&r), 2);
        rects.push_back(r);
    }
    if (dynamic_cast<const ToggleButton*>(&widget)) {
        const int box_and_gap = widget.scale(16);
        rects[0].right = std::min(rects[0].right, rects[0].left + box_and_gap + own_text_width(widget));
    }
    return rects;
}

std::string describe(const Widget& widget) { return kind_of(widget) + " \"" + widget.text() + "\""; }

// No two children of `container` that are seen share a pixel, and none
// runs past the container's client area; the same inside each child
// container. A group frame and what it holds are a window and its children,
// never compared.
void expect_nothing_covered(const Container& container, const std::string& where) {
    RECT client{};
    GetClientRect(container.window(), &client);
    std::vector<const Widget*> seen;
    for (const auto& child : container.children())
        if (IsWindowVisible(child->ensure_window())) seen.push_back(child.get());
    for (size_t i = 0; i < seen.size(); ++i) {
        const std::vector<RECT> a = seen_rects(*seen[i]);
        for (const RECT& r : a)
            EXPECT_LE(r.right, client.right) << where << ": " << describe(*seen[i]) << " runs past its frame ("
                                             << r.right << " > " << client.right << ")";
        for (size_t j = i + 1; j < seen.size(); ++j) {
            for (const RECT& x : a)
                for (const RECT& y : seen_rects(*seen[j])) {
                    RECT common{};
                    EXPECT_FALSE(IntersectRect(&common, &x, &y))
                        << where << ": " << describe(*seen[i]) << " and " << describe(*seen[j]) << " overlap by "
                        << common.right - common.left << " x " << common.bottom - common.top << " pixels";
                }
        }
        if (const auto* inner = dynamic_cast<const Container*>(seen[i])) expect_nothing_covered(*inner, where);
    }
}

// A widget that its row moved stands just past one before it, or moved as
// far as one before it did: never further than it had to.
void expect_moved_just_enough(const Container& container, const std::string& where) {
    const int dpi = container.dpi();
    struct Placed {
        const Widget* widget;
        int left, right, top, bottom;  // at 96 DPI, as placed
    };
    std::vector<Placed> placed;
    for (const auto& child : container.children()) {
        if (!IsWindowVisible(child->ensure_window())) continue;
        RECT r = rect_in_parent(*child);
        if (dynamic_cast<const ToggleButton*>(child.get())) r = seen_rects(*child)[0];
        placed.push_back(
            {child.get(), unscale(r.left, dpi), unscale(r.right, dpi), unscale(r.top, dpi), unscale(r.bottom, dpi)});
        if (const auto* inner = dynamic_cast<const Container*>(child.get())) expect_moved_just_enough(*inner, where);
    }
    for (const Placed& p : placed) {
        const int moved = p.widget->given_way();
        if (moved == 0) continue;
        bool accounted = false;
        for (const Placed& q : placed) {
            if (q.widget == p.widget || q.left >= p.left || q.bottom <= p.top || p.bottom <= q.top) continue;
            const int gap = p.left - q.right;
            if ((gap >= 0 && gap <= Container::kGiveWayGap + 1) || q.widget->given_way() == moved) accounted = true;
        }
        EXPECT_TRUE(accounted) << where << ": " << describe(*p.widget) << " moved " << moved
                               << " pixels though nothing before it needed that";
    }
}

// The point at the centre of the up arrow of each spin box is the arrows'.
void expect_up_arrows_take_clicks(const Container& container, const std::string& where) {
    for (const auto& child : container.children()) {
        if (const auto* inner = dynamic_cast<const Container*>(child.get())) {
            expect_up_arrows_take_clicks(*inner, where);
            continue;
        }
        const auto* spin = dynamic_cast<const SpinBox*>(child.get());
        if (!spin || !IsWindowVisible(spin->ensure_window())) continue;
        EXPECT_TRUE(IsWindowEnabled(spin->updown())) << where << ": spin box \"" << spin->text() << "\" is greyed";
        RECT arrows{};
        GetWindowRect(spin->updown(), &arrows);
        const POINT up{(arrows.left + arrows.right) / 2, arrows.top + (arrows.bottom - arrows.top) / 4};
        const HWND hit = WindowFromPoint(up);
        wchar_t cls[64] = {};
        GetClassNameW(hit, cls, 64);
        EXPECT_EQ(hit, spin->updown()) << where << ": the up arrow of spin box \"" << spin->text() << "\" at " << up.x
                                       << "," << up.y << " is a window of " << narrow(cls);
    }
}

// Saves what the main window shows as a bitmap file, for looking at.
void save_picture(HWND window, const std::wstring& file) {
    RECT r{};
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    BITMAPINFOHEADER info{sizeof info, w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const DWORD stride = static_cast<DWORD>((w * 3 + 3) & ~3);
    std::vector<BYTE> pixels(stride * static_cast<DWORD>(h));
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(h), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    BITMAPFILEHEADER header{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof info};
    header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
    HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(out, &header, sizeof header, &written, nullptr);
    WriteFile(out, &info, sizeof info, &written, nullptr);
    WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    CloseHandle(out);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// Every check on every page, in this process's DPI and font. With
// QM_LAYOUT_PICTURES naming a folder, each page is also saved there.
void check_every_page(const std::wstring& configuration) {
    testing::MainWindowWithPages pages(kDefaults);
    {
        // The configuration's font is the one in effect: ten narrow letters
        // and ten wide ones take the same width in the monospaced IPAGothic
        // only.
        const HWND window = pages.app->window();
        HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, font_for({}, dpi_of(window)));
        SIZE thin{}, wide{};
        GetTextExtentPoint32W(dc, L"iiiiiiiiii", 10, &thin);
        GetTextExtentPoint32W(dc, L"WWWWWWWWWW", 10, &wide);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        const bool proportional = configuration.find(L"PGothic") != std::wstring::npos;
        EXPECT_EQ(thin.cx != wide.cx, proportional) << narrow(configuration) << ": the UI font is not the one set";
    }
    const std::wstring pictures = testing::child_setting(L"QM_LAYOUT_PICTURES");
    int n = 0;
    // Drawn and handed to the display before the picture is taken (Wine
    // hands a window's drawing on when its thread is idle).
    auto picture = [&](HWND window, const std::wstring& suffix) {
        if (pictures.empty()) return;
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        for (int i = 0; i < 10; ++i) {
            pump_messages();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        save_picture(window, pictures + L"\\" + configuration + L"-" + suffix + L".bmp");
    };
    each_page(*pages.app, [&](Page& page, const std::string& name) {
        const std::string where = narrow(configuration) + ", " + name;
        // The expiration row as the user uses it: switched on (a disabled
        // window takes no click, wherever it is).
        if (auto* check = widget_by_text<CheckButton>(page, "有効期限 :"); check && !check->checked())
            SendMessageW(check->ensure_window(), BM_CLICK, 0, 0);
        expect_nothing_covered(page, where);
        expect_moved_just_enough(page, where);
        expect_up_arrows_take_clicks(page, where);
        if (name == "easy one-time (ファイルを開く)") {
            // The date picker, once per configuration.
            for (const auto& frame : page.children())
                for (const auto& child : dynamic_cast<const Container&>(*frame).children())
                    if (child->text() == "日付選択") dynamic_cast<Button&>(*child).click();
            pump_messages();
            auto* picker = dynamic_cast<DatePicker*>(Widget::from(FindWindowW(nullptr, L"日付選択")));
            ASSERT_NE(picker, nullptr) << where;
            expect_nothing_covered(*picker, where + ", date picker");
            picture(picker->window(), L"picker");
            picker->close();
            pump_messages();
        }
        picture(pages.app->window(), std::to_wstring(++n));
    });
}

const wchar_t kChildSetting[] = L"QM_LAYOUT_CHILD";

TEST(Layout, NothingCoveredAtEitherDpiWithEitherFont) {
    if (!testing::child_setting(kChildSetting).empty()) GTEST_SKIP();
    check_every_page(L"96-IPAGothic");
    struct Configuration {
        DWORD dpi;
        const wchar_t* font;
        const wchar_t* name;
    };
    const Configuration others[] = {{144, L"IPAGothic", L"144-IPAGothic"},
                                    {96, L"VL PGothic", L"96-VLPGothic"},
                                    {144, L"VL PGothic", L"144-VLPGothic"}};
    for (const Configuration& c : others) {
        testing::LogPixels dpi(c.dpi);
        testing::UiFont font(c.font);
        EXPECT_EQ(testing::run_child_case(L"Layout.ChildConfiguration", kChildSetting, c.name), 0)
            << "the child at " << narrow(c.name) << " failed";
    }
}

TEST(Layout, ChildConfiguration) {
    const std::wstring configuration = testing::child_setting(kChildSetting);
    if (configuration.empty()) GTEST_SKIP();
    check_every_page(configuration);
}

// A real click, through the input queue, at the centre of the hour spin
// box's up arrow and of the minute spin box's down arrow steps them.
TEST(Layout, SpinArrowsStepAtTheCentreOfTheArrow) {
    testing::MainWindowWithPages pages(kDefaults);
    pages.easy().open_logon_form(EasyKind::open_file);
    pump_messages();
    Page& form = *pages.app->front_page();
    std::vector<SpinBox*> spins;
    std::function<void(const Container&)> walk = [&](const Container& c) {
        for (const auto& child : c.children()) {
            if (auto* spin = dynamic_cast<SpinBox*>(child.get())) spins.push_back(spin);
            if (const auto* inner = dynamic_cast<const Container*>(child.get())) walk(*inner);
        }
    };
    walk(form);
    ASSERT_EQ(spins.size(), 2u);
    auto click = [](HWND arrows, bool up) {
        RECT r{};
        GetWindowRect(arrows, &r);
        const int height = r.bottom - r.top;
        const POINT at{(r.left + r.right) / 2, up ? r.top + height / 4 : r.bottom - height / 4};
        EXPECT_EQ(WindowFromPoint(at), arrows) << "nothing else lies over the arrows";
        // The press and release carry their place: the pointer need not
        // have arrived there first.
        const LONG dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        const LONG dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        INPUT input[3] = {};
        const DWORD flags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
        for (int i = 0; i < 3; ++i) {
            input[i].type = INPUT_MOUSE;
            input[i].mi.dx = dx;
            input[i].mi.dy = dy;
            input[i].mi.dwFlags = flags[i] | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
        }
        SendInput(3, input, sizeof(INPUT));
    };
    // The input comes through the queue: wait for the step, a few seconds at most.
    auto wait_for = [](const SpinBox& spin, const std::string& text) {
        for (int i = 0; i < 200 && spin.text() != text; ++i) {
            pump_messages();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return spin.text();
    };
    click(spins[0]->updown(), true);
    EXPECT_EQ(wait_for(*spins[0], "10"), "10") << "the hour's up arrow";
    // Far from the first click: not the second half of a double click.
    click(spins[1]->updown(), false);
    EXPECT_EQ(wait_for(*spins[1], "6"), "6") << "the minute's down arrow";
}

// ---- names for screen readers ----

// Each control of each page with the name it reads, in the order the page
// makes them. A field reads its caption less the trailing colon (and the
// settings page's bullet), with the unit its row shows after it; the date
// button, the hour and the minute the caption of their date; a button that
// fills a field its text and that field. A control without a name of its
// own reads the system's, its text.
TEST(AccessibleNames, EveryControlReadsWhichOneItIs) {
    testing::MainWindowWithPages pages(kDefaults);
    const std::vector<std::string> start_row = {"開始日時", "開始日時の日付を選択", "開始日時 時", "開始日時 分"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> set_and_cancel = {"タスクを設定する", "キャンセル"};
    const std::vector<std::string> expiration = {"有効期限 :", "有効期限", "有効期限の日付を選択", "有効期限 時",
                                                 "有効期限 分"};
    const std::vector<std::string> expert_rows = {"プログラム", "プログラムを開く（プログラム）", "引数",
                                                  "ファイルを開いて引数に設定"};
    const std::vector<std::string> privileges = {"管理者権限で設定する（※必要時のみチェック）"};
    const std::vector<std::string> daily = {"タスクの名前", "設定内容 日毎"};
    const std::vector<std::string> other = {"タスクの名前"};
    const std::vector<std::string> logon_delay = {"ユーザーのログオンから 分後に実行"};
    const std::vector<std::string> file = {"ファイル", "ファイルを開く（ファイル）"};
    const std::vector<std::string> app = {"アプリ", "アプリを開く（アプリ）"};
    const std::vector<std::string> url = {"URL", "既定のブラウザを開く"};
    auto easy = [&](const std::vector<std::string>& first, const std::vector<std::string>& before_target,
                    const std::vector<std::string>& target) {
        return join(join(join(join(first, start_row), before_target), target), set_and_cancel);
    };
    const std::map<std::string, std::vector<std::string>> expected = {
        {"easy chooser",
         {"エキスパートモードに切り替える", "ファイルを開く", "アプリを開く", "WEBサイトを開く", "シャットダウン", "再起動",
          "日毎", "1回限り", "ユーザーのログオン時"}},
        {"expert chooser", {"かんたんモードに切り替える", "日毎", "1回限り", "ユーザーのログオン時"}},
        {"created tasks", {"今すぐ実行", "変更", "複製", "無効にする", "削除", "XMLで保存", "最新の情報に更新"}},
        {"settings",
         {"既定のタスク名", "かんたんモードの既定のファイル", "ファイルを開く（かんたんモードの既定のファイル）",
          "かんたんモードの既定のアプリ", "プログラムを開く（かんたんモードの既定のアプリ）", "かんたんモードの既定のURL",
          "既定のブラウザを開く", "エキスパートモードの既定のプログラム",
          "プログラムを開く（エキスパートモードの既定のプログラム）", "エキスパートモードの既定の引数",
          "ファイルを開く（エキスパートモードの既定の引数）", "管理者権限で設定する（かんたんモード・エキスパートモード共通）",
          "設定する"}},
        {"easy daily (ファイルを開く)", easy(daily, {}, file)},
        {"easy daily (アプリを開く)", easy(daily, {}, app)},
        {"easy daily (WEBサイトを開く)", easy(daily, {}, url)},
        {"easy daily (シャットダウン)", easy(daily, {}, {})},
        {"easy daily (再起動)", easy(daily, {}, {})},
        {"easy one-time (ファイルを開く)", easy(other, {}, file)},
        {"easy one-time (アプリを開く)", easy(other, {}, app)},
        {"easy one-time (WEBサイトを開く)", easy(other, {}, url)},
        {"easy one-time (シャットダウン)", easy(other, {}, {})},
        {"easy one-time (再起動)", easy(other, {}, {})},
        {"easy logon (ファイルを開く)", easy(other, logon_delay, file)},
        {"easy logon (アプリを開く)", easy(other, logon_delay, app)},
        {"easy logon (WEBサイトを開く)", easy(other, logon_delay, url)},
        {"expert daily",
         join(join(join(join(join(daily, start_row), expert_rows), {"繰り返しの継続期間"}), join(expiration, privileges)),
              set_and_cancel)},
        {"expert one-time", join(join(join(join(other, start_row), expert_rows), privileges), set_and_cancel)},
        {"expert logon",
         join(join(join(join(other, start_row), logon_delay), join(expert_rows, join(expiration, privileges))),
              set_and_cancel)},
        {"easy logon, changed", easy(other, logon_delay, url)},
        {"expert daily, copied",
         join(join(join(join(join(daily, start_row), expert_rows), {"繰り返しの継続期間"}), join(expiration, privileges)),
              set_and_cancel)},
    };
    size_t pages_seen = 0;
    each_page(*pages.app, [&](Page& page, const std::string& name) {
        ++pages_seen;
        // The controls in the order they were made, with the date labels
        // (the labels whose text is a date).
        std::vector<std::string> names;
        std::function<void(const Container&)> walk = [&](const Container& c) {
            for (const auto& child : c.children()) {
                if (const auto* inner = dynamic_cast<const Container*>(child.get())) {
                    walk(*inner);
                    continue;
                }
                const bool field = dynamic_cast<const Entry*>(child.get()) ||
                                   dynamic_cast<const SpinBox*>(child.get()) ||
                                   dynamic_cast<const ComboBox*>(child.get()) ||
                                   dynamic_cast<const Button*>(child.get()) ||
                                   dynamic_cast<const ToggleButton*>(child.get());
                const bool date_label = dynamic_cast<const Label*>(child.get()) && child->text().size() == 10 &&
                                        child->text()[4] == '/' && child->text()[7] == '/';
                if (field || date_label) names.push_back(accessible_name(child->ensure_window()));
            }
        };
        walk(page);
        const auto found = expected.find(name);
        ASSERT_NE(found, expected.end()) << name;
        EXPECT_EQ(names, found->second) << name;
    });
    EXPECT_EQ(pages_seen, expected.size());
}

// A date label's value is its date, for the reader to say after its name.
TEST(AccessibleNames, DateLabelSaysItsDateAsItsValue) {
    testing::MainWindowWithPages pages(kDefaults);
    auto& expert = pages.expert();
    expert.host().show_page(expert);
    expert.open_one_time_form();
    pump_messages();
    auto* form = dynamic_cast<ExpertForm*>(pages.app->front_page());
    ASSERT_NE(form, nullptr);
    IAccessible* object = nullptr;
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(find_after<Label>(*form, "開始日時 :").ensure_window(),
                                                     static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&object))));
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR value = nullptr;
    EXPECT_EQ(object->get_accValue(self, &value), S_OK);
    EXPECT_EQ(value ? narrow(value) : "", "2031/04/05");
    SysFreeString(value);
    object->Release();
}

}  // namespace
}  // namespace qm

// Screenshots of every page, for comparing two builds pixel by pixel: the
// two choosers, the settings page, the six trigger forms (easy mode with the
// kind "アプリを開く") and the date picker of the easy daily form, each saved as
// a BMP of its window as the screen shows it. The clock is fixed, so that two
// runs show the same dates and times.
//
//     quillmere_page_shots.exe <folder>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "app/com_apartment_win.h"
#include "app/system_services_win.h"
#include "form_probe/printed_boxes.h"
#include "pages/easy_chooser_win.h"
#include "pages/form_rows_win.h"
#include "resources/program_icon_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/fonts_win.h"
#include "toolkit/toggle_buttons_win.h"

namespace {

// Installed through services.clock in wmain. Returning a constant means that two readings within
// one run are also equal, however long the run takes.
class FixedClock : public qm::Clock {
public:
    qm::LocalDateTime now() override {
        qm::LocalDateTime t;
        t.year = 2026;
        t.month = 3;
        t.day = 14;
        t.hour = 9;
        t.minute = 26;
        t.second = 53;
        return t;
    }
};

// The first widget below `root` of type W whose text is `text`.
template <class W>
W* find(const qm::Container& root, const std::string& text) {
    // Depth first, in child order: a child is tested before what lies below it, and a match inside
    // an earlier child wins over a later sibling. The text must match exactly. The result points
    // into the tree, which keeps ownership, so it is good only while that widget lives.
    for (const auto& child : root.children()) {
        if (auto* w = dynamic_cast<W*>(child.get()); w && w->text() == text) return w;
        if (auto* c = dynamic_cast<qm::Container*>(child.get()))
            if (W* w = find<W>(*c, text)) return w;
    }
    return nullptr;
}

// Brings the screen up to date before it is copied. Three rounds of messages, painting and a 150
// ms wait take at least 450 ms, which leaves time for paints and timers that trigger further ones;
// the last pump handles what arrived during the final wait.
void settle() {
    for (int i = 0; i < 3; ++i) {
        qm::pump_messages();
        // Without RDW_INVALIDATE this paints just the areas already waiting for a paint.
        RedrawWindow(GetDesktopWindow(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        GdiFlush();
        Sleep(150);
    }
    qm::pump_messages();
}

// Copies the window's rectangle from the screen, not from the window itself, so whatever lies over
// the window ends up in the picture: it has to be uncovered, on the screen and settled. Returns
// true when both headers and the pixels were written.
bool save_bmp(HWND window, const std::wstring& path) {
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height asks for rows from top to bottom. The same header goes into the file, so
    // the pixels can be written in the order they have in memory.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixel memory belongs to the bitmap: `bits` is valid until DeleteObject below, so the
    // file must be written before that.
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may still hold the copy in its batch; it has to be carried out before the pixels are
    // touched directly.
    GdiFlush();
    // The screen has no alpha: every pixel is opaque.
    auto* pixel = static_cast<unsigned char*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) pixel[i * 4 + 3] = 255;
    BITMAPFILEHEADER file{};
    // At 32 bits a pixel the rows need no padding to a multiple of four bytes: 800 by 600 gives
    // 1,920,000 bytes.
    const DWORD size = static_cast<DWORD>(w) * static_cast<DWORD>(h) * 4;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + size;
    bool ok = false;
    if (FILE* out = _wfopen(path.c_str(), L"wb")) {
        ok = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
             std::fwrite(bits, size, 1, out) == 1;
        std::fclose(out);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

// Every window below `root`, in stacking order, with its class, text and
// rectangle in the root's client coordinates: two builds' lists compare line by line.
BOOL CALLBACK list_window(HWND hwnd, LPARAM data) {
    HWND root = reinterpret_cast<HWND>(data);
    // A window below a hidden one counts as hidden too, so whole hidden subtrees are left out.
    // Returning TRUE keeps the enumeration going.
    if (!IsWindowVisible(hwnd)) return TRUE;
    wchar_t cls[64] = L"", text[128] = L"";
    GetClassNameW(hwnd, cls, 64);
    GetWindowTextW(hwnd, text, 128);
    RECT r;
    GetWindowRect(hwnd, &r);
    // Treats the rectangle as its two corners and converts both from screen coordinates. With the
    // root's client area starting at 30,60 on the screen, a control at 130,160 is listed at
    // 100,100.
    MapWindowPoints(nullptr, root, reinterpret_cast<POINT*>(&r), 2);
    std::printf("  %ls \"%ls\" %ld,%ld %ldx%ld style %08lx\n", cls, text, r.left, r.top, r.right - r.left,
                r.bottom - r.top, static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_STYLE)));
    return TRUE;
}

// Passed through EnumThreadWindows to other_window: `main` is the window to pass over, `found`
// stays null unless another visible one turns up.
struct Others {
    HWND main;
    HWND found;
};

BOOL CALLBACK other_window(HWND hwnd, LPARAM data) {
    auto* others = reinterpret_cast<Others*>(data);
    if (hwnd != others->main && IsWindowVisible(hwnd)) {
        others->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    // The folder is not created here; if it is missing, opening the file fails and the shot is
    // counted as a failure.
    const std::wstring folder = argv[1];
    qm::ComApartment com;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    // The effects, boxes and clock are declared before the application, so they are destroyed
    // after it and the pointers in `services` stay valid for as long as it lives.
    qm::SystemEffects effects;
    qm::Services services = effects.services();
    qm::bench::PrintedBoxes boxes;
    FixedClock clock;
    services.messages = &boxes;
    services.clock = &clock;

    qm::Application app(services);
    qm::set_program_icon(app);
    {
        // Whether the UI font in effect is proportional: ten narrow letters
        // and ten wide ones take the same width in a monospaced font.
        HDC dc = GetDC(app.window());
        const HGDIOBJ old = SelectObject(dc, qm::font_for({}, qm::dpi_of(app.window())));
        SIZE narrow{}, wide{};
        GetTextExtentPoint32W(dc, L"iiiiiiiiii", 10, &narrow);
        GetTextExtentPoint32W(dc, L"WWWWWWWWWW", 10, &wide);
        SelectObject(dc, old);
        ReleaseDC(app.window(), dc);
        std::printf("ui font: %s\n", narrow.cx == wide.cx ? "monospaced" : "proportional");
    }
    SetWindowPos(app.window(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    app.show_window();
    settle();
    int failures = 0;
    // Settles by itself, so callers may call it right after a click. A picture that cannot be
    // saved is counted and the run goes on, whereas a missing button or form ends it.
    auto shot = [&](HWND window, const wchar_t* name) {
        settle();
        std::printf("%ls\n", name);
        EnumChildWindows(window, list_window, reinterpret_cast<LPARAM>(window));
        if (!save_bmp(window, folder + L"\\" + name + L".bmp")) {
            std::printf("could not save %ls\n", name);
            ++failures;
        }
    };
    shot(app.window(), L"easy-chooser");

    const struct {
        const wchar_t* mode;
        qm::PermanentPage chooser;
    } modes[] = {{L"easy", qm::PermanentPage::easy_chooser}, {L"expert", qm::PermanentPage::expert_chooser}};
    const char* triggers[] = {"日毎", "1回限り", "ユーザーのログオン時"};
    const wchar_t* names[] = {L"daily", L"one-time", L"logon"};
    for (const auto& mode : modes) {
        qm::Page& chooser = app.permanent_page(mode.chooser);
        chooser.host().show_page(chooser);
        if (mode.chooser == qm::PermanentPage::easy_chooser) {
            if (auto* radio = find<qm::RadioButton>(chooser, "アプリを開く")) radio->select();
        } else {
            shot(app.window(), L"expert-chooser");
        }
        for (int trigger = 0; trigger < 3; ++trigger) {
            qm::Button* button = find<qm::Button>(chooser, triggers[trigger]);
            if (!button) {
                std::printf("no trigger button %s\n", triggers[trigger]);
                return 1;
            }
            button->click();
            shot(app.window(), (std::wstring(mode.mode) + L"-" + names[trigger]).c_str());
            auto* form = dynamic_cast<qm::TriggerForm*>(app.front_page());
            if (!form) return 1;
            if (mode.chooser == qm::PermanentPage::easy_chooser && trigger == 0) {
                if (auto* date = find<qm::Button>(*form, "日付選択")) {
                    date->click();
                    settle();
                    Others others{app.window(), nullptr};
                    // Looks among this thread's top-level windows, so windows of other programs
                    // cannot be mistaken for the picker.
                    EnumThreadWindows(GetCurrentThreadId(), other_window, reinterpret_cast<LPARAM>(&others));
                    if (others.found) {
                        shot(others.found, L"date-picker");
                        // Posted, not sent: the close is handled when the following settle() pumps
                        // messages, before the form below is closed.
                        PostMessageW(others.found, WM_CLOSE, 0, 0);
                        settle();
                    } else {
                        std::printf("no date picker\n");
                        ++failures;
                    }
                }
            }
            // The form has to go before the next round, which clicks a button of the chooser and
            // expects the front page to be the new form.
            form->close();
            settle();
        }
    }
    {
        qm::Page& shown = app.permanent_page(qm::PermanentPage::settings);
        shown.host().show_page(shown);
    }
    shot(app.window(), L"settings");
    return failures ? 1 : 0;
}

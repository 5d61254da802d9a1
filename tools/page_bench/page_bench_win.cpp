// Page-build benchmark: the settings page built and painted by the toolkit,
// against the same controls made with plain Win32 calls in the same window.
// Builds alternate; each kind is built 40 times and the medians are compared.
// Not a test: run it by hand (scripts/page_bench.sh) and read the ratio it prints.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "app/com_apartment_win.h"
#include "app/system_services_win.h"
#include "base/text_win.h"
#include "toolkit/fonts_win.h"

namespace {

// No box is expected; one that comes is printed so that a broken page shows.
class PrintedBoxes : public qm::MessageBoxes {
public:
    void show(qm::MessageKind, const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "box %s: %s\n", title.c_str(), text.c_str());
    }
    bool ask(const std::string&, const std::string&) override { return false; }
    bool ask_default_no(const std::string&, const std::string&) override { return false; }
};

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
}

void drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The settings page's widgets as a plain program makes them: one frame, its
// twenty controls with the page's texts at the page's places, natural sizes
// measured with the same font.
struct PlainControl {
    const wchar_t* cls;
    const wchar_t* text;
    int x, y, width, height;  // -1: measured
    DWORD style;
    DWORD ex_style;
};

const PlainControl kPlainPage[] = {
    {L"STATIC", L" 環境設定", 10, 10, -1, -1, 0, 0},
    {L"STATIC", L"●　既定のタスク名 :", 10, 50, -1, -1, 0, 0},
    {L"EDIT", L"タスク", 10, 75, 500, 20, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {L"STATIC", L"●　かんたんモードの既定のファイル :", 10, 115, -1, -1, 0, 0},
    {L"EDIT", L"", 10, 140, 500, 20, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {L"BUTTON", L"ファイルを開く", 520, 138, -1, -1, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"STATIC", L"●　かんたんモードの既定のアプリ:", 10, 180, -1, -1, 0, 0},
    {L"EDIT", L"", 10, 205, 500, 20, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {L"BUTTON", L"プログラムを開く", 520, 203, -1, -1, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"STATIC", L"●　かんたんモードの既定のURL :", 10, 245, -1, -1, 0, 0},
    {L"EDIT", L"", 10, 270, 500, 20, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {L"BUTTON", L"既定のブラウザを開く", 520, 268, -1, -1, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"STATIC", L"●　エキスパートモードの既定のプログラム :", 10, 310, -1, -1, 0, 0},
    {L"EDIT", L"", 10, 335, 500, 20, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {L"BUTTON", L"プログラムを開く", 520, 333, -1, -1, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"STATIC", L"●　エキスパートモードの既定の引数 :", 10, 375, -1, -1, 0, 0},
    {L"EDIT", L"", 10, 400, 500, 20, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {L"BUTTON", L"ファイルを開く", 520, 398, -1, -1, WS_TABSTOP | BS_PUSHBUTTON, 0},
    {L"BUTTON", L"管理者権限で設定する（かんたんモード・エキスパートモード共通）", 10, 440, -1, -1,
     WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {L"BUTTON", L"設定する", 50, 480, -1, -1, WS_TABSTOP | BS_PUSHBUTTON, 0},
};

const wchar_t kPlainFrameClass[] = L"QmBenchPlainFrame";

HWND build_plain(HWND parent, HFONT font) {
    RECT client;
    GetClientRect(parent, &client);
    HWND frame = CreateWindowExW(0, kPlainFrameClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                                 client.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    HDC dc = GetDC(frame);
    HGDIOBJ old = SelectObject(dc, font);
    int id = 100;
    for (const auto& c : kPlainPage) {
        int w = c.width, h = c.height;
        if (w < 0 || h < 0) {
            SIZE extent{};
            GetTextExtentPoint32W(dc, c.text, lstrlenW(c.text), &extent);
            w = extent.cx + 14;
            h = extent.cy + 8;
        }
        HWND control =
            CreateWindowExW(c.ex_style, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.x, c.y, w, h, frame,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(++id)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    SelectObject(dc, old);
    ReleaseDC(frame, dc);
    return frame;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main() {
    qm::ComApartment com;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW frame_class{};
    frame_class.cbSize = sizeof frame_class;
    frame_class.lpfnWndProc = DefWindowProcW;
    frame_class.hInstance = GetModuleHandleW(nullptr);
    frame_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame_class.lpszClassName = kPlainFrameClass;
    RegisterClassExW(&frame_class);

    PrintedBoxes boxes;
    qm::WinFileSystem files;
    qm::Services services;
    services.messages = &boxes;
    services.files = &files;
    qm::Application app(services);
    app.show_window();
    drain();
    HFONT font = qm::font_for(qm::FontSpec{}, 96);

    constexpr int kRounds = 40;
    std::vector<double> toolkit, plain;
    // One unmeasured round of each first: fonts, classes and the picture's
    // bitmap are made once per program.
    // Each build replaces the previous one of its kind, as a page does.
    HWND frame = nullptr;
    for (int round = -1; round < kRounds; ++round) {
        if (frame) ShowWindow(frame, SW_HIDE);
        drain();
        double start = now_ms();
        qm::Application::show_frame(*app.settings_frame);
        paint_now(app.hwnd());
        double toolkit_ms = now_ms() - start;
        app.settings_frame->show(false);
        drain();

        start = now_ms();
        if (frame) DestroyWindow(frame);
        frame = build_plain(app.hwnd(), font);
        paint_now(app.hwnd());
        double plain_ms = now_ms() - start;
        if (round < 0) continue;
        toolkit.push_back(toolkit_ms);
        plain.push_back(plain_ms);
    }
    double t = median(toolkit), p = median(plain);
    std::printf("settings page, median of %d builds: toolkit %.2f ms, plain Win32 %.2f ms, ratio %.2f\n", kRounds, t, p,
                t / p);
    return 0;
}

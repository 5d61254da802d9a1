#include "toolkit/event_loop_win.h"

#include <windows.h>

#include "base/services.h"
#include "base/text_win.h"
#include "toolkit/top_level_win.h"
#include "toolkit/widget_win.h"

namespace qm {

namespace {
std::function<void(const std::string&)>& failure_reporter() {
    static std::function<void(const std::string&)> reporter;
    return reporter;
}

// A key for the widgets around the focus (Enter, Esc, a picker's arrows):
// the focused widget is asked first, then each container outwards. A key
// that the control itself takes (an open drop-down list closes on Enter and
// Esc) is left to it.
bool dialog_key(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !msg.hwnd) return false;
    const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    if (code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) return false;
    for (Widget* widget = Widget::from(msg.hwnd); widget; widget = widget->parent()) {
        if (!widget->on_dialog_key(static_cast<UINT>(msg.wParam))) continue;
        // The keyboard is in use: the focus rectangle shows where it went,
        // as after any key a dialog handles.
        if (HWND root = GetAncestor(msg.hwnd, GA_ROOT); root && IsWindow(root))
            SendMessageW(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        return true;
    }
    return false;
}

void dispatch(MSG& msg) {
    if (dialog_key(msg)) return;
    // Tab, the arrow keys and access letters move between the controls of
    // the window, as in a dialog.
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && IsDialogMessageW(root, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}
}  // namespace

void set_failure_reporter(std::function<void(const std::string&)> reporter) {
    failure_reporter() = std::move(reporter);
}

void report_failure(const std::string& text) {
    if (failure_reporter()) {
        failure_reporter()(text);
        return;
    }
    MessageBoxW(dialog_owner(), widen(text).c_str(), widen(error_title).c_str(), MB_OK | MB_ICONERROR);
}

int run_event_loop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) dispatch(msg);
    return static_cast<int>(msg.wParam);
}

void pump_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        dispatch(msg);
    }
}

}  // namespace qm

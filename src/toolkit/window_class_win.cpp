/*
 * Registers a window class under a name with the system, and returns without doing anything when
 * that name is already registered for the program's module.
 */
#include "toolkit/window_class_win.h"

#include "base/text_win.h"
#include "base/win_error_win.h"

namespace qm {

void register_window_class(const wchar_t* name, WNDPROC proc) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    if (GetClassInfoExW(instance, name, &info)) return;
    info = WNDCLASSEXW{};
    info.cbSize = sizeof info;
    info.style = CS_DBLCLKS;
    info.lpfnWndProc = proc;
    info.hInstance = instance;
    info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    info.lpszClassName = name;
    if (!RegisterClassExW(&info)) {
        // Read first, because building the message allocates and converts text, which may change
        // the thread's last error.
        const DWORD code = GetLastError();
        throw_win32(code, ("ウィンドウ クラス " + narrow(name) + " を登録できません").c_str());
    }
}

}  // namespace qm

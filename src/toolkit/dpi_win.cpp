#include "toolkit/dpi_win.h"

#include "base/handles_win.h"

namespace qm {

namespace {
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

GetDpiForWindowFn get_dpi_for_window() {
    static GetDpiForWindowFn fn = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return fn;
}
}  // namespace

int system_dpi() {
    WindowDc screen(nullptr);
    int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    return dpi > 0 ? dpi : 96;
}

int dpi_of(HWND hwnd) {
    if (hwnd) {
        if (auto fn = get_dpi_for_window()) {
            UINT dpi = fn(hwnd);
            if (dpi) return static_cast<int>(dpi);
        }
    }
    return system_dpi();
}

int unscale(int px, int dpi) {
    if (px < 0) return -unscale(-px, dpi);
    if (px == 0 || dpi <= 0) return px;
    // scale(u) = floor((u * dpi + 48) / 96), as MulDiv rounds halves up; the
    // smallest u with scale(u) >= px is ceil((96 * px - 48) / dpi).
    const long long need = 96LL * px - 48;
    return static_cast<int>((need + dpi - 1) / dpi);
}

}  // namespace qm

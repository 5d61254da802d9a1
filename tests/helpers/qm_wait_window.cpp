// Waits until a visible top-level window with the given title exists.
// Exit code 0 when it appeared, 1 after the time-out (seconds, default 60).
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    int seconds = argc > 2 ? _wtoi(argv[2]) : 60;
    for (int waited = 0; waited < seconds * 10; ++waited) {
        HWND window = FindWindowW(nullptr, argv[1]);
        if (window && IsWindowVisible(window)) return 0;
        Sleep(100);
    }
    return 1;
}

// Looks at what a package put on the machine, for the package tests:
//   qm_package_probe version <file>          file and product version
//   qm_package_probe icons <file>            number of icons in the file
//   qm_package_probe link <file.lnk>         target, working folder, icon
//   qm_package_probe reg <HKLM subkey> <name>  a value of the 64-bit registry
//   qm_package_probe close <title> [seconds] asks the window to close, waits
//   qm_package_probe press <text> <id> [seconds]  waits for a window showing
//                                            the text, presses its button <id>
//   qm_package_probe enter <text> [seconds]  waits for a window showing the
//                                            text, presses the button Enter
//                                            would press (its default), says
//                                            the text and that button's
//   qm_package_probe first <text> <text> [seconds]  waits for a window
//                                            showing either, says which
// Answers in UTF-8 on standard output, one item a line. Exit code 0 on
// success, 1 when the thing asked for is not there, 2 for a wrong call.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

void say(const std::wstring& line) {
    std::wstring text = line + L"\n";
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int version(const wchar_t* file) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) return 1;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(file, 0, size, data.data())) return 1;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) return 1;
    say(std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) +
        L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
        std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
    wchar_t* product = nullptr;
    if (VerQueryValueW(data.data(), L"\\StringFileInfo\\041104b0\\ProductVersion", reinterpret_cast<void**>(&product),
                       &length) &&
        product)
        say(product);
    return 0;
}

int icons(const wchar_t* file) {
    say(std::to_wstring(ExtractIconExW(file, -1, nullptr, nullptr, 0)));
    return 0;
}

int link(const wchar_t* file) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* shell_link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shell_link))))
        return 1;
    IPersistFile* persist = nullptr;
    int result = 1;
    if (SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(file, STGM_READ))) {
        wchar_t text[MAX_PATH] = {};
        int index = 0;
        shell_link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
        say(text);
        text[0] = 0;
        shell_link->GetWorkingDirectory(text, MAX_PATH);
        say(text);
        text[0] = 0;
        shell_link->GetIconLocation(text, MAX_PATH, &index);
        say(std::wstring(text) + L"," + std::to_wstring(index));
        result = 0;
    }
    if (persist) persist->Release();
    shell_link->Release();
    return result;
}

int reg(const wchar_t* subkey, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return 1;
    DWORD type = 0, size = 0;
    int result = 1;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<unsigned char> data(size + sizeof(wchar_t), 0);
        if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            if (type == REG_DWORD)
                say(std::to_wstring(*reinterpret_cast<DWORD*>(data.data())));
            else
                say(reinterpret_cast<const wchar_t*>(data.data()));
            result = 0;
        }
    }
    RegCloseKey(key);
    return result;
}

int close(const wchar_t* title, int seconds) {
    HWND window = FindWindowW(nullptr, title);
    if (!window) return 1;
    PostMessageW(window, WM_CLOSE, 0, 0);
    for (int waited = 0; waited < seconds * 10; ++waited) {
        if (!IsWindow(window)) return 0;
        Sleep(100);
    }
    return 1;
}

// A visible top-level window with a child whose text holds `part`, and its
// enabled child of id `button` (0: the default button, the one the box
// draws as its default and presses on Enter).
struct Pressed {
    const wchar_t* part;
    int button;
    HWND window = nullptr, target = nullptr;
    std::wstring text;
};

BOOL CALLBACK find_child(HWND child, LPARAM lp) {
    auto* p = reinterpret_cast<Pressed*>(lp);
    // Asked with WM_GETTEXT: for another process's window GetWindowText
    // gives only what was its title, not an edit's text.
    wchar_t text[1024] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(child, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
    if (std::wstring(text).find(p->part) != std::wstring::npos && p->text.empty()) p->text = text;
    return TRUE;
}

BOOL CALLBACK find_window(HWND window, LPARAM lp) {
    auto* p = reinterpret_cast<Pressed*>(lp);
    if (!IsWindowVisible(window)) return TRUE;
    p->text.clear();
    EnumChildWindows(window, find_child, lp);
    HWND target = nullptr;
    if (p->button != 0) {
        target = GetDlgItem(window, p->button);
    } else if (!p->text.empty()) {
        EnumChildWindows(
            window,
            [](HWND child, LPARAM out) -> BOOL {
                wchar_t cls[16] = {};
                GetClassNameW(child, cls, 16);
                if (lstrcmpiW(cls, L"Button") != 0) return TRUE;
                if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) != BS_DEFPUSHBUTTON) return TRUE;
                *reinterpret_cast<HWND*>(out) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&target));
    }
    if (p->text.empty() || !target || !IsWindowEnabled(target) || !IsWindowVisible(target)) return TRUE;
    p->window = window;
    p->target = target;
    return FALSE;
}

// Waits for a window that shows `part` and presses its button `button`
// (IDYES 6, IDNO 7, a wizard's next or close 1); says the text it found.
int press(const wchar_t* part, int button, int seconds) {
    for (int waited = 0; waited < seconds * 10; ++waited) {
        Pressed p{part, button};
        EnumWindows(find_window, reinterpret_cast<LPARAM>(&p));
        if (p.target) {
            say(p.text);
            if (button == 0) {
                wchar_t label[256] = {};
                DWORD_PTR length = 0;
                SendMessageTimeoutW(p.target, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(label), SMTO_ABORTIFHUNG,
                                    2000, &length);
                say(label);
            }
            SendMessageW(p.target, BM_CLICK, 0, 0);
            return 0;
        }
        Sleep(100);
    }
    return 1;
}

// Waits for a visible top-level window showing `one` or `other`; says the
// one it found first.
int first(const wchar_t* one, const wchar_t* other, int seconds) {
    for (int waited = 0; waited < seconds * 10; ++waited) {
        for (const wchar_t* part : {one, other}) {
            Pressed p{part, -1};
            EnumWindows(
                [](HWND window, LPARAM lp) -> BOOL {
                    auto* found = reinterpret_cast<Pressed*>(lp);
                    if (!IsWindowVisible(window)) return TRUE;
                    found->text.clear();
                    EnumChildWindows(window, find_child, lp);
                    if (found->text.empty()) return TRUE;
                    found->window = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&p));
            if (p.window) {
                say(part);
                return 0;
            }
        }
        Sleep(100);
    }
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const std::wstring command = argv[1];
    if (command == L"version") return version(argv[2]);
    if (command == L"icons") return icons(argv[2]);
    if (command == L"link") return link(argv[2]);
    if (command == L"reg" && argc >= 4) return reg(argv[2], argv[3]);
    if (command == L"close") return close(argv[2], argc > 3 ? _wtoi(argv[3]) : 30);
    if (command == L"press" && argc >= 4) return press(argv[2], _wtoi(argv[3]), argc > 4 ? _wtoi(argv[4]) : 30);
    if (command == L"enter") return press(argv[2], 0, argc > 3 ? _wtoi(argv[3]) : 30);
    if (command == L"first" && argc >= 4) return first(argv[2], argv[3], argc > 4 ? _wtoi(argv[4]) : 30);
    return 2;
}

#pragma once
// A plain Win32 replica of a page the toolkit built: the same windows with the
// same texts, rectangles, styles, fonts and combo box items, made the way a
// plain program makes them (each control once, at its place, shown, in the
// final stacking order; standard classes in place of the toolkit's own: a
// static text for a label, a push button for an owner-drawn one, a group box
// for a captioned frame). The benchmarks measure a page against its replica.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace qm::bench {

inline constexpr wchar_t kPlainFrameClass[] = L"QmBenchPlainFrame";

inline void register_plain_frame() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kPlainFrameClass, &info)) return;
    info.lpfnWndProc = DefWindowProcW;
    info.hInstance = GetModuleHandleW(nullptr);
    info.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    info.lpszClassName = kPlainFrameClass;
    RegisterClassExW(&info);
}

struct PlainWindow {
    std::wstring cls;  // the class the replica makes
    std::wstring text;
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT rect{};  // in the parent's client area
    HFONT font = nullptr;
    std::vector<std::wstring> items;  // a combo box's list
    int current = -1;
    bool buddy_of_previous = false;  // an up-down control beside its field
    std::vector<PlainWindow> children;
};

// Records the window `hwnd` and everything below it, visible windows only,
// in stacking order.
inline PlainWindow record(HWND hwnd) {
    PlainWindow w;
    wchar_t cls[64] = L"";
    GetClassNameW(hwnd, cls, 64);
    const int n = GetWindowTextLengthW(hwnd);
    w.text.resize(static_cast<size_t>(n) + 1);
    w.text.resize(static_cast<size_t>(GetWindowTextW(hwnd, w.text.data(), n + 1)));
    w.style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    w.ex_style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)) & ~static_cast<DWORD>(WS_EX_CONTROLPARENT);
    GetWindowRect(hwnd, &w.rect);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&w.rect), 2);
    w.font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const std::wstring name = cls;
    if (name == L"QmContainer") {
        w.cls = kPlainFrameClass;
        w.style &= ~static_cast<DWORD>(WS_CLIPSIBLINGS);
    } else if (name == L"QmLabel") {
        w.cls = L"STATIC";
        w.style = (w.style & (WS_CHILD | WS_VISIBLE | WS_DISABLED)) | SS_LEFT | SS_NOPREFIX;
    } else if (name == L"Button" || name == L"BUTTON") {
        w.cls = L"BUTTON";
        if ((w.style & BS_TYPEMASK) == BS_OWNERDRAW) w.style = (w.style & ~BS_TYPEMASK) | BS_PUSHBUTTON;
    } else if (name == L"ComboBox" || name == L"COMBOBOX") {
        w.cls = L"COMBOBOX";
        const int count = static_cast<int>(SendMessageW(hwnd, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::wstring item(static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            item.resize(static_cast<size_t>(SendMessageW(hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
            w.items.push_back(item);
        }
        w.current = static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
        // The window as made: the field and the list it drops down.
        RECT dropped{};
        SendMessageW(hwnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        w.rect.bottom = w.rect.top + (dropped.bottom - dropped.top);
    } else if (name == UPDOWN_CLASSW) {
        w.cls = UPDOWN_CLASSW;
        w.buddy_of_previous = true;
    } else {
        w.cls = name;
    }
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) w.children.push_back(record(child));
    // A captioned frame: its caption and border are a group box.
    if (name == L"QmContainer" && !w.text.empty()) {
        PlainWindow box;
        box.cls = L"BUTTON";
        box.text = w.text;
        box.style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
        box.rect = {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
        box.font = w.font;
        w.children.push_back(box);
        w.text.clear();
    }
    return w;
}

// Makes the replica of `w` as a child of `parent`; returns its window.
inline HWND make(const PlainWindow& w, HWND parent, HWND previous = nullptr) {
    HWND hwnd = CreateWindowExW(w.ex_style, w.cls.c_str(), w.text.c_str(), w.style, w.rect.left, w.rect.top,
                                w.rect.right - w.rect.left, w.rect.bottom - w.rect.top, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) return nullptr;
    if (w.font) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), FALSE);
    for (const auto& item : w.items) SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if (w.current >= 0) SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(w.current), 0);
    if (w.buddy_of_previous && previous) {
        SendMessageW(hwnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(previous), 0);
        SendMessageW(hwnd, UDM_SETRANGE32, 0, 59);
    }
    HWND before = nullptr;
    for (const auto& child : w.children) before = make(child, hwnd, before);
    return hwnd;
}

}  // namespace qm::bench

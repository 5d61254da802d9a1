// The entry's right-button menu on real windows: the press and release go
// to the control as messages, the menu is the real pop-up menu, and a timer
// on the menu's own loop chooses an item by its access letter or closes it.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/text_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/top_level_win.h"
#include "widgets/entry_plus_win.h"

namespace {

std::optional<std::string> clipboard_text() {
    std::optional<std::string> text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = qm::narrow(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void set_clipboard_text(const std::string& text) {
    const std::wstring wide = qm::widen(text);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, chars);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// Whether any pixel of the entry, drawn anew, has the selection's colour.
bool shows_selection(HWND edit) {
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT client{};
    GetClientRect(edit, &client);
    HDC dc = GetDC(edit);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    bool found = false;
    for (int y = 0; y < client.bottom && !found; ++y)
        for (int x = 0; x < client.right && !found; ++x) found = GetPixel(dc, x, y) == highlight;
    ReleaseDC(edit, dc);
    return found;
}

std::pair<DWORD, DWORD> selection_of(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Acts on the first pop-up menu that opens: types an access letter, or
// closes the menu with Escape when there is none. Records where it opened.
struct MenuDriver {
    static inline wchar_t letter = 0;
    static inline std::optional<RECT> opened_at;
    static inline int ticks = 0;
    static inline bool acted = false;

    static BOOL CALLBACK find_menu(HWND hwnd, LPARAM out) {
        wchar_t cls[16] = {};
        GetClassNameW(hwnd, cls, 16);
        if (IsWindowVisible(hwnd) && std::wstring(cls) == L"#32768") {
            *reinterpret_cast<HWND*>(out) = hwnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        ++ticks;
        HWND menu = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), find_menu, reinterpret_cast<LPARAM>(&menu));
        if (!menu) {
            if (ticks > 50) EndMenu();  // never seen: do not hang
            return;
        }
        if (acted) {
            if (ticks > 50) EndMenu();
            return;
        }
        acted = true;
        RECT rect{};
        GetWindowRect(menu, &rect);
        opened_at = rect;
        if (letter) {
            PostMessageW(menu, WM_CHAR, letter, 0);
        } else {
            PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    }
};

// One window for the whole suite (creating and destroying windows under Wine
// is slow); each test starts from fresh texts and no focus on either entry.
class EntryPlusTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = new qm::TopLevel(qm::TopLevel::Args{.title = "entry test", .width = 400, .height = 200});
        // Each test hears the first entry's changes through changed_.
        first_ = &window_->add<qm::EntryPlus>(qm::Entry::Args{.text = "", .on_change = [] {
            if (changed_) changed_();
        }});
        first_->place(10, 10, 200, 24);
        second_ = &window_->add<qm::EntryPlus>(qm::Entry::Args{.text = ""});
        second_->place(10, 60, 200, 24);
        window_->move_to(100, 100);
        window_->show_window();
        SetForegroundWindow(window_->window());
        qm::pump_messages();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
        qm::pump_messages();
    }
    void SetUp() override {
        changed_ = nullptr;
        first_->set_text("hello world");
        second_->set_text("other");
        SetFocus(window_->window());
        variable_.clear();
        changed_ = [this] { variable_ = first_->text(); };
        qm::pump_messages();
    }
    void TearDown() override { changed_ = nullptr; }

    // A right press on the entry at (x, y) and the release at (rx, ry), both
    // in the entry's client coordinates; `letter` picks the item, 0 closes
    // the menu. `down` is the press as the system reports it: a press soon
    // after another comes as a double click. Returns the menu's screen
    // rectangle.
    std::optional<RECT> right_click(qm::EntryPlus& entry, wchar_t letter, POINT press = {20, 8},
                                    std::optional<POINT> release = std::nullopt, UINT down = WM_RBUTTONDOWN) {
        MenuDriver::letter = letter;
        MenuDriver::opened_at.reset();
        MenuDriver::ticks = 0;
        MenuDriver::acted = false;
        const POINT up = release.value_or(press);
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, MenuDriver::tick);
        SendMessageW(entry.ensure_window(), down, MK_RBUTTON, MAKELPARAM(press.x, press.y));
        // The pointer moves away before the release: the sequence still completes.
        SendMessageW(entry.ensure_window(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(up.x, up.y));
        SendMessageW(entry.ensure_window(), WM_RBUTTONUP, 0, MAKELPARAM(up.x, up.y));
        KillTimer(nullptr, timer);
        qm::pump_messages();
        EXPECT_TRUE(MenuDriver::acted) << "the menu did not open";
        return MenuDriver::opened_at;
    }

    static void select(qm::EntryPlus& entry, int start, int end) {
        SendMessageW(entry.ensure_window(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    }

    static inline qm::TopLevel* window_ = nullptr;
    static inline qm::EntryPlus* first_ = nullptr;
    static inline qm::EntryPlus* second_ = nullptr;
    static inline std::function<void()> changed_;
    std::string variable_;
};

TEST_F(EntryPlusTest, MenuHasTheFourItemsAndTheSeparatorInOrder) {
    HMENU menu = first_->menu()->handle();
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    const wchar_t* texts[] = {L"切り取り(&X)\tCtrl+X", L"コピー(&C)\tCtrl+C", L"貼り付け(&V)\tCtrl+V", nullptr,
                              L"全て選択(&A)\tCtrl+A"};
    for (UINT i = 0; i < 5; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
        if (!texts[i]) {
            EXPECT_TRUE(info.fType & MFT_SEPARATOR) << i;
            continue;
        }
        wchar_t text[64] = {};
        GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, texts[i]) << i;
        EXPECT_EQ(info.wID, first_->command_id(static_cast<qm::EntryPlus::MenuItem>(i)));
    }
    // Each entry has a menu of its own.
    EXPECT_NE(second_->menu()->handle(), menu);
    EXPECT_NE(second_->command_id(qm::EntryPlus::copy_item), first_->command_id(qm::EntryPlus::copy_item));
}

TEST_F(EntryPlusTest, CopyTakesTheSelectionOfAnEntryWithoutTheFocus) {
    set_clipboard_text("before");
    select(*first_, 6, 11);  // "world"
    second_->focus();
    ASSERT_EQ(GetFocus(), second_->ensure_window());

    right_click(*first_, L'c');

    EXPECT_EQ(clipboard_text(), "world");
    EXPECT_EQ(first_->text(), "hello world");
    EXPECT_EQ(GetFocus(), first_->ensure_window());
    EXPECT_EQ(selection_of(first_->ensure_window()), std::make_pair(DWORD{6}, DWORD{11}));
}

TEST_F(EntryPlusTest, CutTakesTheSelectionOutOfTheText) {
    set_clipboard_text("before");
    select(*first_, 0, 6);  // "hello "
    second_->focus();
    right_click(*first_, L'x');
    EXPECT_EQ(clipboard_text(), "hello ");
    EXPECT_EQ(first_->text(), "world");
    EXPECT_EQ(variable_, "world");
    EXPECT_EQ(GetFocus(), first_->ensure_window());
}

TEST_F(EntryPlusTest, CutAndCopyWithoutASelectionChangeNothing) {
    for (wchar_t letter : {L'x', L'c'}) {
        SCOPED_TRACE(static_cast<char>(letter));
        set_clipboard_text("untouched");
        select(*first_, 3, 3);
        right_click(*first_, letter);
        EXPECT_EQ(clipboard_text(), "untouched");
        EXPECT_EQ(first_->text(), "hello world");
    }
}

TEST_F(EntryPlusTest, PasteReplacesTheSelectionAndReachesTheVariable) {
    set_clipboard_text("there");
    select(*first_, 6, 11);
    second_->focus();
    right_click(*first_, L'v');
    EXPECT_EQ(first_->text(), "hello there");
    EXPECT_EQ(variable_, "hello there");
    EXPECT_EQ(GetFocus(), first_->ensure_window());
}

TEST_F(EntryPlusTest, PasteWithoutSelectionInsertsAtTheCursor) {
    set_clipboard_text("big ");
    select(*first_, 6, 6);
    right_click(*first_, L'v');
    EXPECT_EQ(first_->text(), "hello big world");
}

TEST_F(EntryPlusTest, SelectAllKeepsTheFocusWhereItWas) {
    select(*first_, 2, 2);
    second_->focus();
    EXPECT_FALSE(shows_selection(first_->ensure_window()));
    right_click(*first_, L'a');
    EXPECT_EQ(selection_of(first_->ensure_window()), std::make_pair(DWORD{0}, DWORD{11}));
    EXPECT_EQ(GetFocus(), second_->ensure_window());
    EXPECT_EQ(first_->text(), "hello world");
    // The selection is seen although the focus is elsewhere.
    EXPECT_TRUE(shows_selection(first_->ensure_window()));
}

TEST_F(EntryPlusTest, ClosingTheMenuChangesNeitherFocusNorSelection) {
    set_clipboard_text("untouched");
    select(*first_, 1, 4);
    second_->focus();
    right_click(*first_, 0);
    EXPECT_EQ(GetFocus(), second_->ensure_window());
    EXPECT_EQ(selection_of(first_->ensure_window()), std::make_pair(DWORD{1}, DWORD{4}));
    EXPECT_EQ(clipboard_text(), "untouched");
    EXPECT_EQ(first_->text(), "hello world");
}

TEST_F(EntryPlusTest, MenuOpensWhereTheButtonIsReleased) {
    struct Case {
        const char* what;
        POINT release;  // in the entry's client coordinates
    };
    const Case cases[] = {
        {"on the entry", {30, 10}},
        {"below the entry, outside it", {60, 90}},
        {"left of the window's edge", {-40, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rect = right_click(*first_, 0, {20, 8}, c.release);
        ASSERT_TRUE(rect.has_value());
        POINT expected = c.release;
        ClientToScreen(first_->ensure_window(), &expected);
        EXPECT_EQ(rect->left, expected.x);
        EXPECT_EQ(rect->top, expected.y);
    }
}

// Escape and a quick second right-click: the second press reaches the entry
// as a double click, and it is a press like any other.
TEST_F(EntryPlusTest, QuickSecondRightClickOpensTheMenuAgain) {
    set_clipboard_text("before");
    select(*first_, 6, 11);  // "world"
    second_->focus();
    right_click(*first_, 0);
    right_click(*first_, L'c', {20, 8}, std::nullopt, WM_RBUTTONDBLCLK);
    EXPECT_EQ(clipboard_text(), "world");
    EXPECT_EQ(GetFocus(), first_->ensure_window());
    EXPECT_EQ(selection_of(first_->ensure_window()), std::make_pair(DWORD{6}, DWORD{11}));
}

TEST_F(EntryPlusTest, ReleaseWithoutAPressOnTheEntryOpensNothing) {
    MenuDriver::acted = false;
    MenuDriver::ticks = 0;
    MenuDriver::letter = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, MenuDriver::tick);
    SendMessageW(first_->ensure_window(), WM_RBUTTONUP, 0, MAKELPARAM(20, 8));
    // Long enough for the timer to see a menu, had one opened.
    for (int i = 0; i < 6; ++i) {
        Sleep(50);
        qm::pump_messages();
    }
    KillTimer(nullptr, timer);
    EXPECT_FALSE(MenuDriver::acted);
}

// F10 without Shift is the menu bar's key, not the entry's: the entry opens
// no menu for it (a menu would have been closed by the driver before the
// key's handling returned).
TEST_F(EntryPlusTest, F10WithoutShiftOpensNoMenu) {
    first_->focus();
    MenuDriver::letter = 0;
    MenuDriver::opened_at.reset();
    MenuDriver::ticks = 0;
    MenuDriver::acted = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, MenuDriver::tick);
    ASSERT_GE(GetKeyState(VK_SHIFT), 0) << "Shift is up";
    // The press alone: the entry's menu opens on it (with Shift); the release
    // would start the window's menu mode, which is not the entry's.
    SendMessageW(first_->ensure_window(), WM_SYSKEYDOWN, VK_F10, 1);
    KillTimer(nullptr, timer);
    qm::pump_messages();
    EXPECT_FALSE(MenuDriver::acted) << "a menu opened";
}

// The keyboard opens the menu too, below the insertion point: Shift+F10 as
// the keyboard sends it, and the menu key.
TEST_F(EntryPlusTest, ShiftF10AndTheMenuKeyOpenTheMenuAtTheCaret) {
    set_clipboard_text("before");
    first_->focus();
    select(*first_, 0, 5);  // "hello", the insertion point after it
    POINT caret{};
    GetCaretPos(&caret);
    ClientToScreen(first_->ensure_window(), &caret);
    auto arm = [](wchar_t letter) {
        MenuDriver::letter = letter;
        MenuDriver::opened_at.reset();
        MenuDriver::ticks = 0;
        MenuDriver::acted = false;
        return SetTimer(nullptr, 0, 50, MenuDriver::tick);
    };

    UINT_PTR timer = arm(L'c');
    INPUT keys[4] = {};
    const WORD sequence[4][2] = {{VK_SHIFT, 0}, {VK_F10, 0}, {VK_F10, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i][0];
        keys[i].ki.dwFlags = sequence[i][1];
    }
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    // The keys come through the input queue: wait for the menu, a few seconds at most.
    for (int i = 0; i < 200 && !MenuDriver::acted; ++i) {
        qm::pump_messages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    KillTimer(nullptr, timer);
    qm::pump_messages();
    ASSERT_TRUE(MenuDriver::acted) << "Shift+F10 opened no menu";
    ASSERT_TRUE(MenuDriver::opened_at);
    EXPECT_NEAR(MenuDriver::opened_at->left, caret.x, 4);
    EXPECT_GT(MenuDriver::opened_at->top, caret.y) << "below the caret's line";
    EXPECT_LT(MenuDriver::opened_at->top, caret.y + 40);
    EXPECT_EQ(clipboard_text(), "hello");
    EXPECT_EQ(GetFocus(), first_->ensure_window());

    timer = arm(L'a');
    PostMessageW(first_->ensure_window(), WM_KEYDOWN, VK_APPS, 1);
    PostMessageW(first_->ensure_window(), WM_KEYUP, VK_APPS, 0xC0000001);
    qm::pump_messages();
    KillTimer(nullptr, timer);
    qm::pump_messages();
    EXPECT_TRUE(MenuDriver::acted) << "the menu key opened no menu";
    EXPECT_EQ(selection_of(first_->ensure_window()), (std::pair<DWORD, DWORD>(0, 11))) << "全て選択(A)";
    HWND menu = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), MenuDriver::find_menu, reinterpret_cast<LPARAM>(&menu));
    EXPECT_EQ(menu, nullptr) << "one menu, and it is closed";
}

}  // namespace

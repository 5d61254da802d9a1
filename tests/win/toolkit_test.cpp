// The toolkit layer on real windows: placement, grid, colours of push
// buttons, spin boxes, radio and check buttons, combo boxes, group frames,
// sizes at other DPIs, window creation and classes, pictures, message boxes
// and their owner.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "base/error.h"
#include "base/text_win.h"
#include "core/defaults_support.h"
#include "toolkit/controls_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/image_win.h"
#include "toolkit/list_view_win.h"
#include "toolkit/menu_win.h"
#include "toolkit/message_box_win.h"
#include "toolkit/top_level_win.h"
#include "toolkit/window_class_win.h"
#include "win/dpi_support.h"
#include "win/widget_table.h"

namespace qm {
namespace {

class ToolkitTest : public ::testing::Test {
protected:
    ToolkitTest() : window(TopLevel::Args{.title = "toolkit test", .width = 640, .height = 480}) {
        window.show_window();
        pump_messages();
    }
    // A child's rectangle in its parent's client coordinates.
    static RECT rect_in_parent(const Widget& widget) {
        RECT rect;
        GetWindowRect(widget.ensure_window(), &rect);
        MapWindowPoints(nullptr, GetParent(widget.ensure_window()), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    TopLevel window;
};

TEST_F(ToolkitTest, PlaceUsesExactPixelsAt96DpiAndNaturalSizeWhenNoneIsGiven) {
    ASSERT_EQ(dpi_of(window.window()), 96);
    auto& entry = window.add<Entry>(Entry::Args{.text = "abc"});
    entry.place(10, 75, 500, 20);
    RECT r = rect_in_parent(entry);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 75);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 20);

    auto& label = window.add<Label>(Label::Args{.text = "●　既定のタスク名 :"});
    label.place(10, 50);
    SIZE natural = label.natural_size();
    r = rect_in_parent(label);
    EXPECT_EQ(r.right - r.left, natural.cx);
    EXPECT_GT(natural.cx, 50);
    // A longer text asks for more room, and the label follows it.
    label.set_text("●　既定のタスク名 : もっと長いテキスト");
    EXPECT_GT(rect_in_parent(label).right - rect_in_parent(label).left, natural.cx);
}

TEST_F(ToolkitTest, LabelWithImagePutsThePictureLeftOfTheText) {
    // A relative path: the test has to run in the folder that holds the resources.
    auto image = Image::load_file(narrow(L"resources\\settings1.png"));
    // Text and font are the same in both labels, so the difference in width is the picture's width
    // exactly, with no extra gap between picture and text.
    auto& plain = window.add<Label>(Label::Args{.text = " 環境設定", .font = kTitleFont});
    auto& titled = window.add<Label>(Label::Args{.text = " 環境設定", .image = image, .font = kTitleFont});
    EXPECT_EQ(titled.natural_size().cx, plain.natural_size().cx + image->width());
    EXPECT_GE(titled.natural_size().cy, image->height());
}

TEST_F(ToolkitTest, MissingImageFileIsAnErrorNamingTheFile) {
    try {
        Image::load_file("resources\\no-such-picture.png");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-picture.png"), std::string::npos) << error.what();
    }
}

COLORREF pixel_of(const Widget& widget, int x, int y) {
    RECT client;
    GetClientRect(widget.ensure_window(), &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(widget.ensure_window(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return color;
}

TEST_F(ToolkitTest, PushButtonsShowTheirBackgroundColour) {
    struct Case {
        Color bg;
        COLORREF expected;  // the X11 colour of its name
    } cases[] = {
        {colors::snow, RGB(255, 250, 250)}, {colors::floral_white, RGB(255, 250, 240)}, {colors::red, RGB(255, 0, 0)}};
    for (const auto& c : cases) {
        // Each pass adds one more button over the last; pixel_of draws just the one it is asked
        // about. In the last case text and background are both red.
        auto& button = window.add<Button>(Button::Args{.text = "OK", .fg = colors::red, .bg = c.bg});
        button.place(10, 10, 120, 30);
        // Two points 6 pixels in from opposite corners: with 120 by 30 the last pixel is (119,
        // 29), which gives (113, 23). Both lie inside the border and away from the text in the
        // middle.
        EXPECT_EQ(pixel_of(button, 6, 6), c.expected) << std::hex << c.expected;
        EXPECT_EQ(pixel_of(button, 113, 23), c.expected) << std::hex << c.expected;
    }
}

TEST_F(ToolkitTest, PushButtonRunsItsActionOnClickButNotWhenDisabled) {
    int clicks = 0;
    auto& button = window.add<Button>(Button::Args{.text = "設定する", .on_click = [&] { ++clicks; }});
    button.place(10, 10);
    button.click();
    EXPECT_EQ(clicks, 1);
    // A quick second click arrives as a double click; it is one more click.
    LPARAM inside = MAKELPARAM(5, 5);
    SendMessageW(button.ensure_window(), WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageW(button.ensure_window(), WM_LBUTTONUP, 0, inside);
    SendMessageW(button.ensure_window(), WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
    SendMessageW(button.ensure_window(), WM_LBUTTONUP, 0, inside);
    EXPECT_EQ(clicks, 3);
    button.set_enabled(false);
    button.click();
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(button.enabled());
}

// A push button's access letter works as in a dialog: Alt and the letter
// click it, wherever the focus is in the window.
TEST_F(ToolkitTest, PushButtonAccessLetterClicksIt) {
    int clicks = 0;
    auto& entry = window.add<Entry>(Entry::Args{});
    auto& button =
        window.add<Button>(Button::Args{.text = "参照(R)", .on_click = [&] { ++clicks; }, .access_letter = true});
    entry.place(0, 0);
    button.place(0, 30);
    wchar_t text[32] = {};
    GetWindowTextW(button.ensure_window(), text, 32);
    EXPECT_STREQ(text, L"参照(&R)");
    entry.focus();
    MSG msg{entry.ensure_window(), WM_SYSCHAR, 'r', static_cast<LPARAM>(1u << 29), 0, {}};
    EXPECT_TRUE(IsDialogMessageW(window.window(), &msg));
    pump_messages();
    EXPECT_EQ(clicks, 1);
    msg.wParam = 'q';  // no button has this letter
    IsDialogMessageW(window.window(), &msg);
    pump_messages();
    EXPECT_EQ(clicks, 1);
}

// A failure that escapes an action stops at the window procedure and is
// shown; the window goes on.
TEST_F(ToolkitTest, FailureThatEscapesAnActionIsReportedAndTheWindowLives) {
    std::vector<std::string> reported;
    set_failure_reporter([&](const std::string& text) { reported.push_back(text); });
    int clicks = 0;
    auto& button = window.add<Button>(Button::Args{.text = "B", .on_click = [&] {
        if (clicks++ == 0) throw Error("ボタンの失敗");
    }});
    button.place(10, 10);
    button.click();
    Menu menu(Menu::Kind::popup);
    menu.add_command("項目(I)", [] { throw Error("メニューの失敗"); });
    SendMessageW(window.window(), WM_COMMAND, MAKEWPARAM(menu.command_id(0), 0), 0);
    set_failure_reporter({});
    EXPECT_EQ(reported, (std::vector<std::string>{"ボタンの失敗", "メニューの失敗"}));
    EXPECT_TRUE(IsWindow(window.window()));
    button.click();
    EXPECT_EQ(clicks, 2) << "the button that failed once still acts";
}

// Outside a build each control's window is made with the widget; inside one
// it is made at its place, shown, and the earlier widgets' windows come
// first, also when the last one is needed before any is placed.
TEST_F(ToolkitTest, TabOrderFollowsCreationOrder) {
    for (bool in_build : {false, true}) {
        SCOPED_TRACE(in_build ? "in a build" : "outside a build");
        auto& frame = window.add<Frame>();
        frame.place(0, 0, 300, 200);
        std::optional<LayoutBatch> batch;
        if (in_build) batch.emplace();
        auto& first = frame.add<Entry>(Entry::Args{});
        auto& second = frame.add<Button>(Button::Args{.text = "B"});
        auto& third = frame.add<ComboBox>(ComboBox::Args{.values = {"1", "2"}, .current = 1});
        auto& held = frame.add<Entry>(Entry::Args{.text = "held"});
        if (in_build) {
            EXPECT_TRUE(IsWindow(third.ensure_window()));
        }
        held.show(false);
        third.place(0, 60, 40, 20);
        second.place(0, 30);
        first.place(0, 0, 100, 20);
        held.place(0, 90, 100, 20);
        batch.reset();
        EXPECT_EQ(GetNextDlgTabItem(frame.window(), first.ensure_window(), FALSE), second.ensure_window());
        EXPECT_EQ(GetNextDlgTabItem(frame.window(), second.ensure_window(), FALSE), third.ensure_window());
        for (const Widget* w : {static_cast<const Widget*>(&first), static_cast<const Widget*>(&second),
                                static_cast<const Widget*>(&third)})
            EXPECT_TRUE(IsWindowVisible(w->ensure_window()));
        EXPECT_FALSE(IsWindowVisible(held.ensure_window())) << "hidden before its place, it stays hidden there";
        const RECT r = rect_in_parent(first);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right - r.left, 100);
        EXPECT_EQ(third.value(), "2") << "the list and the choice are the control's from its making";
        EXPECT_EQ(rect_in_parent(third).top, 60);
        held.show(true);
        EXPECT_TRUE(IsWindowVisible(held.ensure_window()));
        EXPECT_EQ(rect_in_parent(held).top, 90);
    }
}

TEST_F(ToolkitTest, SpinBoxStepsByOneAndWrapsRound) {
    auto& spin = window.add<SpinBox>(SpinBox::Args{.from = 0, .to = 23, .text = "5"});
    spin.place(10, 10, 60, 22);
    struct Case {
        const char* text;
        int direction;
        const char* expected;
    } cases[] = {
        {"5", 1, "6"}, {"5", -1, "4"}, {"23", 1, "0"}, {"0", -1, "23"}, {"abc", 1, "0"}, {"", -1, "0"},
    };
    for (const auto& c : cases) {
        spin.set_text(c.text);
        spin.step(c.direction);
        EXPECT_EQ(spin.text(), c.expected) << c.text << " " << c.direction;
    }
    // The arrow keys in the field step as the arrows do; the text stays free.
    spin.set_text("22");
    SendMessageW(spin.ensure_window(), WM_KEYDOWN, VK_UP, 0);
    SendMessageW(spin.ensure_window(), WM_KEYUP, VK_UP, 0);
    EXPECT_EQ(spin.text(), "23");
    SendMessageW(spin.ensure_window(), WM_KEYDOWN, VK_UP, 0);
    SendMessageW(spin.ensure_window(), WM_KEYUP, VK_UP, 0);
    EXPECT_EQ(spin.text(), "0");
    spin.set_text("７");
    EXPECT_EQ(spin.text(), "７");
}

// The arrows stand right of the field, inside the placed width, and step the
// field from its keys: a spin box made before its place and one made at its
// place in a build alike.
TEST_F(ToolkitTest, SpinBoxArrowsStandInsideThePlacedWidthWhereverTheBoxWasMade) {
    for (bool in_build : {false, true}) {
        SCOPED_TRACE(in_build ? "made at its place" : "made, then placed");
        auto& frame = window.add<Frame>();
        frame.place(0, 0, 300, 200);
        std::optional<LayoutBatch> batch;
        if (in_build) batch.emplace();
        auto& spin = frame.add<SpinBox>(SpinBox::Args{.from = 0, .to = 23, .text = "22"});
        spin.place(10, 10, 60, 22);
        batch.reset();
        RECT field = rect_in_parent(spin);
        RECT arrows;
        GetWindowRect(spin.updown(), &arrows);
        MapWindowPoints(nullptr, frame.window(), reinterpret_cast<POINT*>(&arrows), 2);
        EXPECT_EQ(arrows.left, field.right);
        EXPECT_EQ(arrows.right, 70);
        EXPECT_EQ(arrows.top, field.top);
        EXPECT_EQ(arrows.bottom, field.bottom);
        EXPECT_TRUE(IsWindowVisible(spin.updown()));
        SendMessageW(spin.ensure_window(), WM_KEYDOWN, VK_UP, 0);
        SendMessageW(spin.ensure_window(), WM_KEYUP, VK_UP, 0);
        EXPECT_EQ(spin.text(), "23");
    }
}

// A page is built hidden (or without drawing) and shown afterwards: the
// arrows come with their field.
TEST_F(ToolkitTest, SpinBoxArrowsAreShownWithTheirFieldOnAFrameShownAfterItsBuild) {
    auto& frame = window.add<Frame>();
    frame.show(false);
    frame.place(0, 0, 300, 200);
    auto& spin = frame.add<SpinBox>(SpinBox::Args{.from = 0, .to = 59, .text = "30"});
    {
        LayoutBatch batch;
        spin.place(10, 10, 60, 22);
        frame.show(true);
    }
    EXPECT_TRUE(IsWindowVisible(spin.ensure_window()));
    EXPECT_TRUE(IsWindowVisible(spin.updown()));
    spin.show(false);
    EXPECT_FALSE(IsWindowVisible(spin.updown())) << "hidden with its field";
    spin.show(true);
    EXPECT_TRUE(IsWindowVisible(spin.updown()));
}

TEST_F(ToolkitTest, FrameShownAndHiddenAgainInOneBuildStaysHidden) {
    // As a page shown and then covered by another within one build.
    auto& frame = window.add<Frame>();
    frame.show(false);
    frame.place(0, 0, 300, 200);
    auto& button = frame.add<Button>(Button::Args{.text = "OK"});
    {
        LayoutBatch batch;
        button.place(10, 10);
        frame.show(true);
        frame.show(false);
    }
    EXPECT_FALSE(IsWindowVisible(frame.window()));
}

TEST_F(ToolkitTest, RadioButtonsShareOneInteger) {
    // Both buttons hold the same variable, and each is checked while the variable equals its own
    // value. Choosing one therefore clears the other with no link between them.
    auto variable = std::make_shared<IntVar>(1);
    int selections = 0;
    auto& one = window.add<RadioButton>(RadioButton::Args{.text = "ファイルを開く", .variable = variable, .value = 1});
    auto& two = window.add<RadioButton>(RadioButton::Args{
        .text = "アプリを開く", .variable = variable, .value = 2, .on_select = [&] { ++selections; }});
    one.place(10, 10);
    two.place(10, 40);
    EXPECT_TRUE(one.checked());
    EXPECT_FALSE(two.checked());
    // Goes from the button to the variable and runs the action once. The set(1) further down goes
    // the other way, from the variable to both buttons.
    two.select();
    EXPECT_EQ(variable->get(), 2);
    EXPECT_FALSE(one.checked());
    EXPECT_TRUE(two.checked());
    EXPECT_EQ(selections, 1);
    variable->set(1);
    EXPECT_TRUE(one.checked());
    EXPECT_FALSE(two.checked());
}

TEST_F(ToolkitTest, CheckButtonIsBoundToItsVariable) {
    auto variable = std::make_shared<BoolVar>(true);
    auto& check = window.add<CheckButton>(CheckButton::Args{.text = "管理者権限", .variable = variable});
    check.place(10, 10);
    EXPECT_TRUE(check.checked());
    SendMessageW(check.ensure_window(), BM_CLICK, 0, 0);
    EXPECT_FALSE(variable->get());
    variable->set(true);
    EXPECT_TRUE(check.checked());
}

TEST_F(ToolkitTest, ComboBoxIsReadOnlyAndReportsTheChosenValue) {
    int selected = 0;
    auto& combo =
        window.add<ComboBox>(ComboBox::Args{.values = {"1", "2", "3"}, .current = 0, .on_select = [&] { ++selected; }});
    combo.place(10, 10, 80, -1);
    EXPECT_EQ(GetWindowLongW(combo.ensure_window(), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(combo.value(), "1");
    combo.set_current(2);
    SendMessageW(window.window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo.ensure_window()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo.ensure_window()));
    EXPECT_EQ(combo.value(), "3");
    EXPECT_EQ(selected, 1);
    // The field keeps its natural height; the list below it has room.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo.ensure_window(), &info);
    EXPECT_LT(info.rcItem.bottom - info.rcItem.top, 40);
}

TEST_F(ToolkitTest, GroupFramePlacesItsChildrenBelowTheCaption) {
    auto& group = window.add<GroupFrame>(GroupFrame::Args{.text = "設定"});
    group.place(0, 0, 300, 200);
    auto& label = group.add<Label>(Label::Args{.text = "x"});
    // (0, 0) is the corner of the group's content area, not of its window, so the label must come
    // out lower and further right than that in the group's client coordinates.
    label.place(0, 0);
    RECT r = rect_in_parent(label);
    EXPECT_GT(r.top, 8) << "below the caption";
    EXPECT_GT(r.left, 0) << "inside the border";
}

TEST_F(ToolkitTest, GroupFrameOfARequestedSizeTakesThatSizeCaptionIncluded) {
    auto& sized = window.add<GroupFrame>(GroupFrame::Args{.text = "詳細設定"});
    // The size is that of the whole frame, so the caption is taken from the 120 and not added to
    // it.
    sized.set_requested_size(300, 120);
    window.grid(sized, GridCell{.row = 0, .column = 0, .sticky = Sticky::w, .padx = 10, .pady = 5});
    sized.add<Label>(Label::Args{.text = "x"}).place(0, 0);
    RECT r = rect_in_parent(sized);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 120);
    // Without a size asked for, the frame has room for its caption and children.
    auto& free = window.add<GroupFrame>(GroupFrame::Args{.text = "とても長い見出しの枠"});
    free.place(0, 200);
    free.add<Label>(Label::Args{.text = "x"}).place(0, 0);
    const SIZE natural = free.natural_size();
    EXPECT_GT(natural.cx, text_width("とても長い見出しの枠", kCaptionFont));
    // content_origin().y is the height taken by the caption; a label below it has to make the
    // frame taller than that.
    EXPECT_GT(natural.cy, free.content_origin().y);
}

TEST_F(ToolkitTest, GridStacksFramesInAColumnAndGivesExtraSpaceByWeight) {
    auto& top = window.add<Frame>();
    auto& bottom = window.add<Frame>();
    top.set_requested_size(200, 100);
    bottom.set_requested_size(200, 50);
    // Only column 0 and row 1 have a weight, so space left over goes to them.
    window.column_configure(0, 1);
    window.row_configure(1, 1);
    window.grid(top, GridCell{.row = 0, .column = 0, .sticky = sticky::ew, .padx = 5, .pady = 5});
    window.grid(bottom, GridCell{.row = 1, .column = 0, .sticky = sticky::nsew, .padx = 5, .pady = 5});
    // In the window of 640 by 480 row 0 takes 5 + 100 + 5 = 110, so the second frame starts at 110
    // + 5 = 115 and ends at 480 - 5 = 475. The first frame ends at 640 - 5 = 635.
    RECT a = rect_in_parent(top), b = rect_in_parent(bottom);
    EXPECT_EQ(a.left, 5);
    EXPECT_EQ(a.top, 5);
    EXPECT_EQ(a.right, 635) << "sticky east-west stretches across the column";
    EXPECT_EQ(a.bottom - a.top, 100) << "row 0 has no weight";
    EXPECT_EQ(b.top, 115);
    EXPECT_EQ(b.bottom, 475) << "row 1 takes the rest";
}

// The standard boxes, answered from inside their own modal loop.
struct BoxAnswer {
    int button = IDOK;  // the button to press
    // Stays false when no box turned up, so a test can tell that from a box with an empty text.
    bool found = false;
    std::wstring title, text;
    // Timer ticks without a box so far, the limit for waiting.
    int ticks = 0;
    HWND watched = nullptr;  // a window whose state is noted while the box is open
    bool watched_enabled = true;
    HWND owner = nullptr;
    int default_button = 0;  // the button Enter presses when the box opens
};
// A timer callback gets no pointer from its caller, so the answer is passed here. It must be set
// before the timer starts and points to a local of the running test, so only one box at a time can
// be answered.
BoxAnswer* box_answer = nullptr;

// "#32770" is the window class of dialogs, message boxes among them. Returning FALSE ends the
// search at the first visible one.
BOOL CALLBACK find_box(HWND hwnd, LPARAM out) {
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
}

// Of the static controls the icon has no text, so skipping empty ones leaves the message. The
// buffer takes 255 characters, enough for the short texts used here.
BOOL CALLBACK read_box_text(HWND child, LPARAM out) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    if (lstrcmpiW(cls, L"Static") != 0) return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(child, text, 256);
    if (text[0]) *reinterpret_cast<std::wstring*>(out) = text;
    return TRUE;
}

// Showing a box blocks the test, but the box's own message loop goes on delivering timer messages.
// That is how this runs while the box is open: it notes the state first and presses the button
// last.
void CALLBACK answer_box(HWND, UINT, UINT_PTR timer, DWORD) {
    BoxAnswer& answer = *box_answer;
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_box, reinterpret_cast<LPARAM>(&box));
    if (!box) {
        // 200 ticks of 20 ms are about four seconds.
        if (++answer.ticks > 200) KillTimer(nullptr, timer);  // the test fails on `found`
        return;
    }
    // Stopped as soon as the box is found, so a later tick cannot answer it a second time.
    KillTimer(nullptr, timer);
    answer.found = true;
    answer.owner = GetWindow(box, GW_OWNER);
    for (int id : {IDOK, IDYES, IDNO}) {
        HWND button = GetDlgItem(box, id);
        // The low four bits of the style are the button's type. A button the box does not have
        // gives a null handle and is passed over.
        if (button && (GetWindowLongW(button, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) answer.default_button = id;
    }
    if (answer.watched) answer.watched_enabled = IsWindowEnabled(answer.watched);
    wchar_t title[256] = {};
    GetWindowTextW(box, title, 256);
    answer.title = title;
    EnumChildWindows(box, read_box_text, reinterpret_cast<LPARAM>(&answer.text));
    // Posted and not sent, so this callback has returned before the box closes.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED), 0);
}

TEST(MessageBoxes, ShowTheirTitleOrTheProgramsAndAnswerYesAsTrue) {
    // The first argument supplies the owner, here none; the second is the name used when a box
    // comes without a title.
    WinMessageBoxes boxes([] { return HWND(nullptr); }, "Quillmere 体験版");
    struct Case {
        MessageKind kind;
        const char* title;
        const wchar_t* shown_title;
    } cases[] = {
        {MessageKind::information, "", L"Quillmere 体験版"},
        {MessageKind::information, "Quillmere 体験版", L"Quillmere 体験版"},
        {MessageKind::warning, "警告", L"警告"},
        {MessageKind::error, "エラー", L"エラー"},
    };
    for (const auto& c : cases) {
        BoxAnswer answer;
        box_answer = &answer;
        // Started before the box is opened, because show() does not return until the box has been
        // answered.
        ASSERT_NE(SetTimer(nullptr, 0, 20, answer_box), 0u);
        boxes.show(c.kind, c.title, "設定しました。");
        EXPECT_TRUE(answer.found) << c.title;
        EXPECT_EQ(answer.title, c.shown_title);
        EXPECT_EQ(answer.text, L"設定しました。");
    }
    for (int button : {IDYES, IDNO}) {
        BoxAnswer answer;
        answer.button = button;
        box_answer = &answer;
        ASSERT_NE(SetTimer(nullptr, 0, 20, answer_box), 0u);
        // ask() has Enter press yes, while ask_default_no() further down has it press no. Both
        // answers are tried each time, since a default button must not change what the other one
        // returns.
        bool yes = boxes.ask("上書き確認", "上書きしますか？");
        EXPECT_TRUE(answer.found);
        EXPECT_EQ(answer.title, L"上書き確認");
        EXPECT_EQ(answer.text, L"上書きしますか？");
        EXPECT_EQ(yes, button == IDYES);
        EXPECT_EQ(answer.default_button, IDYES);
    }
    // A question about something that cannot be undone starts on no.
    for (int button : {IDYES, IDNO}) {
        BoxAnswer answer;
        answer.button = button;
        box_answer = &answer;
        ASSERT_NE(SetTimer(nullptr, 0, 20, answer_box), 0u);
        bool yes = boxes.ask_default_no("タスクの削除", "削除しますか？");
        EXPECT_TRUE(answer.found);
        EXPECT_EQ(answer.title, L"タスクの削除");
        EXPECT_EQ(answer.text, L"削除しますか？");
        EXPECT_EQ(yes, button == IDYES);
        EXPECT_EQ(answer.default_button, IDNO);
    }
    // The answers it pointed to are gone, so the pointer is cleared.
    box_answer = nullptr;
}

// Another program's window in front of ours leaves this thread without an
// active window; a box opened then still belongs to the main window and keeps
// it from a second click until it is answered.
TEST(DialogOwner, BoxOpenedWhileAnotherProgramIsInFrontIsModalToTheMainWindow) {
    TopLevel main(TopLevel::Args{.title = "owner test", .width = 300, .height = 200, .quit_on_destroy = true});
    main.show_window();
    pump_messages();
    ASSERT_EQ(dialog_owner(), main.window()) << "the main window while it is active";

    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring helper = (std::filesystem::path(exe).parent_path() / L"qm_front_window.exe").wstring();
    const wchar_t* title = L"qm front window";
    std::wstring command = L"\"" + helper + L"\" \"" + title + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    HWND other = nullptr;
    for (int i = 0; i < 200 && !(other && GetForegroundWindow() == other); ++i) {
        other = FindWindowW(nullptr, title);
        if (other) SetForegroundWindow(other);
        Sleep(50);
        pump_messages();
    }
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(GetActiveWindow(), nullptr) << "no window of ours is active";
    EXPECT_EQ(dialog_owner(), main.window());

    WinMessageBoxes boxes({}, "Quillmere 体験版");
    BoxAnswer answer;
    answer.watched = main.window();
    box_answer = &answer;
    ASSERT_NE(SetTimer(nullptr, 0, 20, answer_box), 0u);
    boxes.show(MessageKind::error, "エラー", "起動できません。");
    box_answer = nullptr;
    EXPECT_TRUE(answer.found);
    EXPECT_EQ(answer.owner, main.window());
    EXPECT_FALSE(answer.watched_enabled) << "the main window takes no click while the box is open";
    EXPECT_TRUE(IsWindowEnabled(main.window())) << "and takes them again afterwards";

    if (other) PostMessageW(other, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The smallest size at 96 DPI that scale() turns into at least `px`, found
// by trying every size from 0 up.
int smallest_size_reaching(int px, int dpi) {
    int size = 0;
    while (scale(size, dpi) < px) ++size;
    return size;
}

TEST(Dpi, UnscaleGivesTheSmallestSizeThatScalesBackWithoutClipping) {
    // 201 pixel values at four DPIs, 804 pairs in all, so each rounding step in that range is met.
    for (int dpi : {96, 120, 144, 192}) {
        for (int px = 0; px <= 200; ++px) {
            const int size = unscale(px, dpi);
            EXPECT_EQ(size, smallest_size_reaching(px, dpi)) << px << " px at " << dpi << " DPI";
            EXPECT_GE(scale(size, dpi), px) << px << " px at " << dpi << " DPI";
        }
    }
}

// Run in a child process whose prefix has the DPI of QM_LABEL_DPI_CHILD.
TEST(DpiChild, LabelsFitTheirMeasuredTextAtThisDpi) {
    const std::wstring wanted = testing::child_setting(L"QM_LABEL_DPI_CHILD");
    if (wanted.empty()) GTEST_SKIP() << "run by LabelsFitTheirMeasuredTextAt120144And192Dpi";
    TopLevel window(TopLevel::Args{.title = "dpi test", .width = 640, .height = 480});
    const int dpi = dpi_of(window.window());
    ASSERT_EQ(dpi, std::stoi(wanted));
    const char* texts[] = {"a", "●　既定のタスク名 :", "ファイルを開く", " 環境設定",
                           "管理者権限で設定する（かんたんモード・エキスパートモード共通）"};
    for (const FontSpec& font : {FontSpec{}, kTitleFont, kCaptionFont}) {
        for (const char* text : texts) {
            HDC dc = GetDC(nullptr);
            HGDIOBJ old = SelectObject(dc, font_for(font, dpi));
            const std::wstring wide = widen(text);
            RECT measured{0, 0, 0, 0};
            DrawTextW(dc, wide.c_str(), -1, &measured, DT_CALCRECT | DT_NOPREFIX);
            SelectObject(dc, old);
            ReleaseDC(nullptr, dc);

            auto& label = window.add<Label>(Label::Args{.text = text, .font = font});
            label.place(0, 0);
            // One pixel at 96 DPI on either side of the text.
            const SIZE natural = label.natural_size();
            EXPECT_EQ(natural.cx - 2, smallest_size_reaching(measured.right, dpi)) << text;
            EXPECT_EQ(natural.cy - 2, smallest_size_reaching(measured.bottom, dpi)) << text;
            RECT client;
            GetClientRect(label.ensure_window(), &client);
            EXPECT_GE(client.right, scale(1, dpi) + measured.right) << text << ": the text is drawn whole";
            EXPECT_GE(client.bottom, measured.bottom) << text;
            window.remove(label);
        }
    }
}

TEST(Dpi, LabelsFitTheirMeasuredTextAt120144And192Dpi) {
    // The child process must not start children of its own.
    if (!testing::child_setting(L"QM_LABEL_DPI_CHILD").empty()) GTEST_SKIP();
    for (DWORD dpi : {120u, 144u, 192u}) {
        // Set up before the child is started and kept until it has ended, once for each DPI.
        testing::LogPixels at(dpi);
        EXPECT_EQ(testing::run_child_case(L"DpiChild.LabelsFitTheirMeasuredTextAtThisDpi", L"QM_LABEL_DPI_CHILD",
                                          std::to_wstring(dpi)),
                  0)
            << "the child at " << dpi << " DPI failed";
    }
}

// What the list view itself says a text takes in its own font, the way it
// measures a string for LVM_GETSTRINGWIDTH: the text's extent on its window.
int list_string_px(HWND list, const std::string& text) {
    const std::wstring wide = widen(text);
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return size.cx;
}

struct ColumnCase {
    const char* what;
    int list_width;  // the list's outer width; its height fits 20 rows
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows;
    // Rows set one at a time afterwards: {row, texts}.
    std::vector<std::pair<int, std::vector<std::string>>> later;
    // The widths wanted, from the list's own measures of the texts in
    // `need` (a header needs its text, the sort arrow's room and the cell
    // margins, 28 px at 96 DPI; a cell its text and 14 px) and the room.
    std::function<std::vector<int>(const std::function<int(const std::string&)>& px, int room)> want;
};

TEST_F(ToolkitTest, ListColumnsTakeTheirWidestTextGiveWayWhenTheyDoNotFitAndTheLastTakesTheRest) {
    const std::string long_a(60, 'a'), long_b(70, 'W');
    const std::vector<ColumnCase> cases = {
        {"everything fits: each column its widest text, the last what is left",
         600,
         {"名前", "操作", "状態"},
         {{"毎日のバックアップ", "ファイルを開く", "有効"}, {"x", "シャットダウンする操作", "無効"}},
         {},
         [](auto px, int room) {
             const int a = std::max(px("名前") + 28, px("毎日のバックアップ") + 14);
             const int b = std::max(px("操作") + 28, px("シャットダウンする操作") + 14);
             return std::vector<int>{a, b, std::max(px("状態") + 28, room - a - b)};
         }},
        {"an empty cell and a short row need nothing; the header keeps its room",
         600,
         {"名前", "次回の実行", "状態"},
         {{"", "", ""}, {"ab"}},
         {},
         [](auto px, int room) {
             const int a = std::max(px("名前") + 28, px("ab") + 14);
             const int b = px("次回の実行") + 28;
             return std::vector<int>{a, b, std::max(px("状態") + 28, room - a - b)};
         }},
        {"too wide: the widest give way to a width they share, the narrow keep theirs",
         400,
         {"名前", "操作", "状態"},
         {{"短い", long_a, long_b}},
         {},
         [](auto px, int room) {
             const int a = std::max(px("名前") + 28, px("短い") + 14);
             const int cap = (room - a) / 2;
             return std::vector<int>{a, cap, std::max(cap, room - a - cap)};
         }},
        {"far too wide: no column below 30 px",
         60,
         {"名前", "操作", "状態"},
         {{long_a, long_b, long_a}},
         {},
         [](auto, int) { return std::vector<int>{30, 30, 30}; }},
        {"a row set later widens its column and narrows none",
         600,
         {"名前", "操作", "状態"},
         {{"毎日のバックアップ", "ファイルを開く", "有効"}, {"b", "c", "d"}},
         {{1, {"とても長いタスクの名前です", "x", "無効"}}, {0, {"a", "b", "c"}}},
         [](auto px, int room) {
             const int a = std::max(px("名前") + 28, px("とても長いタスクの名前です") + 14);
             const int b = std::max(px("操作") + 28, px("ファイルを開く") + 14);
             return std::vector<int>{a, b, std::max(px("状態") + 28, room - a - b)};
         }},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ListView::Column> columns;
        for (const std::string& title : c.titles) columns.push_back({title, 100});
        auto& list = window.add<ListView>(ListView::Args{.name = "一覧", .columns = columns});
        list.place(0, 0, c.list_width, 400);
        pump_messages();
        list.set_rows(c.rows);
        for (const auto& [row, texts] : c.later) list.set_row(row, texts);
        RECT client{};
        GetClientRect(list.ensure_window(), &client);
        const HWND hwnd = list.ensure_window();
        const std::vector<int> want = c.want([hwnd](const std::string& text) { return list_string_px(hwnd, text); },
                                             client.right);
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(ListView_GetColumnWidth(hwnd, static_cast<int>(i)), want[i]) << "column " << i;
        window.remove(list);
    }
}

TEST_F(ToolkitTest, ListColumnsLeaveRoomForTheScrollBarTheRowsAreAboutToNeedAndTipCutCells) {
    auto& list = window.add<ListView>(
        ListView::Args{.name = "一覧", .columns = {{"名前", 100}, {"操作", 100}, {"状態", 100}}});
    list.place(0, 0, 300, 120);
    pump_messages();
    const std::string long_text(80, 'W');
    std::vector<std::vector<std::string>> rows(40, {"名前のある行", long_text, "有効"});
    // The scroll bar is not there yet while the rows are set.
    list.set_rows(rows);
    RECT client{};
    GetClientRect(list.ensure_window(), &client);
    const int total = ListView_GetColumnWidth(list.ensure_window(), 0) + ListView_GetColumnWidth(list.ensure_window(), 1) +
                      ListView_GetColumnWidth(list.ensure_window(), 2);
    EXPECT_EQ(total, client.right) << "the columns fill the list beside its scroll bar";
    EXPECT_EQ(ListView_GetColumnWidth(list.ensure_window(), 0), list_string_px(list.ensure_window(), "名前のある行") + 14);
    EXPECT_EQ(list.cut_text(3, 1), long_text);
    EXPECT_EQ(list.cut_text(3, 0), "");
    EXPECT_EQ(list.cut_text(3, 2), "");
    window.remove(list);
}

// A label that counts how often it is measured and moved.
class CountingLabel : public Label {
public:
    using Label::Label;
    // The layout asks for the size through this virtual method, so the count is of real
    // measurements. It is mutable because the method is const.
    SIZE natural_size() const override {
        ++measures;
        return Label::natural_size();
    }
    mutable int measures = 0;
    int moves = 0;

protected:
    LRESULT control_proc(UINT msg, WPARAM wp, LPARAM lp) override {
        // A change of size or order alone carries SWP_NOMOVE and is not counted.
        if (msg == WM_WINDOWPOSCHANGED && !(reinterpret_cast<WINDOWPOS*>(lp)->flags & SWP_NOMOVE)) ++moves;
        return Label::control_proc(msg, wp, lp);
    }
};

TEST_F(ToolkitTest, GridInABatchIsLaidOutOnceMeasuringEachChildOnceAndMovingOnlyWhatMoved) {
    auto& frame = window.add<Frame>();
    frame.place(0, 0, 600, 460);
    std::vector<CountingLabel*> labels;
    {
        LayoutBatch batch;
        for (int i = 0; i < 30; ++i) {
            auto& label = frame.add<CountingLabel>(Label::Args{.text = "ラベル " + std::to_string(i)});
            frame.grid(label, GridCell{.row = i % 10, .column = i / 10, .sticky = Sticky::w});
            labels.push_back(&label);
        }
        frame.column_configure(2, 1);
        frame.row_configure(9, 1);
        for (const auto* label : labels) EXPECT_EQ(label->measures, 0) << "nothing is laid out before the end";
        for (const auto* label : labels)
            EXPECT_FALSE(IsWindowVisible(label->ensure_window())) << "not shown before its place";
    }
    for (const auto* label : labels) {
        EXPECT_EQ(label->measures, 1);
        EXPECT_TRUE(IsWindowVisible(label->ensure_window()));
    }
    const RECT before = rect_in_parent(*labels[12]);

    // A longer text is measured again and widens its column; the children
    // of the first column stay where they were.
    for (auto* label : labels) label->moves = 0;
    labels[12]->set_text("ずっと長いラベルのテキスト 12");
    frame.layout();
    EXPECT_EQ(labels[12]->measures, 2);
    EXPECT_GT(rect_in_parent(*labels[12]).right - rect_in_parent(*labels[12]).left, before.right - before.left);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(labels[static_cast<size_t>(i)]->measures, 1) << i;
        EXPECT_EQ(labels[static_cast<size_t>(i)]->moves, 0) << i << " did not move";
    }
    EXPECT_GT(labels[25]->moves, 0) << "the third column moved right";
    // Another font is another size, too.
    labels[3]->set_font(kTitleFont);
    frame.layout();
    EXPECT_EQ(labels[3]->measures, 2);
}

TEST_F(ToolkitTest, ProjectsWindowClassesTakeDoubleClicksAndAFailedRegistrationSaysWhy) {
    auto& label = window.add<Label>(Label::Args{.text = "x"});
    auto& frame = window.add<Frame>();
    for (HWND hwnd : {label.ensure_window(), frame.window(), window.window()}) {
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), name, &info)) << narrow(name);
        EXPECT_TRUE(info.style & CS_DBLCLKS) << narrow(name);
    }
    // A class without a name cannot be registered.
    try {
        register_window_class(L"", DefWindowProcW);
        FAIL() << "no error";
    } catch (const Error& error) {
        const std::string text = error.what();
        const size_t colon = text.find("を登録できません: ");
        ASSERT_NE(colon, std::string::npos) << text;
        EXPECT_GT(text.size(), colon + std::string("を登録できません: ").size()) << "the system's text follows";
    }
}

// Wine gives a text of over a million characters no edit window, but a
// handle that names none: the entry fails to build instead of reading as "".
TEST_F(ToolkitTest, ControlThatCouldNotBeCreatedFailsWithAMessage) {
    const std::string huge(1100000, 'a');
    // Both outcomes are accepted: an entry that holds the whole text, or an error saying that it
    // could not be made. An entry that exists and reads as something shorter fails.
    try {
        auto& entry = window.add<Entry>(Entry::Args{.text = huge});
        EXPECT_EQ(entry.text().size(), huge.size()) << "an entry that exists holds its text";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("作成できません"), std::string::npos) << error.what();
    }
    // The window still takes a new entry after the failure.
    auto& after = window.add<Entry>(Entry::Args{.text = "次の入力"});
    EXPECT_EQ(after.text(), "次の入力");
}

// Writes a grey picture of width x height pixels as a BMP file, which the
// decoder reads whatever the file's name says.
void write_bmp(const std::string& path, int width, int height) {
    const int stride = (width * 3 + 3) / 4 * 4;  // rows of 3-byte pixels, padded to 4 bytes
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + stride * height;
    std::ofstream out(testing::path_of(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out << std::string(static_cast<size_t>(stride) * height, '\x40');
}

// A picture file is decoded once while it is unchanged and someone holds the
// picture; a file replaced since is decoded anew, and a file gone fails
// whatever was decoded before.
TEST(Pictures, FileIsDecodedOnceWhileUnchanged) {
    testing::ScratchFolder folder;
    const std::string path = folder.file("title.png");
    ASSERT_TRUE(CopyFileW(L"resources\\settings1.png", widen(path).c_str(), FALSE));
    const auto first = Image::load_file(path);
    EXPECT_EQ(Image::load_file(path), first) << "the same file, unchanged: the same picture";
    const auto settings = Image::load_file("resources\\settings1.png");
    EXPECT_NE(settings, first) << "another file, another picture";

    // Replaced by a picture of 2 x 3 pixels.
    write_bmp(path, 2, 3);
    const auto replaced = Image::load_file(path);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(replaced->width(), 2);
    EXPECT_EQ(replaced->height(), 3);

    ASSERT_TRUE(DeleteFileW(widen(path).c_str()));
    EXPECT_THROW(Image::load_file(path), Error);
}

// Pictures decoded ahead on their own thread: each load takes its own file's
// picture, a file that cannot be read fails its own load only, and a file
// changed after it was decoded ahead is decoded again.
TEST(Pictures, DecodedAheadEachLoadTakesItsOwnFileAsItIsNow) {
    testing::ScratchFolder folder;
    const std::string settings = folder.file("settings.png"), small = folder.file("small.png"),
                      broken = folder.file("broken.png"), changed = folder.file("changed.png");
    ASSERT_TRUE(CopyFileW(L"resources\\settings1.png", widen(settings).c_str(), FALSE));
    write_bmp(small, 2, 3);
    std::ofstream(testing::path_of(broken), std::ios::binary) << "not a picture";
    write_bmp(changed, 5, 7);

    Image::decode_ahead({settings, broken, small, changed});
    // Taken in another order than asked.
    const auto small_picture = Image::load_file(small);
    EXPECT_EQ(small_picture->width(), 2);
    EXPECT_EQ(small_picture->height(), 3);
    const auto settings_picture = Image::load_file(settings);
    EXPECT_EQ(settings_picture->width(), 32);
    EXPECT_EQ(settings_picture->height(), 32);
    try {
        Image::load_file(broken);
        ADD_FAILURE() << "broken.png loaded";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find(broken), std::string::npos) << error.what();
    }
    // The thread has ended, changed.png was decoded at 5 x 7; now it is 4 x 4.
    write_bmp(changed, 4, 4);
    const auto changed_picture = Image::load_file(changed);
    EXPECT_EQ(changed_picture->width(), 4) << "the picture of the file before it changed";
}

TEST(Pictures, FileThatIsNoPictureIsNamedAsUnreadableWithTheCode) {
    testing::ScratchFolder folder;
    const unsigned char cut_png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0,  0, 0, 13, 'I', 'H', 'D',
                                     'R',  0,   0,   0,   16,   0,    0,    0,    16, 8, 6, 0,  0,   0};
    // cut_png is passed with its size, because it contains zero bytes at which a string made from
    // the pointer alone would end.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"settings1.png", "this is text, not a picture"},
        {"cut.png", std::string(reinterpret_cast<const char*>(cut_png), sizeof cut_png)},
        {"empty.png", ""},
    };
    for (const auto& c : cases) {
        const std::string path = folder.file(c.name);
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file when it is loaded. The empty case still creates its file, so it is not the
        // error of a missing one.
        std::ofstream(testing::path_of(path), std::ios::binary) << c.bytes;
        try {
            Image::load_file(path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const Error& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(path), std::string::npos) << text;
            const size_t words = text.find("読み取れる画像ではありません。");
            ASSERT_NE(words, std::string::npos) << text;
            // Searched from the words onwards, so a bracket earlier in the message, such as one in
            // the path, cannot count as the code.
            EXPECT_NE(text.find("(0x", words), std::string::npos) << "the code after the words: " << text;
        }
    }
}

}  // namespace
}  // namespace qm

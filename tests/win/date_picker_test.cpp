// The date picker on real windows: a main window of the test's own with a
// date label and a button, the picker opened by open_date_picker beside it.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/controls_win.h"
#include "toolkit/dpi_win.h"
#include "toolkit/event_loop_win.h"
#include "toolkit/top_level_win.h"
#include "widgets/date_picker_win.h"
#include "win/accessible_support.h"

namespace {

// Drives a date picker on the screen and checks what it shows, what it writes and when it goes.
// One main window serves the whole suite; its label receives the picked date and its button counts
// clicks. open() starts a picker at a given month and remembers it, so that TearDown can close it.
// The tests act by method calls, messages or real mouse input and then call settle(), because
// reading before the windows have handled the action would show the old state. Positions are
// compared in screen pixels, with the picker's own sizes scaled by the window's DPI.
constexpr int kOffsetX = 420;  // right of the main window: the picker covers nothing of it
constexpr int kOffsetY = 30;

RECT rect_of(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

int center_x(HWND hwnd) {
    const RECT r = rect_of(hwnd);
    return (r.left + r.right) / 2;
}

// Lets the windows handle what was sent and posted to them.
void settle() {
    // Handling one message may post others, so the queue is pumped, given 20 ms to fill and pumped
    // again. The pump after the loop takes what came during the third sleep; a call therefore
    // costs at least 60 ms.
    for (int i = 0; i < 3; ++i) {
        qm::pump_messages();
        Sleep(20);
    }
    qm::pump_messages();
}

// A real click of the left button at a screen point, through the input queue.
// Each click comes after the double-click time, so none is taken for the
// second half of a double click.
void click_at(POINT screen) {
    // The margin of 50 ms keeps the gap above the system's limit: with a double-click time of 500
    // ms each click waits 550 ms.
    Sleep(GetDoubleClickTime() + 50);
    // The input below carries no coordinates, so the cursor must already stand on the target.
    // Settling lets the move be handled before the button goes down.
    SetCursorPos(screen.x, screen.y);
    settle();
    // Zeroed, so that the events say nothing of movement and leave the time stamp to the system.
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Sent as one batch, so that no other input can come between the press and the release.
    SendInput(2, input, sizeof(INPUT));
    settle();
}

POINT center_of(HWND hwnd) {
    const RECT r = rect_of(hwnd);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Counts windows at every depth, since EnumChildWindows also walks the children of children. The
// expected sums of headings and days hold as long as these have no child windows of their own.
int child_window_count(HWND parent) {
    int count = 0;
    EnumChildWindows(
        parent,
        [](HWND, LPARAM n) {
            // The LPARAM carries the address of the caller's counter; TRUE keeps the enumeration
            // going.
            ++*reinterpret_cast<int*>(n);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// Half past ten on the given day. The 15th is the default because it exists in every month, so a
// test that cares about the month alone need not name a day.
qm::LocalDateTime date(int year, int month, int day = 15) {
    qm::LocalDateTime value;
    value.year = year;
    value.month = month;
    value.day = day;
    value.hour = 10;
    value.minute = 30;
    return value;
}

// One main window for the suite (windows are slow to come and go under Wine).
class DatePickerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Deleted in TearDownTestSuite. label_ and target_ point to widgets added to this window
        // and are not deleted on their own.
        main_ = new qm::TopLevel(qm::TopLevel::Args{.title = "main", .width = 400, .height = 300});
        label_ = &main_->add<qm::Label>(qm::Label::Args{.text = "2020/01/01"});
        label_->place(10, 60, 120, 24);
        // The count is static, so the lambda needs no capture and SetUp can put it back to zero.
        target_ = &main_->add<qm::Button>(qm::Button::Args{.text = "target", .on_click = [] { ++clicks_; }});
        target_->place(10, 10, 120, 30);
        main_->move_to(60, 60);
        main_->show_window();
        settle();
    }
    static void TearDownTestSuite() {
        delete main_;
        main_ = nullptr;
        settle();
    }
    // Puts back what an earlier test may have changed: a pick rewrites the label, clicks raise the
    // count, and one test moves the main window to 120, 90.
    void SetUp() override {
        label_->set_text("2020/01/01");
        clicks_ = 0;
        main_->move_to(60, 60);
        settle();
    }
    void TearDown() override {
        // Many tests have closed their picker by now, hence the question first. One left open
        // would keep the main window disabled for the next test.
        if (picker_ && picker_->is_open()) picker_->close();
        picker_ = nullptr;
        settle();
    }

    qm::DatePicker& open(int year, int month) {
        // Only the newest picker is remembered, so a test that opens several must close the
        // earlier one or pick a day in it before it calls open() again.
        picker_ = &qm::open_date_picker(main_->window(), *label_, date(year, month), kOffsetX, kOffsetY);
        settle();
        return *picker_;
    }

    // The rows of day buttons as they stand on the screen.
    static std::set<LONG> button_rows(const qm::DatePicker& picker) {
        // The set keeps each top edge once, in rising order: its size is the number of rows and
        // its first element the top row.
        std::set<LONG> tops;
        for (int day = 1; day <= 31; ++day) {
            // Days past the end of the month have no button and add nothing: in February 2015 the
            // lookup gives null from day 29 on.
            if (auto* b = picker.day_button(day)) tops.insert(rect_of(b->ensure_window()).top);
        }
        return tops;
    }

    // Worked out from where the main window stands at the call. The picker stands 4 further right
    // than its offset says: at 96 DPI a main window at 60, 60 gives 60 + 424 = 484 and 60 + 30 =
    // 90.
    POINT expected_place() const {
        const RECT main = rect_of(main_->window());
        const int dpi = qm::dpi_of(main_->window());
        return {main.left + qm::scale(kOffsetX + 4, dpi), main.top + qm::scale(kOffsetY, dpi)};
    }

    // Static, because googletest builds a new fixture object for each test while the windows live
    // for the whole suite.
    static inline qm::TopLevel* main_ = nullptr;
    static inline qm::Label* label_ = nullptr;
    static inline qm::Button* target_ = nullptr;
    static inline int clicks_ = 0;
    qm::DatePicker* picker_ = nullptr;
};

TEST_F(DatePickerTest, WindowIsAFixedTopmostToolOfTheMainWindow) {
    auto& picker = open(2021, 1);
    HWND hwnd = picker.window();
    wchar_t title[32] = {};
    GetWindowTextW(hwnd, title, 32);
    // The exact title matters beyond its looks: open_picker in the easy mode tests finds the
    // window by it.
    EXPECT_STREQ(title, L"日付選択");
    const int dpi = qm::dpi_of(hwnd);
    RECT client{};
    // The client area is measured because caption and border sizes vary between systems. Its left
    // and top are 0, so right and bottom are the width and height.
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, qm::scale(340, dpi));
    EXPECT_EQ(client.bottom, qm::scale(220, dpi));
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // An owner, not a parent: Windows keeps an owned window above its owner and destroys it
    // together with the owner.
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), main_->window());
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    // Everything of the month fits inside the window.
    RECT inside = client;
    // Moves both corners of the client area to screen coordinates, so that they compare with
    // rect_of. January 2021 has six rows of days, as many as a month can need, so the last row is
    // at its lowest here.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    for (int day = 1; day <= 31; ++day) {
        const RECT r = rect_of(picker.day_button(day)->ensure_window());
        EXPECT_GE(r.left, inside.left) << day;
        EXPECT_LE(r.right, inside.right) << day;
        EXPECT_LE(r.bottom, inside.bottom) << day;
    }
    // This button ends the header on the right, so its edge stands for the whole header.
    EXPECT_LE(rect_of(picker.right_yr->ensure_window()).right, inside.right);
}

TEST_F(DatePickerTest, JanuaryOf2021TakesSixRows) {
    auto& picker = open(2021, 1);
    EXPECT_EQ(picker.month_lbl->text(), "01");
    EXPECT_EQ(picker.year_lbl->text(), "2021");
    ASSERT_EQ(picker.weeks().size(), 6u);
    EXPECT_EQ(button_rows(picker).size(), 6u);
    struct Case {
        int day, row, column;
    };
    // Rows count from 1 and columns from 0 for Sunday. The 1st is a Friday, column 5, so day d
    // takes slot 5 + d - 1: day 3 takes slot 7, the start of row 2, and day 31 takes slot 35, the
    // start of row 6.
    for (const Case c : {Case{1, 1, 5}, Case{2, 1, 6}, Case{3, 2, 0}, Case{31, 6, 0}}) {
        SCOPED_TRACE(c.day);
        auto* button = picker.day_button(c.day);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), std::to_string(c.day));
        EXPECT_EQ(picker.day_cell(c.day).row, c.row);
        EXPECT_EQ(picker.day_cell(c.day).column, c.column);
        // On the screen: under the heading of its weekday.
        HWND heading = picker.day_labels[static_cast<size_t>(c.column)]->ensure_window();
        const RECT b = rect_of(button->ensure_window());
        // Buttons and headings may differ in width, so the heading's middle must lie between the
        // button's edges; equal edges are not asked for.
        EXPECT_LE(b.left, center_x(heading));
        EXPECT_GE(b.right, center_x(heading));
        EXPECT_GT(b.top, rect_of(heading).top);
    }
    EXPECT_EQ(picker.day_button(32), nullptr);
    // Day 31 stands in the row below day 24, day 1 in the top row.
    EXPECT_GT(rect_of(picker.day_button(31)->ensure_window()).top, rect_of(picker.day_button(24)->ensure_window()).top);
    EXPECT_EQ(rect_of(picker.day_button(1)->ensure_window()).top, *button_rows(picker).begin());
}

TEST_F(DatePickerTest, HeadingsAndNavigationTexts) {
    auto& picker = open(2021, 1);
    const char* names[] = {"日", "月", "火", "水", "木", "金", "土"};
    // The index is the same column number that day_cell gives, so the headings and the day grid
    // must agree on Sunday as 0.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(picker.day_labels[i]->text(), names[i]);
    EXPECT_EQ(picker.left_mon->text(), "<<");
    EXPECT_EQ(picker.right_mon->text(), ">>");
    EXPECT_EQ(picker.left_yr->text(), "<<");
    EXPECT_EQ(picker.right_yr->text(), ">>");
    // Header order on the screen: month buttons around the month, then a gap,
    // then the year buttons around the year.
    const LONG xs[] = {rect_of(picker.left_mon->ensure_window()).left,  rect_of(picker.month_lbl->ensure_window()).left,
                       rect_of(picker.right_mon->ensure_window()).left, rect_of(picker.left_yr->ensure_window()).left,
                       rect_of(picker.year_lbl->ensure_window()).left,  rect_of(picker.right_yr->ensure_window()).left};
    EXPECT_TRUE(std::is_sorted(std::begin(xs), std::end(xs)));
    const int dpi = qm::dpi_of(picker.window());
    // Measured from the right edge of one button to the left edge of the other, so the width of
    // the button does not count as gap.
    EXPECT_GE(rect_of(picker.left_yr->ensure_window()).left - rect_of(picker.right_mon->ensure_window()).right,
              qm::scale(40, dpi));
}

// For a screen reader the arrows say where they go and a day button says its
// whole date; what they show stays "<<", ">>" and the day.
TEST_F(DatePickerTest, NavigationAndDayButtonsSayWhatTheyAre) {
    auto& picker = open(2027, 1);
    const struct {
        qm::CharButton* button;
        const char* name;
    } arrows[] = {{picker.left_mon, "前の月"}, {picker.right_mon, "次の月"}, {picker.left_yr, "前の年"},
                  {picker.right_yr, "次の年"}};
    for (const auto& a : arrows) EXPECT_EQ(accessible_name(a.button->ensure_window()), a.name);
    // The weekday is not on the button's face and must be worked out from the whole date. It
    // changes with each step below: the 4th is a Monday in January 2027, a Thursday in February
    // 2027 and a Wednesday in February 2026.
    EXPECT_EQ(accessible_name(picker.day_button(4)->ensure_window()), "2027年1月4日 月曜日");
    EXPECT_EQ(accessible_name(picker.day_button(31)->ensure_window()), "2027年1月31日 日曜日");
    EXPECT_EQ(picker.day_button(4)->text(), "4");
    // The month's new buttons say the new month, the year's the new year.
    picker.right_mon->click();
    settle();
    // The button is looked up again because a step replaces the day buttons; a pointer taken
    // before the click must not be used after it.
    EXPECT_EQ(accessible_name(picker.day_button(4)->ensure_window()), "2027年2月4日 木曜日");
    picker.left_yr->click();
    settle();
    EXPECT_EQ(accessible_name(picker.day_button(4)->ensure_window()), "2026年2月4日 水曜日");
}

// Colours as drawn: the day buttons in floral white, Sunday red, Saturday blue.
TEST_F(DatePickerTest, ColoursOfTheDaysAndTheirHeadings) {
    auto& picker = open(2021, 1);
    // RDW_UPDATENOW paints the window and its children before the call returns, so that the pixels
    // read below are those of a finished drawing.
    RedrawWindow(picker.window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle();
    HWND day = picker.day_button(10)->ensure_window();
    HDC dc = GetDC(day);
    // A few pixels in from the corner, so that the fill is read and not the edge.
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 250, 240));
    ReleaseDC(day, dc);

    // Stops at the first pixel that fits, so one is enough. The parameter is a plain function
    // pointer, so the colour tests given to it must not capture anything.
    auto has_pixel = [](HWND hwnd, bool (*wanted)(COLORREF)) {
        RECT r{};
        GetClientRect(hwnd, &r);
        HDC dc = GetDC(hwnd);
        bool found = false;
        for (int y = 0; y < r.bottom && !found; ++y)
            for (int x = 0; x < r.right && !found; ++x) found = wanted(GetPixel(dc, x, y));
        ReleaseDC(hwnd, dc);
        return found;
    };
    // The three ranges leave gaps between them, so a blended pixel at the edge of a letter counts
    // for none: red mixed half with white, about 255, 128, 128, is not reddish.
    auto reddish = [](COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90; };
    auto bluish = [](COLORREF c) { return GetBValue(c) > 180 && GetRValue(c) < 90 && GetGValue(c) < 90; };
    auto dark = [](COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; };
    EXPECT_TRUE(has_pixel(picker.day_labels[0]->ensure_window(), reddish));
    EXPECT_FALSE(has_pixel(picker.day_labels[0]->ensure_window(), bluish));
    EXPECT_TRUE(has_pixel(picker.day_labels[6]->ensure_window(), bluish));
    EXPECT_FALSE(has_pixel(picker.day_labels[6]->ensure_window(), reddish));
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_TRUE(has_pixel(picker.day_labels[i]->ensure_window(), dark)) << i;
        EXPECT_FALSE(has_pixel(picker.day_labels[i]->ensure_window(), reddish)) << i;
    }
}

TEST_F(DatePickerTest, RowsFiveAndSixComeAndGoWithTheMonth) {
    auto& picker = open(2015, 2);  // 28 days from a Sunday
    // The frame is taken once and used after each change of month: the buttons in it are replaced
    // while the frame stays.
    HWND days = GetParent(picker.day_button(1)->ensure_window());
    ASSERT_EQ(picker.weeks().size(), 4u);
    EXPECT_EQ(button_rows(picker).size(), 4u);
    // Seven headings and one button for each day. Buttons left over from another month would raise
    // the count even if they were hidden.
    EXPECT_EQ(child_window_count(days), 7 + 28);
    EXPECT_EQ(picker.day_button(29), nullptr);

    for (int i = 0; i < 3; ++i) picker.right_mon->click();  // to May 2015: six weeks
    settle();
    EXPECT_EQ(picker.month_lbl->text(), "05");
    EXPECT_EQ(button_rows(picker).size(), 6u);
    // May 2015 starts on a Friday, so day 31 takes slot 35 counted from 0, the first of the sixth
    // row.
    EXPECT_EQ(picker.day_cell(31).row, 6);
    EXPECT_EQ(child_window_count(days), 7 + 31);

    for (int i = 0; i < 3; ++i) picker.left_mon->click();
    settle();
    EXPECT_EQ(picker.month_lbl->text(), "02");
    EXPECT_EQ(button_rows(picker).size(), 4u);
    EXPECT_EQ(child_window_count(days), 7 + 28);
    EXPECT_EQ(picker.day_button(30), nullptr);
    EXPECT_EQ(picker.day_cell(28).row, 4);
}

TEST_F(DatePickerTest, NavigationChangesOnlyTheMonthOrOnlyTheYear) {
    struct Step {
        const char* what;
        // A pointer to a member, so that the table can be written before there is a picker to
        // point into.
        qm::CharButton* qm::DatePicker::*button;
        const char* month;
        const char* year;
    };
    // One picker goes through all the steps, each from where the last one left it, so the order
    // matters: 2021/01, 2021/12, 2021/01, 2021/02, 2022/02, 2021/02, 2020/02.
    const Step steps[] = {
        {"month back from 01 wraps in the same year", &qm::DatePicker::left_mon, "12", "2021"},
        {"month on from 12 wraps in the same year", &qm::DatePicker::right_mon, "01", "2021"},
        {"month on", &qm::DatePicker::right_mon, "02", "2021"},
        {"year on keeps the month", &qm::DatePicker::right_yr, "02", "2022"},
        {"year back keeps the month", &qm::DatePicker::left_yr, "02", "2021"},
        {"year back again", &qm::DatePicker::left_yr, "02", "2020"},
    };
    auto& picker = open(2021, 1);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        (picker.*s.button)->click();
        settle();
        EXPECT_EQ(picker.month_lbl->text(), s.month);
        EXPECT_EQ(picker.year_lbl->text(), s.year);
    }
    // The days follow what is shown: February 2020 has 29.
    EXPECT_NE(picker.day_button(29), nullptr);
    EXPECT_EQ(picker.day_button(30), nullptr);
}

// Two quick clicks are two steps, not one click and a lost double click.
TEST_F(DatePickerTest, QuickSecondClickStepsAgain) {
    auto& picker = open(2021, 3);
    HWND button = picker.right_mon->ensure_window();
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // In a double click the second press arrives as this message in place of WM_LBUTTONDOWN.
    // Sending it directly makes the test independent of timing; March plus two steps is May.
    SendMessageW(button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    settle();
    EXPECT_EQ(picker.month_lbl->text(), "05");
}

TEST_F(DatePickerTest, YearButtonsStopAtTheRange) {
    struct Case {
        int year;
        bool back, on;
    };
    for (const Case c : {Case{1, false, true}, Case{9999, true, false}, Case{2021, true, true}}) {
        SCOPED_TRACE(c.year);
        auto& picker = open(c.year, 6);
        EXPECT_EQ(picker.left_yr->enabled(), c.back);
        EXPECT_EQ(picker.right_yr->enabled(), c.on);
        // A click on a disabled button does nothing.
        (c.back ? picker.right_yr : picker.left_yr)->click();
        settle();
        // For the years 1 and 9999 the click went to the disabled button, so the year must stand.
        // For 2021 it went to an enabled one and the year moved on, so it is not compared.
        if (!c.back || !c.on) {
            EXPECT_EQ(picker.year_lbl->text(), std::to_string(c.year));
        }
        // Closed before the next round opens another, since TearDown knows only the last picker.
        picker.close();
    }
    auto& picker = open(9999, 12);
    picker.left_yr->click();
    settle();
    EXPECT_EQ(picker.year_lbl->text(), "9998");
    EXPECT_TRUE(picker.right_yr->enabled());
}

// Reaching the first year disables the year-back button; leaving it again
// gives the button back, and it steps back again.
TEST_F(DatePickerTest, YearBackReturnsAfterTheFirstYearIsLeft) {
    auto& picker = open(2, 6);
    ASSERT_TRUE(picker.left_yr->enabled());
    picker.left_yr->click();
    settle();
    EXPECT_EQ(picker.year_lbl->text(), "1");
    // Asked after a step and not at opening: the limits must be worked out again whenever the year
    // changes.
    EXPECT_FALSE(picker.left_yr->enabled());
    EXPECT_NE(picker.day_button(30), nullptr) << "June of the year 1 has 30 days";

    picker.right_yr->click();
    settle();
    EXPECT_EQ(picker.year_lbl->text(), "2");
    EXPECT_EQ(picker.month_lbl->text(), "06");
    EXPECT_TRUE(picker.left_yr->enabled());
    picker.left_yr->click();
    settle();
    EXPECT_EQ(picker.year_lbl->text(), "1");

    // Leaving the first year by the month buttons changes nothing: the year stays.
    picker.right_mon->click();
    settle();
    EXPECT_EQ(picker.year_lbl->text(), "1");
    // Changing the month must not enable the button by the way.
    EXPECT_FALSE(picker.left_yr->enabled());
}

TEST_F(DatePickerTest, PressingADayWritesItsDateAndCloses) {
    struct Case {
        int day;
        const char* text;
    };
    for (const Case c : {Case{7, "2021/03/07"}, Case{15, "2021/03/15"}, Case{31, "2021/03/31"}}) {
        SCOPED_TRACE(c.day);
        label_->set_text("2020/01/01");
        auto& picker = open(2021, 3);
        // Kept from before the pick, so that IsWindow can tell afterwards that the window was
        // destroyed and not merely hidden.
        HWND hwnd = picker.window();
        // Only the press: the release never comes, the pick is made.
        HWND button = picker.day_button(c.day)->ensure_window();
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        settle();
        EXPECT_EQ(label_->text(), c.text);
        EXPECT_FALSE(picker.is_open());
        EXPECT_FALSE(IsWindow(hwnd));
        // The picker disables the main window while it is open; without this being undone the
        // program would no longer take the mouse.
        EXPECT_TRUE(IsWindowEnabled(main_->window()));
    }
}

// A release alone picks nothing; Space or Enter on a day, as the keyboard
// delivers them through the message loop, pick it as a press does.
TEST_F(DatePickerTest, ReleaseAlonePicksNothingAndSpaceOrEnterPick) {
    for (WPARAM key : {WPARAM{VK_SPACE}, WPARAM{VK_RETURN}}) {
        SCOPED_TRACE(key);
        label_->set_text("2020/01/01");
        auto& picker = open(2021, 3);
        HWND button = picker.day_button(7)->ensure_window();
        SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        settle();
        EXPECT_EQ(label_->text(), "2020/01/01");
        ASSERT_TRUE(picker.is_open());
        SetFocus(button);
        // Posted, because a sent message would go straight to the button's window procedure and
        // pass by the message loop, where keys may be handled first.
        PostMessageW(button, WM_KEYDOWN, key, 1);
        // The top two bits mark a key that was down and is now released, and the low word is a
        // repeat count of 1, as in a real key release.
        PostMessageW(button, WM_KEYUP, key, 0xC0000001);
        settle();
        EXPECT_EQ(label_->text(), "2021/03/07");
        EXPECT_FALSE(picker.is_open());
    }
}

TEST_F(DatePickerTest, CloseButtonLeavesTheLabel) {
    auto& picker = open(2021, 3);
    HWND hwnd = picker.window();
    // The command that a click on the close button in the title bar produces.
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    settle();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(label_->text(), "2020/01/01");
}

TEST_F(DatePickerTest, MainWindowIgnoresTheMouseUntilThePickerGoes) {
    struct Case {
        const char* what;
        void (*finish)(qm::DatePicker&);
    };
    const Case cases[] = {
        {"a day is picked", [](qm::DatePicker& p) { p.day_button(7)->press(); }},
        {"the close button", [](qm::DatePicker& p) { SendMessageW(p.window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks_ = 0;
        // Shows first that real clicks arrive at all; otherwise an unchanged count under the open
        // picker would prove nothing.
        click_at(center_of(target_->ensure_window()));
        ASSERT_EQ(clicks_, 1) << "a real click reaches the main window";

        auto& picker = open(2021, 3);
        EXPECT_FALSE(IsWindowEnabled(main_->window()));
        // The target is not covered by the picker, so only the disabled state of the main window
        // can keep this click away.
        click_at(center_of(target_->ensure_window()));
        EXPECT_EQ(clicks_, 1);

        c.finish(picker);
        settle();
        EXPECT_FALSE(picker.is_open());
        EXPECT_TRUE(IsWindowEnabled(main_->window()));
        click_at(center_of(target_->ensure_window()));
        EXPECT_EQ(clicks_, 2);
    }
}

TEST_F(DatePickerTest, PickerKeepsItsPlaceBesideTheMainWindow) {
    auto& picker = open(2021, 3);
    const POINT place = expected_place();
    EXPECT_EQ(rect_of(picker.window()).left, place.x);
    EXPECT_EQ(rect_of(picker.window()).top, place.y);

    // Dragged away, it comes back.
    SetWindowPos(picker.window(), nullptr, 700, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settle();
    EXPECT_EQ(rect_of(picker.window()).left, place.x);
    EXPECT_EQ(rect_of(picker.window()).top, place.y);

    // The main window moves: the picker stays until its next configure event.
    main_->move_to(120, 90);
    settle();
    EXPECT_EQ(rect_of(picker.window()).left, place.x);
    picker.right_mon->click();  // rebuilding the days is one
    settle();
    // Worked out anew from the moved main window, while place still holds the old spot. At 96 DPI
    // a window at 120, 90 puts the picker at 544, 120.
    const POINT moved = expected_place();
    EXPECT_EQ(rect_of(picker.window()).left, moved.x);
    EXPECT_EQ(rect_of(picker.window()).top, moved.y);
}

TEST_F(DatePickerTest, EachOpeningStartsAtTheMonthGivenNotTheOnePicked) {
    auto& first = open(2021, 3);
    first.right_mon->click();
    settle();
    first.day_button(9)->press();
    settle();
    EXPECT_EQ(label_->text(), "2021/04/09");
    auto& again = open(2021, 3);
    EXPECT_EQ(again.month_lbl->text(), "03");
    EXPECT_EQ(again.year_lbl->text(), "2021");
}

TEST_F(DatePickerTest, ClosingTheMainWindowTakesThePickerWithIt) {
    // A main window of its own, because the test destroys it and the suite still needs the shared
    // one.
    auto* other = new qm::TopLevel(qm::TopLevel::Args{.title = "other main", .width = 200, .height = 100});
    other->show_window();
    qm::Label& label = other->add<qm::Label>(qm::Label::Args{.text = "x"});
    // Opened without the fixture's open(), so picker_ stays null and TearDown has nothing to
    // close.
    auto& picker = qm::open_date_picker(other->window(), label, date(2021, 3), 0, 0);
    settle();
    HWND hwnd = picker.window();
    ASSERT_TRUE(IsWindow(hwnd));
    delete other;
    settle();
    EXPECT_FALSE(IsWindow(hwnd));
    // The picker must notice the end of its window although nobody called close().
    EXPECT_FALSE(picker.is_open());
}

}  // namespace

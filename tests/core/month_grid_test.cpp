/*
 * Checks the month arithmetic behind a date picker: how days fall into week rows, how navigation
 * steps, and how dates are worded. Hand-picked months pin exact places through place_of, then a
 * sweep over the whole year range rebuilds each grid from std::chrono and compares it cell by
 * cell. The remaining tests are tables of literal inputs and results, weighted towards the first
 * and last years. No test shares state with another.
 */
#include "widgets/month_grid.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using qm::CalendarWeek;
using qm::YearMonth;

// Row (from 1, as the picker's grid counts below its headings) and column of a day.
struct Place {
    int row = 0;
    int column = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

// Searches row by row and returns the first match, so a day appearing twice goes unnoticed here. A
// missing day gives {0, 0}, which no expected place equals because rows count from 1. Blank cells
// hold 0, so asking for day 0 would find a blank.
Place place_of(const std::vector<CalendarWeek>& weeks, int day) {
    for (std::size_t w = 0; w < weeks.size(); ++w) {
        for (std::size_t d = 0; d < 7; ++d) {
            if (weeks[w][d] == day) return {static_cast<int>(w) + 1, static_cast<int>(d)};
        }
    }
    return {};
}

TEST(MonthGrid, KnownMonthsPlaceTheirDays) {
    struct Case {
        int year, month;
        std::size_t rows;
        int day;
        Place place;
    };
    // A place follows from the weekday of the 1st: 2021/1 starts on Friday, column 5, so the 31st
    // is cell 5 + 30 = 35, which is row 35 / 7 + 1 = 6, column 0.
    const Case cases[] = {
        {2021, 1, 6, 1, {1, 5}},                              // a Friday
        {2021, 1, 6, 31, {6, 0}},                             // a Sunday on the sixth row
        {2015, 2, 4, 1, {1, 0}},                              // 28 days from a Sunday: exactly four rows
        {2015, 2, 4, 28, {4, 6}},  {2024, 2, 5, 29, {5, 4}},  // leap day
        {2021, 3, 5, 7, {2, 0}},   {1, 1, 5, 1, {1, 1}},      // 0001-01-01 was a Monday
        {9999, 12, 5, 31, {5, 5}},                            // 9999-12-31 was a Friday
        {2000, 2, 5, 29, {5, 2}},                             // divisible by 400: a leap year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month) + " day " + std::to_string(c.day));
        const auto weeks = qm::month_weeks(c.year, c.month);
        EXPECT_EQ(weeks.size(), c.rows);
        EXPECT_EQ(place_of(weeks, c.day), c.place);
    }
}

// Every month of the whole range against the standard library's calendar:
// each day appears once, at its weekday, in consecutive places, with no
// empty week at either end.
TEST(MonthGrid, EveryMonthAgreesWithTheStandardCalendar) {
    using namespace std::chrono;
    for (int y = qm::first_calendar_year; y <= qm::last_calendar_year; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const auto weeks = qm::month_weeks(y, m);
            const year_month_day first{year{y}, month{static_cast<unsigned>(m)}, day{1}};
            const auto last = year_month_day_last{year{y}, month_day_last{month{static_cast<unsigned>(m)}}};
            // The day is made signed because the cell arithmetic below goes negative before the
            // 1st.
            const int length = static_cast<int>(static_cast<unsigned>(last.day()));
            // c_encoding counts Sunday as 0, which matches the grid's first column, so the weekday
            // is also the number of blanks before the 1st.
            const int lead = static_cast<int>(weekday{sys_days{first}}.c_encoding());
            // Adding 6 rounds the division up to whole weeks: 2015/2 gives (0 + 28 + 6) / 7 = 4,
            // and 2021/1 gives (5 + 31 + 6) / 7 = 6.
            const std::size_t rows = static_cast<std::size_t>((lead + length + 6) / 7);
            // Has to be an ASSERT: the loop below indexes weeks by this row count and would run
            // past the end of a shorter grid.
            ASSERT_EQ(weeks.size(), rows) << y << "/" << m;
            ASSERT_GE(weeks.size(), 4u);
            ASSERT_LE(weeks.size(), 6u);
            for (std::size_t i = 0; i < rows * 7; ++i) {
                // With a lead of 5, cell 0 gives -4 and cell 5 gives 1. Numbers outside 1 to
                // length are blanks, expected as 0.
                const int expected = static_cast<int>(i) - lead + 1;
                const int want = expected >= 1 && expected <= length ? expected : 0;
                ASSERT_EQ(weeks[i / 7][i % 7], want) << y << "/" << m << " place " << i;
            }
        }
    }
}

TEST(MonthGrid, OutOfRangeInputIsRefused) {
    // Each entry breaks one bound and keeps the other field valid, so a check missing for either
    // field shows up by itself.
    const YearMonth bad[] = {{0, 1}, {10000, 1}, {2021, 0}, {2021, 13}, {-5, 6}};
    for (const auto& ym : bad) {
        EXPECT_THROW(qm::month_weeks(ym.year, ym.month), std::out_of_range) << ym.year << "/" << ym.month;
    }
}

TEST(MonthGrid, NavigationChangesOnlyOneOfYearAndMonth) {
    struct Case {
        const char* what;
        // Each step takes a month by value and returns the new one, so the four functions fit one
        // table.
        YearMonth (*step)(YearMonth);
        YearMonth from, to;
    };
    const Case cases[] = {
        {"previous month wraps in the same year", qm::previous_month, {2021, 1}, {2021, 12}},
        {"previous month", qm::previous_month, {2021, 7}, {2021, 6}},
        {"next month wraps in the same year", qm::next_month, {2021, 12}, {2021, 1}},
        {"next month", qm::next_month, {2021, 7}, {2021, 8}},
        {"previous year keeps the month", qm::previous_year, {2021, 3}, {2020, 3}},
        {"next year keeps the month", qm::next_year, {2021, 3}, {2022, 3}},
        {"no year before the first", qm::previous_year, {1, 5}, {1, 5}},
        {"no year after the last", qm::next_year, {9999, 5}, {9999, 5}},
        {"month wraps at the first year", qm::previous_month, {1, 1}, {1, 12}},
        {"month wraps at the last year", qm::next_month, {9999, 12}, {9999, 1}},
    };
    for (const auto& c : cases) {
        const YearMonth got = c.step(c.from);
        // Year and month are compared separately, so a month step that carried into the year fails
        // on the year.
        EXPECT_EQ(got.year, c.to.year) << c.what;
        EXPECT_EQ(got.month, c.to.month) << c.what;
    }
}

TEST(MonthGrid, YearBoundsAreReported) {
    struct Case {
        int year;
        bool previous, next;
    };
    // Values on and just inside each bound; the month is fixed at 6, since only the year varies
    // here.
    const Case cases[] = {{1, false, true}, {2, true, true}, {9998, true, true}, {9999, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(qm::has_previous_year({c.year, 6}), c.previous) << c.year;
        EXPECT_EQ(qm::has_next_year({c.year, 6}), c.next) << c.year;
    }
}

TEST(MonthGrid, TextsOfMonthsYearsAndPicks) {
    EXPECT_EQ(qm::month_text(1), "01");
    EXPECT_EQ(qm::month_text(12), "12");
    EXPECT_EQ(qm::year_text(2021), "2021");
    EXPECT_EQ(qm::year_text(7), "7");
    struct Case {
        int year, month, day;
        const char* text;
    };
    // Unlike year_text, which leaves 7 as "7", a picked date pads the year to four digits: 987
    // becomes "0987".
    const Case cases[] = {
        {2021, 3, 7, "2021/03/07"},
        {2021, 3, 15, "2021/03/15"},
        {2021, 12, 31, "2021/12/31"},
        {987, 1, 1, "0987/01/01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::picked_date_text(c.year, c.month, c.day), c.text);
    }
}

// The whole date a day button says to a screen reader, with its weekday.
TEST(MonthGrid, SpokenDatesSayTheWholeDateAndTheWeekday) {
    struct Case {
        int year, month, day;
        const char* text;
    };
    // Spoken dates pad nothing, so year 1 is read as "1年". The first and last dates of the range
    // are included.
    const Case cases[] = {
        {2027, 1, 4, "2027年1月4日 月曜日"},
        {2000, 2, 29, "2000年2月29日 火曜日"},
        {2024, 12, 1, "2024年12月1日 日曜日"},
        {1, 1, 1, "1年1月1日 月曜日"},
        {9999, 12, 31, "9999年12月31日 金曜日"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::spoken_date(c.year, c.month, c.day), c.text);
    }
}

}  // namespace

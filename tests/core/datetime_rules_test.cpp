// Calendar rules: reading the forms' date and time texts, the texts shown
// and handed to the scheduler, and the arithmetic of the forms' moments.
#include <gtest/gtest.h>

#include <optional>

#include "fakes.h"
#include "scheduling/datetime_rules.h"

namespace qm {
namespace {

using fakes::moment;

// Checks the calendar rules against tables of literal cases, where each row feeds one rule and
// names the exact result expected. Reading typed date and time texts gives an optional moment, so
// a refusal is a value to compare and not an exception. The text rules are checked next, then leap
// years, month lengths and weekdays, and last the minute and year arithmetic that the start and
// expiration of a new form agree with. The tests share no state and may run in any order.
TEST(DateAndTime, ReadsRealDatesAndTimesOnly) {
    const struct {
        const char* date;
        const char* hour;
        const char* minute;
        // A refused text gives nullopt and never a corrected moment: 2021/02/29 becomes neither 28
        // February nor 1 March.
        std::optional<LocalDateTime> value;
    } cases[] = {
        {"2021/03/05", "9", "7", moment(2021, 3, 5, 9, 7)},
        {"2021/03/05", "09", "07", moment(2021, 3, 5, 9, 7)},
        {"2021/03/05", "0", "0", moment(2021, 3, 5, 0, 0)},
        {"2021/03/05", "23", "59", moment(2021, 3, 5, 23, 59)},
        {"２０２１/０３/０５", "\u3000９\u3000", "７", moment(2021, 3, 5, 9, 7)},
        {"2021/ 3 /5", " 9", "7 ", moment(2021, 3, 5, 9, 7)},
        {"2021/03/05/extra", "9", "7", moment(2021, 3, 5, 9, 7)},  // the first three pieces
        {"2020/02/29", "10", "0", moment(2020, 2, 29, 10, 0)},
        {"2000/02/29", "10", "0", moment(2000, 2, 29, 10, 0)},
        {"2021/04/30", "10", "0", moment(2021, 4, 30, 10, 0)},
        {"2021/12/31", "10", "0", moment(2021, 12, 31, 10, 0)},
        {"2021/02/29", "10", "0", std::nullopt},
        {"1900/02/29", "10", "0", std::nullopt},
        {"2021/04/31", "10", "0", std::nullopt},
        {"2021/13/01", "10", "0", std::nullopt},
        {"2021/00/10", "10", "0", std::nullopt},
        {"2021/01/00", "10", "0", std::nullopt},
        {"0000/01/01", "10", "0", std::nullopt},
        {"2021/03/05", "24", "0", std::nullopt},
        {"2021/03/05", "-1", "0", std::nullopt},
        {"2021/03/05", "10", "60", std::nullopt},
        {"2021/03/05", "10", "", std::nullopt},
        {"2021/03/05", "", "0", std::nullopt},
        {"2021/03/05", "9時", "0", std::nullopt},
        {"2021/03", "10", "0", std::nullopt},
        {"2021-03-05", "10", "0", std::nullopt},
        {"", "10", "0", std::nullopt},
        {"2021//05", "10", "0", std::nullopt},
    };
    // An empty optional equals only another empty one, so a row fails both when a bad text is read
    // and when a good one is refused. EXPECT lets the loop go on, and the streamed texts tell
    // which row failed.
    for (const auto& c : cases) {
        EXPECT_EQ(parse_date_and_time(c.date, c.hour, c.minute), c.value) << c.date << " " << c.hour << ":" << c.minute;
    }
}

// The padding works on the typed characters and not on a parsed number. A single character gets an
// ASCII zero in front, and anything longer stays as it is: "９" is one character, though three
// bytes in UTF-8, and becomes "0９", while " 9" keeps its space and "007" is not shortened.
TEST(DateAndTime, MomentTextPadsHourAndMinuteAsTyped) {
    const struct {
        const char* date;
        const char* hour;
        const char* minute;
        const char* text;
    } cases[] = {
        {"2021/03/05", "9", "7", "2021/03/05 09:07"},        {"2021/03/05", "7", "5", "2021/03/05 07:05"},
        {"2021/03/05", "07", "05", "2021/03/05 07:05"},      {"2021/03/05", "23", "59", "2021/03/05 23:59"},
        {"2021/03/05", "９", "０７", "2021/03/05 0９:０７"}, {"2021/03/05", " 9", "007", "2021/03/05  9:007"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moment_text(c.date, c.hour, c.minute), c.text);
    }
}

// The two texts differ in their separators and in the time part: the scheduler's has dashes, a T
// and seconds, the label only slashes and the date. Both pad month and day to two digits.
TEST(DateAndTime, SchedulerAndDateLabelTexts) {
    EXPECT_EQ(datetime_text(moment(2021, 3, 5, 9, 7)), "2021-03-05T09:07:00");
    EXPECT_EQ(datetime_text(moment(2021, 12, 31, 23, 59)), "2021-12-31T23:59:00");
    EXPECT_EQ(datetime_text(moment(987, 1, 2, 0, 0)), "0987-01-02T00:00:00");
    EXPECT_EQ(date_text(moment(2021, 3, 5, 9, 7)), "2021/03/05");
    EXPECT_EQ(date_text(moment(2022, 11, 30, 0, 0)), "2022/11/30");
}

// The date label always shows four digits of the year, so that a request
// reads back the date it shows, also below the year 1000.
TEST(DateAndTime, DateTextOfEarlyYearsHasFourDigitsAndReadsBack) {
    const struct {
        int year, month, day;
        const char* text;
    } cases[] = {
        {1, 1, 1, "0001/01/01"},   {9, 12, 31, "0009/12/31"},   {10, 2, 3, "0010/02/03"},   {99, 7, 4, "0099/07/04"},
        {100, 3, 1, "0100/03/01"}, {999, 12, 31, "0999/12/31"}, {1000, 1, 1, "1000/01/01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LocalDateTime m = moment(c.year, c.month, c.day, 8, 30);
        EXPECT_EQ(date_text(m), c.text);
        // The hour and minute repeat the 8:30 of the moment above, but only the date is compared,
        // since the label carries no time.
        const auto back = parse_date_and_time(date_text(m), "8", "30");
        // ASSERT ends the test here, because the lines below dereference the optional.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->year, c.year);
        EXPECT_EQ(back->month, c.month);
        EXPECT_EQ(back->day, c.day);
    }
}

// The century rows tell the full Gregorian rule from a plain division by four: 1900 is divisible
// by 100 but not by 400 and has no leap day, 2000 is divisible by 400 and has one.
TEST(Calendar, LeapYearsMonthLengthsAndWeekdays) {
    EXPECT_TRUE(is_leap_year(2020));
    EXPECT_TRUE(is_leap_year(2000));
    EXPECT_FALSE(is_leap_year(1900));
    EXPECT_FALSE(is_leap_year(2021));
    // A month outside 1 to 12 has length 0, so no day number from 1 up fits into it.
    const struct {
        int year, month, days;
    } lengths[] = {{2021, 1, 31},  {2021, 2, 28}, {2020, 2, 29}, {2021, 4, 30},
                   {2021, 12, 31}, {2021, 0, 0},  {2021, 13, 0}};
    for (const auto& c : lengths) {
        EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "/" << c.month;
    }
    // Weekdays count from Sunday as 0 to Saturday as 6: 1 August 2021 was a Sunday, 1 January 2000
    // a Saturday.
    const struct {
        int year, month, day, weekday;
    } weekdays[] = {{1970, 1, 1, 4}, {2000, 1, 1, 6},  {2021, 3, 5, 5},
                    {2021, 8, 1, 0}, {2024, 2, 29, 4}, {1600, 3, 1, 3}};
    for (const auto& c : weekdays) {
        EXPECT_EQ(day_of_week(c.year, c.month, c.day), c.weekday) << c.year << "/" << c.month << "/" << c.day;
    }
}

// Seconds and the part below them pass through unchanged, and the count may be negative. The last
// row adds 60 * 24 * 365 = 525600 minutes and lands on the same date a year later, because no 29
// February lies between.
TEST(Calendar, AddingMinutesCrossesDaysMonthsAndYears) {
    const struct {
        LocalDateTime from;
        long long minutes;
        LocalDateTime to;
    } cases[] = {
        {moment(2021, 3, 5, 9, 7), 1, moment(2021, 3, 5, 9, 8)},
        {moment(2021, 3, 5, 9, 59), 1, moment(2021, 3, 5, 10, 0)},
        {moment(2021, 12, 31, 23, 59, 30), 1, moment(2022, 1, 1, 0, 0, 30)},
        {moment(2020, 2, 28, 23, 59), 1, moment(2020, 2, 29, 0, 0)},
        {moment(2021, 2, 28, 23, 59), 1, moment(2021, 3, 1, 0, 0)},
        {moment(2021, 1, 1, 0, 0, 5, 250000), -1, moment(2020, 12, 31, 23, 59, 5, 250000)},
        {moment(2021, 3, 5, 9, 7), 60 * 24 * 365, moment(2022, 3, 5, 9, 7)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(add_minutes(c.from, c.minutes), c.to) << datetime_text(c.from) << " + " << c.minutes;
    }
}

// Only 29 February needs adjusting, to the 28th when the next year has no such day. The 28th stays
// the 28th even when the next year is a leap year.
TEST(Calendar, AddingOneYearKeepsMonthDayAndTime) {
    EXPECT_EQ(add_one_year(moment(2021, 3, 5, 9, 7, 12, 500)), moment(2022, 3, 5, 9, 7, 12, 500));
    EXPECT_EQ(add_one_year(moment(2020, 2, 29, 10, 0)), moment(2021, 2, 28, 10, 0));
    EXPECT_EQ(add_one_year(moment(2019, 2, 28, 10, 0)), moment(2020, 2, 28, 10, 0));
    // The expiration moment of a form built at 23:59:30 on 28 February of
    // the year before a leap year: year first, then the minute.
    const LocalDateTime built = moment(2019, 2, 28, 23, 59, 30);
    EXPECT_EQ(add_minutes(add_one_year(built), 1), moment(2020, 2, 29, 0, 0, 30));
    // The minute alone crosses into March here. Adding the year after it would give 1 March 2020,
    // a day later than the line above.
    EXPECT_EQ(add_minutes(built, 1), moment(2019, 3, 1, 0, 0, 30));
}

// The start is one minute after now; the expiration is one year after now and then one minute. In
// the last row 29 February 2020 12:00 first becomes 28 February 2021 12:00 and then 12:01.
TEST(Calendar, MomentsOfANewForm) {
    const struct {
        LocalDateTime now;
        LocalDateTime start;
        LocalDateTime expiration;
    } cases[] = {
        {moment(2021, 3, 5, 9, 6, 12, 345), moment(2021, 3, 5, 9, 7, 12, 345), moment(2022, 3, 5, 9, 7, 12, 345)},
        {moment(2021, 12, 31, 23, 59, 30), moment(2022, 1, 1, 0, 0, 30), moment(2023, 1, 1, 0, 0, 30)},
        {moment(2019, 2, 28, 23, 59, 30), moment(2019, 3, 1, 0, 0, 30), moment(2020, 2, 29, 0, 0, 30)},
        {moment(2020, 2, 29, 12, 0), moment(2020, 2, 29, 12, 1), moment(2021, 2, 28, 12, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(start_moment(c.now), c.start) << datetime_text(c.now);
        EXPECT_EQ(expiration_moment(c.now), c.expiration) << datetime_text(c.now);
    }
}

}  // namespace
}  // namespace qm

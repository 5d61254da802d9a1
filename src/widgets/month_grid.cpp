#include "widgets/month_grid.h"

#include <cstdio>
#include <stdexcept>

#include "scheduling/datetime_rules.h"

namespace qm {

namespace {

void check_year_month(int year, int month) {
    if (year < first_calendar_year || year > last_calendar_year) {
        throw std::out_of_range("year out of range: " + std::to_string(year));
    }
    if (month < 1 || month > 12) {
        throw std::out_of_range("month out of range: " + std::to_string(month));
    }
}

}  // namespace

std::vector<CalendarWeek> month_weeks(int year, int month) {
    check_year_month(year, month);
    const int length = days_in_month(year, month);
    std::vector<CalendarWeek> weeks;
    CalendarWeek week{};
    // The place of the 1st in its week: for a month that starts on a Wednesday it is 3, and the
    // first week reads 0 0 0 1 2 3 4.
    int place = day_of_week(year, month, 1);
    for (int day = 1; day <= length; ++day) {
        week[static_cast<std::size_t>(place)] = day;
        if (++place == 7) {
            weeks.push_back(week);
            week = {};
            place = 0;
        }
    }
    // A month that ends on a Saturday has stored its last week already; without the test a week of
    // zeros would follow.
    if (place != 0) weeks.push_back(week);
    return weeks;
}

YearMonth previous_month(YearMonth shown) { return {shown.year, shown.month == 1 ? 12 : shown.month - 1}; }

YearMonth next_month(YearMonth shown) { return {shown.year, shown.month == 12 ? 1 : shown.month + 1}; }

bool has_previous_year(YearMonth shown) { return shown.year > first_calendar_year; }

bool has_next_year(YearMonth shown) { return shown.year < last_calendar_year; }

YearMonth previous_year(YearMonth shown) {
    return {has_previous_year(shown) ? shown.year - 1 : shown.year, shown.month};
}

YearMonth next_year(YearMonth shown) { return {has_next_year(shown) ? shown.year + 1 : shown.year, shown.month}; }

std::string month_text(int month) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", month);
    return text;
}

std::string year_text(int year) { return std::to_string(year); }

std::string picked_date_text(int year, int month, int day) {
    char text[32];
    // Unlike year_text, this pads the year: 7, 3, 1 gives "0007/03/01".
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
    return text;
}

std::string spoken_date(int year, int month, int day) {
    static const char* const weekdays[] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};
    return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日 " +
           weekdays[day_of_week(year, month, day)];
}

}  // namespace qm

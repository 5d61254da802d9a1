#include "widgets/month_grid.h"

#include <cstdio>
#include <stdexcept>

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

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long days_from_civil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    check_year_month(year, month);
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : lengths[month - 1];
}

int weekday_of(int year, int month, int day) {
    if (day < 1 || day > days_in_month(year, month)) {
        throw std::out_of_range("day out of range: " + std::to_string(day));
    }
    // 1970-01-01 was a Thursday (4 with Sunday as 0).
    const long long days = days_from_civil(year, month, day);
    const long long wd = (days % 7 + 7 + 4) % 7;
    return static_cast<int>(wd);
}

std::vector<CalendarWeek> month_weeks(int year, int month) {
    const int length = days_in_month(year, month);
    std::vector<CalendarWeek> weeks;
    CalendarWeek week{};
    int place = weekday_of(year, month, 1);
    for (int day = 1; day <= length; ++day) {
        week[static_cast<std::size_t>(place)] = day;
        if (++place == 7) {
            weeks.push_back(week);
            week = {};
            place = 0;
        }
    }
    if (place != 0) weeks.push_back(week);
    return weeks;
}

YearMonth previous_month(YearMonth shown) {
    return {shown.year, shown.month == 1 ? 12 : shown.month - 1};
}

YearMonth next_month(YearMonth shown) {
    return {shown.year, shown.month == 12 ? 1 : shown.month + 1};
}

bool has_previous_year(YearMonth shown) { return shown.year > first_calendar_year; }

bool has_next_year(YearMonth shown) { return shown.year < last_calendar_year; }

YearMonth previous_year(YearMonth shown) {
    return {has_previous_year(shown) ? shown.year - 1 : shown.year, shown.month};
}

YearMonth next_year(YearMonth shown) {
    return {has_next_year(shown) ? shown.year + 1 : shown.year, shown.month};
}

std::string month_text(int month) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", month);
    return text;
}

std::string year_text(int year) { return std::to_string(year); }

std::string picked_date_text(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
    return text;
}

}  // namespace qm

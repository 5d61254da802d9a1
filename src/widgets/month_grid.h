#pragma once
// The calendar arithmetic behind the date picker: a month as weeks that start
// on Sunday, the picker's navigation and the date text of a pick.
// Proleptic Gregorian calendar, years 1 to 9999.
#include <array>
#include <string>
#include <vector>

namespace qm {

inline constexpr int first_calendar_year = 1;
inline constexpr int last_calendar_year = 9999;

// Seven day numbers from Sunday to Saturday; 0 marks a place outside the month.
using CalendarWeek = std::array<int, 7>;

struct YearMonth {
    int year = 1;
    int month = 1;  // 1 to 12

    friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

// The weeks of the month from the first to the last: four to six weeks.
// Throws std::out_of_range for a month outside 1..12 or a year outside 1..9999.
std::vector<CalendarWeek> month_weeks(int year, int month);

// Navigation: the month wraps round inside the same year; the year stays
// within 1..9999 (at a bound it does not move).
YearMonth previous_month(YearMonth shown);
YearMonth next_month(YearMonth shown);
YearMonth previous_year(YearMonth shown);
YearMonth next_year(YearMonth shown);
bool has_previous_year(YearMonth shown);
bool has_next_year(YearMonth shown);

// "01" .. "12" as the picker shows a month.
std::string month_text(int month);
// The year as the picker shows it: all its digits, no padding.
std::string year_text(int year);
// The date text of a pick: "2021/03/07".
std::string picked_date_text(int year, int month, int day);
// A day as a screen reader says it: "2027年1月4日 月曜日".
std::string spoken_date(int year, int month, int day);

}  // namespace qm

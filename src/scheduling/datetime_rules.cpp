/*
 * Does calendar arithmetic on local wall-clock times and converts them to and from text. Typed
 * pieces and scheduler timestamps both pass through make_local_datetime, so a value parsed here is
 * a real calendar date with a time in range. Adding minutes goes by way of a day count since 1970
 * and back, which carries over months and years without special cases. No time zone or daylight
 * saving rule is applied, and text that does not parse gives none.
 */
#include "scheduling/datetime_rules.h"

#include <cstdio>
#include <vector>

#include "scheduling/text_rules.h"

namespace qm {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long days_from_civil(long long y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, which puts the leap day at the
    // end of the year and lets one formula give the day of the year. For 1970-01-01, y becomes
    // 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, int& year, int& month, int& day) {
    z += 719468;
    // Integer division rounds towards zero, so a negative z is shifted by 146096 first to round
    // down; doe then stays within 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March, so 0 to 9 are March to December, while 10 and 11 are January and
    // February, which belong to the next calendar year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

std::vector<std::string_view> split_at_slash(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
}

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return is_leap_year(year) ? 29 : 28;
    default: return 0;
    }
}

int day_of_week(int year, int month, int day) {
    // 1970-01-01 was a Thursday.
    const long long days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The remainder can be negative before 1970; adding 7 lifts it above zero and 4 stands for
    // Thursday, with Sunday as 0. 1969-12-31 has days -1 and gives 10 % 7 = 3, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

std::optional<LocalDateTime> make_local_datetime(int year, int month, int day, int hour, int minute) {
    if (year < 1 || year > 9999) return std::nullopt;
    if (month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > days_in_month(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    LocalDateTime moment;
    moment.year = year;
    moment.month = month;
    moment.day = day;
    moment.hour = hour;
    moment.minute = minute;
    return moment;
}

std::optional<LocalDateTime> parse_date_and_time(std::string_view date_text, std::string_view hour_text,
                                                 std::string_view minute_text) {
    const std::vector<std::string_view> pieces = split_at_slash(date_text);
    if (pieces.size() < 3) return std::nullopt;
    const std::optional<int> year = parse_whole_number(pieces[0]);
    const std::optional<int> month = parse_whole_number(pieces[1]);
    const std::optional<int> day = parse_whole_number(pieces[2]);
    const std::optional<int> hour = parse_whole_number(hour_text);
    const std::optional<int> minute = parse_whole_number(minute_text);
    if (!year || !month || !day || !hour || !minute) return std::nullopt;
    return make_local_datetime(*year, *month, *day, *hour, *minute);
}

std::string moment_text(std::string_view date_text, std::string_view hour_text, std::string_view minute_text) {
    std::string text(date_text);
    text += ' ';
    text += pad_two(hour_text);
    text += ':';
    text += pad_two(minute_text);
    return text;
}

std::string datetime_text(const LocalDateTime& moment) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", moment.year, moment.month, moment.day,
                  moment.hour, moment.minute, moment.second);
    return buffer;
}

std::optional<LocalDateTime> read_datetime_text(std::string_view text) {
    // Digits at fixed places, the separators between them.
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    // Text after the 19 characters of the shape is ignored, so an offset is neither checked nor
    // applied: 2026-12-24T10:00:00+09:00 reads as 10:00.
    if (text.size() < shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = text[i];
        if (shape[i] == 'd' ? c < '0' || c > '9' : c != shape[i]) return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t digits) {
        int n = 0;
        for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    std::optional<LocalDateTime> moment =
        make_local_datetime(number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2));
    const int second = number(17, 2);
    if (!moment || second > 59) return std::nullopt;
    moment->second = second;
    return moment;
}

std::string date_text(const LocalDateTime& moment) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", moment.year, moment.month, moment.day);
    return buffer;
}

LocalDateTime add_minutes(const LocalDateTime& moment, long long minutes) {
    const long long day_minutes = 24 * 60;
    long long total =
        days_from_civil(moment.year, static_cast<unsigned>(moment.month), static_cast<unsigned>(moment.day)) *
            day_minutes +
        moment.hour * 60 + moment.minute + minutes;
    long long days = total / day_minutes;
    long long rest = total % day_minutes;
    // One minute before 1970 has total -1, days 0 and rest -1; the correction makes that 1439
    // minutes on day -1, which is 23:59 on 1969-12-31.
    if (rest < 0) {
        rest += day_minutes;
        --days;
    }
    LocalDateTime result = moment;
    civil_from_days(days, result.year, result.month, result.day);
    result.hour = static_cast<int>(rest / 60);
    result.minute = static_cast<int>(rest % 60);
    return result;
}

LocalDateTime add_one_year(const LocalDateTime& moment) {
    LocalDateTime result = moment;
    result.year += 1;
    const int last_day = days_in_month(result.year, result.month);
    // February 29 has no match in the following year: 2024/02/29 becomes 2025/02/28.
    if (result.day > last_day) result.day = last_day;
    return result;
}

LocalDateTime start_moment(const LocalDateTime& now) { return add_minutes(now, 1); }

// The year is added before the minute, and the order shows at a leap day: 2024/02/28 23:59 gives
// 2025/03/01 00:00, while the minute first would give 2025/02/28 00:00.
LocalDateTime expiration_moment(const LocalDateTime& now) { return add_minutes(add_one_year(now), 1); }

}  // namespace qm

#pragma once
// Calendar rules on LocalDateTime: validity, the texts the forms and the
// scheduler use, and the arithmetic of the forms' start and expiration moments.
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.h"

namespace qm {

bool is_leap_year(int year);

// Days of `month` (1 to 12) in `year`; 0 for a month outside 1 to 12.
int days_in_month(int year, int month);

// Day of the week, 0 for Sunday to 6 for Saturday.
int day_of_week(int year, int month, int day);

// A local date and time with seconds 0 when the parts form a real date and
// time: year 1 to 9999, month 1 to 12, a day the month has, hour 0 to 23,
// minute 0 to 59.
std::optional<LocalDateTime> make_local_datetime(int year, int month, int day, int hour, int minute);

// Reads a date text (split at "/", the first three pieces are year, month and
// day), an hour text and a minute text, each piece a decimal whole number
// (parse_whole_number). nullopt when a piece is missing or not a number, or
// when the parts are no real date and time.
std::optional<LocalDateTime> parse_date_and_time(std::string_view date_text, std::string_view hour_text,
                                                 std::string_view minute_text);

// "2021/03/05 09:07": the date text unchanged, a blank, the hour text and the
// minute text each padded on the left with "0" to two characters, joined by ":".
std::string moment_text(std::string_view date_text, std::string_view hour_text, std::string_view minute_text);

// "2021-03-05T09:07:00": the local date-time as the scheduler takes it, without
// fraction and zone.
std::string datetime_text(const LocalDateTime& moment);

// The moment of a date-time text as datetime_text writes it, read from its
// first 19 characters (what follows, a zone, is not read); none for any
// other text or a moment that is no real date and time.
std::optional<LocalDateTime> read_datetime_text(std::string_view text);

// "2021/03/05": the date text of the forms' date labels.
std::string date_text(const LocalDateTime& moment);

// The moment `minutes` later (earlier when negative), across days, months and years.
LocalDateTime add_minutes(const LocalDateTime& moment, long long minutes);

// The same month, day and time one year later; 29 February becomes 28 February
// when the next year has no 29 February.
LocalDateTime add_one_year(const LocalDateTime& moment);

// The moments with which a trigger form starts, from the clock's reading
// when the form is built: the start one minute later, and the expiration
// one calendar year and then one minute later.
LocalDateTime start_moment(const LocalDateTime& now);
LocalDateTime expiration_moment(const LocalDateTime& now);

}  // namespace qm

/*
 * Finds the first value in a task document that breaks the schema, in one walk over the parsed
 * XML. The walk meets the elements in document order; kind_of turns an element's name and its
 * parent's into a Kind, and allowed hands the text to the check for that Kind. The duration and
 * date parsers move an index through the string and must use it up, so trailing characters refuse
 * a value. An element kind_of does not know passes, so a new rule needs an entry there and, for a
 * new form, a case in allowed.
 */
#include "schema_rules.h"

#include <cwctype>
#include <vector>

#include "xml_reader.h"

namespace standin {
namespace {

// ASCII digits alone count; a full-width digit ends the number and so refuses the value.
bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads one or more digits at `at`; their value, which saturates far above
// every bound the schema sets.
std::optional<double> read_number(const std::wstring& text, size_t& at) {
    const size_t start = at;
    // A double cannot wrap round as an integer would: 400 nines become infinity, which still
    // compares as above an upper bound.
    double value = 0;
    while (at < text.size() && is_digit(text[at])) value = value * 10 + (text[at++] - L'0');
    if (at == start) return std::nullopt;
    return value;
}

// Exactly `count` digits at `at`.
std::optional<int> read_fixed(const std::wstring& text, size_t& at, size_t count) {
    // On failure `at` stays where it was; it moves past the digits only once all of them have been
    // read.
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!is_digit(text[at + i])) return std::nullopt;
        value = value * 10 + (text[at + i] - L'0');
    }
    at += count;
    return value;
}

bool leap_year(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(long long year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is used as an index, so it must be 1 to 12; valid_date_time checks that before it
    // asks. February has 29 days in 2000 and 2024, 28 in 1900.
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

constexpr double minute = 60, day = 86400;

// What the schema allows for one element, by its name and its parent's.
enum class Kind { none, duration, repetition_interval, repetition_duration, days_interval, date_time, path };

Kind kind_of(const std::wstring& parent, const std::wstring& element) {
    // The suffix stands for all trigger elements, such as LogonTrigger or CalendarTrigger. The
    // length must exceed 7, so an element named just Trigger does not count, and compare is not
    // given a start before the text.
    const bool trigger = parent.size() > 7 && parent.compare(parent.size() - 7, 7, L"Trigger") == 0;
    if (parent == L"Repetition") {
        // repetitionType: Interval PT1M..P31D, Duration at least PT1M.
        if (element == L"Interval") return Kind::repetition_interval;
        if (element == L"Duration") return Kind::repetition_duration;
    }
    if (trigger) {
        // triggerBaseType: StartBoundary and EndBoundary are xs:dateTime,
        // ExecutionTimeLimit an xs:duration; the RandomDelay of time and
        // calendar triggers and the Delay of logon triggers xs:duration.
        if (element == L"StartBoundary" || element == L"EndBoundary") return Kind::date_time;
        if (element == L"ExecutionTimeLimit" || element == L"RandomDelay" || element == L"Delay") return Kind::duration;
    }
    // dailyScheduleType: DaysInterval an unsignedInt 1..365.
    if (parent == L"ScheduleByDay" && element == L"DaysInterval") return Kind::days_interval;
    // settingsType: ExecutionTimeLimit (PT0S: no limit) and
    // DeleteExpiredTaskAfter are xs:duration; so are the Duration and the
    // WaitTimeout of idleSettingsType.
    if (parent == L"Settings" && (element == L"ExecutionTimeLimit" || element == L"DeleteExpiredTaskAfter"))
        return Kind::duration;
    if (parent == L"IdleSettings" && (element == L"Duration" || element == L"WaitTimeout")) return Kind::duration;
    // execType: Command and WorkingDirectory are pathType, a nonEmptyString
    // of at most 260 characters; Arguments any xs:string.
    if (parent == L"Exec" && (element == L"Command" || element == L"WorkingDirectory")) return Kind::path;
    return Kind::none;
}

// Tests each bound against the end of the range that could break it. P1M is 28 to 31 days, so it
// passes a highest of 31 days; P1Y may last 366 days and does not. A negative duration fails any
// positive lowest bound.
bool within(const std::wstring& value, std::optional<double> lowest, std::optional<double> highest) {
    const std::optional<DurationLength> length = duration_length(value);
    if (!length) return false;
    if (lowest && length->shortest < *lowest) return false;
    if (highest && length->longest > *highest) return false;
    return true;
}

// Characters, as the schema counts a string's length: a surrogate pair is
// one.
size_t characters(const std::wstring& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i, ++n) {
        // Skips the second half of a pair, so 260 characters outside the basic plane pass the path
        // limit although they fill 520 wchar_t. A half without its partner counts as one.
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
    }
    return n;
}

bool allowed(Kind kind, const std::wstring& value) {
    switch (kind) {
    case Kind::none: return true;
    case Kind::path: return !value.empty() && characters(value) <= 260;
    case Kind::duration: return duration_length(value).has_value();
    case Kind::repetition_interval: return within(value, minute, 31 * day);
    case Kind::repetition_duration: return within(value, minute, std::nullopt);
    case Kind::date_time: return valid_date_time(value);
    case Kind::days_interval: {
        // An xs:unsignedInt may carry a plus sign and leading zeros: +007 is 7. Empty text gives
        // no number, 1.5 stops at the point before the end of the text, and 366 is out of range;
        // all three are refused.
        size_t at = value.size() > 0 && value[0] == L'+' ? 1 : 0;
        const std::optional<double> n = read_number(value, at);
        return n && at == value.size() && *n >= 1 && *n <= 365;
    }
    }
    return true;
}

}  // namespace

std::optional<DurationLength> duration_length(const std::wstring& text) {
    size_t at = 0;
    // The sign stands before the P and applies to the whole duration; it is set aside here and
    // used at the end.
    const bool negative = at < text.size() && text[at] == L'-';
    if (negative) ++at;
    if (at >= text.size() || text[at] != L'P') return std::nullopt;
    ++at;
    DurationLength length;
    bool any = false, in_time = false;
    // The designators in the order the form requires them.
    const wchar_t date_units[] = {L'Y', L'M', L'D'};
    const wchar_t time_units[] = {L'H', L'M', L'S'};
    size_t next_date = 0, next_time = 0;
    while (at < text.size()) {
        if (text[at] == L'T') {
            // A second T is refused. After the first one M means minutes, no longer months.
            if (in_time) return std::nullopt;
            in_time = true;
            ++at;
            if (at == text.size()) return std::nullopt;  // a T without a time part
            continue;
        }
        std::optional<double> n = read_number(text, at);
        // Each designator needs a number before it, and a number needs a designator after it: P5
        // and PD are both refused.
        if (!n || at >= text.size()) return std::nullopt;
        double fraction = 0;
        if (text[at] == L'.') {
            // Only seconds may have a fraction.
            size_t digits = ++at;
            double scale = 0.1;
            while (at < text.size() && is_digit(text[at])) {
                fraction += (text[at++] - L'0') * scale;
                scale /= 10;
            }
            // Refuses a point with no digit after it, a fraction at the end of the text, and a
            // fraction of anything but seconds: PT1.5S passes, PT1.5M and P1.5D do not.
            if (at == digits || at >= text.size() || !in_time || text[at] != L'S') return std::nullopt;
        }
        const wchar_t unit = text[at++];
        if (!in_time) {
            while (next_date < 3 && date_units[next_date] != unit) ++next_date;
            // The search goes on from the last designator found, so each may come once and in
            // order. In P1D1M the D leaves next_date at 3, and the M then finds nothing.
            if (next_date == 3) return std::nullopt;
            ++next_date;
            // Years and months widen the range: P1Y2M is from 365 + 56 = 421 days to 366 + 62 =
            // 428 days.
            if (unit == L'Y') {
                length.shortest += *n * 365 * day;
                length.longest += *n * 366 * day;
            } else if (unit == L'M') {
                length.shortest += *n * 28 * day;
                length.longest += *n * 31 * day;
            } else {
                length.shortest += *n * day;
                length.longest += *n * day;
            }
        } else {
            while (next_time < 3 && time_units[next_time] != unit) ++next_time;
            if (next_time == 3) return std::nullopt;
            ++next_time;
            // The fraction can be left out for hours and minutes, since it was refused above
            // unless the unit is S.
            const double seconds = unit == L'H' ? *n * 3600 : unit == L'M' ? *n * 60 : *n + fraction;
            length.shortest += seconds;
            length.longest += seconds;
        }
        any = true;
    }
    // A bare P or -P has the opening but no part.
    if (!any) return std::nullopt;
    if (in_time && next_time == 0) return std::nullopt;
    // Negating swaps the ends: -P1M runs from -31 to -28 days, so shortest stays the lower number.
    if (negative) length = {-length.longest, -length.shortest};
    return length;
}

bool valid_date_time(const std::wstring& text) {
    size_t at = 0;
    if (at < text.size() && text[at] == L'-') ++at;
    const size_t year_start = at;
    long long year = 0;
    while (at < text.size() && is_digit(text[at])) {
        // Stops at 13 digits, which a long long holds with room to spare; without the limit a long
        // run of digits would overflow it.
        if (at - year_start > 12) return false;
        year = year * 10 + (text[at++] - L'0');
    }
    const size_t year_digits = at - year_start;
    // A year has at least four digits, more than four only without a leading zero, and there is no
    // year 0: 0999 and 12024 pass, 02024 and 0000 do not.
    if (year_digits < 4 || (year_digits > 4 && text[year_start] == L'0') || year == 0) return false;
    // Here and below, the length is tested before the character is read, and the same expression
    // steps past the separator.
    if (at >= text.size() || text[at++] != L'-') return false;
    const std::optional<int> month = read_fixed(text, at, 2);
    if (!month || *month < 1 || *month > 12 || at >= text.size() || text[at++] != L'-') return false;
    const std::optional<int> day_of_month = read_fixed(text, at, 2);
    if (!day_of_month || *day_of_month < 1 || *day_of_month > days_in_month(year, *month)) return false;
    if (at >= text.size() || text[at++] != L'T') return false;
    const std::optional<int> hour = read_fixed(text, at, 2);
    if (!hour || at >= text.size() || text[at++] != L':') return false;
    const std::optional<int> minutes = read_fixed(text, at, 2);
    if (!minutes || at >= text.size() || text[at++] != L':') return false;
    const std::optional<int> seconds = read_fixed(text, at, 2);
    // The hour waits for the check below, because 24 depends on the fraction as well. A leap
    // second, :60, is refused.
    if (!seconds || *minutes > 59 || *seconds > 59) return false;
    bool zero_fraction = true;
    if (at < text.size() && text[at] == L'.') {
        const size_t digits = ++at;
        while (at < text.size() && is_digit(text[at])) zero_fraction = zero_fraction && text[at++] == L'0';
        if (at == digits) return false;
    }
    // 24:00:00 is the end of the day, nothing after it.
    if (*hour > 24 || (*hour == 24 && (*minutes != 0 || *seconds != 0 || !zero_fraction))) return false;
    // The time zone is optional; a local time such as 2024-02-29T08:00:00 ends here.
    if (at == text.size()) return true;
    if (text[at] == L'Z') return at + 1 == text.size();
    if (text[at] != L'+' && text[at] != L'-') return false;
    ++at;
    const std::optional<int> zone_hours = read_fixed(text, at, 2);
    if (!zone_hours || at >= text.size() || text[at++] != L':') return false;
    const std::optional<int> zone_minutes = read_fixed(text, at, 2);
    if (!zone_minutes || at != text.size()) return false;
    // The furthest offset is 14:00 either way: +13:59 and -14:00 pass, +14:01 does not.
    return *zone_minutes <= 59 && (*zone_hours < 14 || (*zone_hours == 14 && *zone_minutes == 0));
}

namespace {

// The first refusal inside `element`, in document order: its children's
// values, then a required child it lacks.
std::optional<RefusedValue> first_refused_in(const XmlElement& element, const std::wstring& parent) {
    if (element.children.empty()) {
        // An empty value is a property that was cleared: not given, except
        // where the schema requires a non-empty text.
        const Kind kind = kind_of(parent, element.name);
        // A cleared Interval passes, while an empty Command is refused, as its path must not be
        // empty. The position reported is that of the content, not of the tag.
        if ((!element.text.empty() || kind == Kind::path) && !allowed(kind, element.text))
            return RefusedValue{element.name, element.text, element.content.line, element.content.column};
        // An Exec without children goes on to the check for its missing Command; other empty
        // elements are done.
        if (element.name != L"Exec") return std::nullopt;
    }
    // Goes into each child before the next one, so the refusal returned is the first in the
    // document. The text of an element that has children is not checked.
    for (const XmlElement& child : element.children)
        if (std::optional<RefusedValue> refused = first_refused_in(child, element.name)) return refused;
    // execType requires its Command.
    if (element.name == L"Exec" && !element.child(L"Command"))
        return RefusedValue{L"Command", L"", element.end.line, element.end.column, true};
    return std::nullopt;
}

}  // namespace

std::optional<RefusedValue> first_refused_value(const std::wstring& document) {
    const std::optional<XmlElement> root = read_xml(document);
    // Text that cannot be read as XML gives no refusal here; the caller has to deal with that case
    // itself.
    if (!root) return std::nullopt;
    return first_refused_in(*root, L"");
}

}  // namespace standin

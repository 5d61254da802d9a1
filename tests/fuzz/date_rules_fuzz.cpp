// Fuzz target: the calendar rules. Texts of any bytes go to the readers;
// real moments built from fuzzed parts go through the arithmetic, whose
// results must be real moments again and whose steps must undo each other.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scheduling/datetime_rules.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool is_real(const qm::LocalDateTime& m) {
    return qm::make_local_datetime(m.year, m.month, m.day, m.hour, m.minute).has_value() && m.second == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int year = input.ConsumeIntegral<int>();
    const int month = input.ConsumeIntegral<int>();
    const int day = input.ConsumeIntegral<int>();
    const int hour = input.ConsumeIntegral<int>();
    const int minute = input.ConsumeIntegral<int>();
    // Up to about 10 000 years of minutes either way.
    const long long minutes = input.ConsumeIntegralInRange<long long>(-5'300'000'000LL, 5'300'000'000LL);
    const std::string date_piece = input.ConsumeRandomLengthString(64);
    const std::string hour_piece = input.ConsumeRandomLengthString(16);
    const std::string minute_piece = input.ConsumeRemainingBytesAsString();

    (void)qm::days_in_month(year, month);
    (void)qm::moment_text(date_piece, hour_piece, minute_piece);
    if (const auto parsed = qm::parse_date_and_time(date_piece, hour_piece, minute_piece)) require(is_real(*parsed));

    const auto moment = qm::make_local_datetime(year, month, day, hour, minute);
    if (!moment) return 0;
    require(qm::day_of_week(year, month, day) >= 0 && qm::day_of_week(year, month, day) <= 6);

    // The date label and the spin box texts read back as the same moment.
    const auto read_back =
        qm::parse_date_and_time(qm::date_text(*moment), std::to_string(hour), std::to_string(minute));
    require(read_back == moment);

    const qm::LocalDateTime later = qm::add_minutes(*moment, minutes);
    if (later.year >= 1 && later.year <= 9999) {
        require(is_real(later));
        require(qm::add_minutes(later, -minutes) == *moment);
    }
    const qm::LocalDateTime next_day = qm::add_minutes(*moment, 24 * 60);
    if (next_day.year <= 9999)
        require(qm::day_of_week(next_day.year, next_day.month, next_day.day) ==
                (qm::day_of_week(year, month, day) + 1) % 7);
    if (year < 9999) {
        const qm::LocalDateTime next_year = qm::add_one_year(*moment);
        require(is_real(next_year) && next_year.year == year + 1 && next_year.month == month);
    }
    if (*moment < qm::LocalDateTime{9999, 12, 31, 23, 59}) require(qm::start_moment(*moment) > *moment);
    return 0;
}

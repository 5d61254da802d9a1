#pragma once
// Local date and time without a zone, as the clock gives it and the scheduler takes it.
#include <compare>

namespace qm {

struct LocalDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;  // fraction of the second, 0 to 999999

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

}  // namespace qm

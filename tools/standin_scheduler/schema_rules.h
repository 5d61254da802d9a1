#pragma once
// The values the service refuses when a definition is registered, checked
// on the task document the definition becomes, element by element in
// document order, by the rules of the Task Scheduler schema.
#include <optional>
#include <string>

namespace standin {

// The first element whose value the schema does not allow, and where it
// stands in the document (1-based line, and column of the value's first
// character); or a required element that is missing (`missing`, named with
// an empty value, at the end tag of the element that lacks it).
struct RefusedValue {
    std::wstring element;
    std::wstring value;
    int line = 0;
    int column = 0;
    bool missing = false;
};

std::optional<RefusedValue> first_refused_value(const std::wstring& task_document);

// xs:duration: whether the text has the form, and its length in seconds,
// the shortest and the longest it can be (a month is 28 to 31 days, a year
// 365 or 366).
struct DurationLength {
    double shortest = 0, longest = 0;
};
std::optional<DurationLength> duration_length(const std::wstring& text);

// xs:dateTime: the form and a real date and time.
bool valid_date_time(const std::wstring& text);

}  // namespace standin

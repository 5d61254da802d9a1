/*
 * Turns task XML into a TaskData and works out from such a definition when the task next starts.
 * parse_task_document has the text read into an element tree and passes its root to
 * task_of_document, which copies the elements it knows through the small read_ helpers. An element
 * that is absent leaves its field as TaskData built it, so defaults survive a sparse document.
 * next_run_time needs only the finished definition: it parses the boundary texts, counts calendar
 * triggers in whole days and keeps the earliest start. No state is kept between calls.
 */
#include "task_document.h"

#include "xml_reader.h"

#include <cwchar>
#include <memory>
#include <vector>

namespace standin {
namespace {

// A missing tag leaves p untouched, while an empty element still puts an empty string; the two
// stay distinguishable.
void read_text(const XmlElement& parent, const wchar_t* tag, Prop<std::wstring>& p) {
    if (const XmlElement* n = parent.child(tag)) p.put(n->text);
}

// Only the exact texts "true" and "1" mean true. Other text, "True" included, is put as false
// rather than passed over.
void read_flag(const XmlElement& parent, const wchar_t* tag, Prop<bool>& p) {
    if (const XmlElement* n = parent.child(tag)) p.put(n->text == L"true" || n->text == L"1");
}

// Text that starts with no number puts 0, "7x" puts 7, and a number too big for a long is held at
// the limit of its range.
void read_number(const XmlElement& parent, const wchar_t* tag, Prop<long>& p) {
    if (const XmlElement* n = parent.child(tag)) p.put(std::wcstol(n->text.c_str(), nullptr, 10));
}

// Zero means a tag that is not handled, which task_of_document uses as its test for skipping the
// element. trigger_tag in task_store.cpp maps the same numbers back to tags, so the two must
// change together.
long trigger_type(const std::wstring& tag) {
    if (tag == L"TimeTrigger") return 1;
    if (tag == L"CalendarTrigger") return 2;
    if (tag == L"LogonTrigger") return 9;
    return 0;
}

// The fields are looked up whatever the trigger's type is; write_trigger is where the type decides
// which of them go out again.
std::shared_ptr<TriggerData> read_trigger(const XmlElement& n) {
    auto t = std::make_shared<TriggerData>();
    t->type = trigger_type(n.name);
    if (const std::wstring* id = n.attribute(L"id")) t->id.put(*id);
    if (const XmlElement* r = n.child(L"Repetition")) {
        read_text(*r, L"Interval", t->repetition.interval);
        read_text(*r, L"Duration", t->repetition.duration);
        read_flag(*r, L"StopAtDurationEnd", t->repetition.stop_at_duration_end);
    }
    read_text(n, L"StartBoundary", t->start_boundary);
    read_text(n, L"EndBoundary", t->end_boundary);
    read_text(n, L"ExecutionTimeLimit", t->execution_time_limit);
    read_flag(n, L"Enabled", t->enabled);
    read_text(n, L"RandomDelay", t->random_delay);
    read_text(n, L"UserId", t->user_id);
    read_text(n, L"Delay", t->delay);
    // A calendar trigger with another kind of schedule keeps the interval that TriggerData starts
    // with.
    if (const XmlElement* by_day = n.child(L"ScheduleByDay")) read_number(*by_day, L"DaysInterval", t->days_interval);
    return t;
}

// The 0 for unknown text has no name in logon_type_text, so task_xml then leaves the LogonType
// element out.
long logon_type_of(const std::wstring& text) {
    if (text == L"Password") return 1;
    if (text == L"S4U") return 2;
    if (text == L"InteractiveToken") return 3;
    if (text == L"InteractiveTokenOrPassword") return 6;
    return 0;
}

// IgnoreNew has no line of its own: it gets 2 by falling through, as does text that is not
// recognised.
long instances_of(const std::wstring& text) {
    if (text == L"Parallel") return 0;
    if (text == L"Queue") return 1;
    if (text == L"StopExisting") return 3;
    return 2;
}

// Days since 1970-01-01 of a civil date.
long long days_from_civil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // therefore belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11; the unsigned wrap of -3 cancels out in the sum.
    // (153 * month + 2) / 5 is the number of days before that month, for example 155 / 5 = 31 for
    // April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of days_from_civil, with the clock time taken over from time_of_day. Day 0 gives era
// 4, doe 135080, yoe 369, doy 306 and mp 10, which is 1 January 1970.
SYSTEMTIME civil_from_days(long long z, const SYSTEMTIME& time_of_day) {
    z += 719468;
    // Subtracting 146096 first makes the division round down for negative day numbers, so doe
    // stays within 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    SYSTEMTIME out = time_of_day;
    out.wYear = static_cast<WORD>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
    out.wMonth = static_cast<WORD>(m);
    out.wDay = static_cast<WORD>(d);
    out.wDayOfWeek = 0;  // not looked at
    return out;
}

// Plain wall-clock seconds with 86400 to each day: good for comparing two local times, with no
// regard to clock changes. Milliseconds are left to later().
long long seconds_of(const SYSTEMTIME& t) {
    return days_from_civil(t.wYear, t.wMonth, t.wDay) * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

// Strictly later: equal times give false, so a start at exactly `now` counts as past.
bool later(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    const long long sa = seconds_of(a), sb = seconds_of(b);
    return sa > sb || (sa == sb && a.wMilliseconds > b.wMilliseconds);
}

}  // namespace

std::optional<TaskData> parse_task_document(const std::wstring& xml) {
    const std::optional<XmlElement> root = read_xml(xml);
    if (!root) return std::nullopt;
    return task_of_document(*root);
}

// The root's name is the only thing that can make this fail. Below it, elements that are missing
// or unknown are simply passed over.
std::optional<TaskData> task_of_document(const XmlElement& document) {
    const XmlElement* root = &document;
    if (root->name != L"Task") return std::nullopt;
    TaskData task;
    if (const XmlElement* info = root->child(L"RegistrationInfo")) {
        read_text(*info, L"Date", task.date);
        read_text(*info, L"Author", task.author);
        read_text(*info, L"Version", task.version);
        read_text(*info, L"Description", task.description);
        read_text(*info, L"URI", task.uri);
        read_text(*info, L"Documentation", task.documentation);
        read_text(*info, L"Source", task.source);
    }
    // Elements for which trigger_type gives 0 are left out; the rest keep the document's order.
    if (const XmlElement* triggers = root->child(L"Triggers"))
        for (const XmlElement& n : triggers->children)
            if (trigger_type(n.name)) task.triggers.push_back(read_trigger(n));
    if (const XmlElement* principals = root->child(L"Principals")) {
        if (const XmlElement* p = principals->child(L"Principal")) {
            if (const std::wstring* id = p->attribute(L"id")) task.principal_id.put(*id);
            read_text(*p, L"UserId", task.user_id);
            read_text(*p, L"GroupId", task.group_id);
            read_text(*p, L"DisplayName", task.display_name);
            if (const XmlElement* logon = p->child(L"LogonType")) task.logon_type.put(logon_type_of(logon->text));
            // The comparison itself is the stored level: 1 for HighestAvailable and 0 for other
            // text. task_xml tests for 1 when it writes the level back.
            if (const XmlElement* level = p->child(L"RunLevel")) task.run_level.put(level->text == L"HighestAvailable");
        }
    }
    if (const XmlElement* s = root->child(L"Settings")) {
        if (const XmlElement* policy = s->child(L"MultipleInstancesPolicy"))
            task.multiple_instances.put(instances_of(policy->text));
        read_flag(*s, L"DisallowStartIfOnBatteries", task.disallow_start_if_on_batteries);
        read_flag(*s, L"StopIfGoingOnBatteries", task.stop_if_going_on_batteries);
        read_flag(*s, L"AllowHardTerminate", task.allow_hard_terminate);
        read_flag(*s, L"StartWhenAvailable", task.start_when_available);
        read_flag(*s, L"RunOnlyIfNetworkAvailable", task.run_only_if_network_available);
        if (const XmlElement* idle = s->child(L"IdleSettings")) {
            read_text(*idle, L"Duration", task.idle_duration);
            read_text(*idle, L"WaitTimeout", task.wait_timeout);
            read_flag(*idle, L"StopOnIdleEnd", task.stop_on_idle_end);
            read_flag(*idle, L"RestartOnIdle", task.restart_on_idle);
        }
        read_flag(*s, L"AllowStartOnDemand", task.allow_demand_start);
        read_flag(*s, L"Enabled", task.enabled);
        read_flag(*s, L"Hidden", task.hidden);
        read_flag(*s, L"RunOnlyIfIdle", task.run_only_if_idle);
        read_flag(*s, L"WakeToRun", task.wake_to_run);
        read_text(*s, L"ExecutionTimeLimit", task.execution_time_limit);
        read_text(*s, L"DeleteExpiredTaskAfter", task.delete_expired_task_after);
        read_number(*s, L"Priority", task.priority);
    }
    if (const XmlElement* actions = root->child(L"Actions")) {
        if (const std::wstring* context = actions->attribute(L"Context")) task.actions_context.put(*context);
        for (const XmlElement& n : actions->children) {
            // Only actions that start a program are kept, since ActionData holds just a path,
            // arguments and a directory.
            if (n.name != L"Exec") continue;
            auto a = std::make_shared<ActionData>();
            if (const std::wstring* id = n.attribute(L"id")) a->id.put(*id);
            read_text(n, L"Command", a->path);
            read_text(n, L"Arguments", a->arguments);
            read_text(n, L"WorkingDirectory", a->working_directory);
            task.actions.push_back(std::move(a));
        }
    }
    read_text(*root, L"Data", task.data);
    return task;
}

std::optional<SYSTEMTIME> parse_date_time(const std::wstring& text) {
    int y, mo, d, h, mi, s;
    wchar_t t;
    // All seven fields must be read, so a date without a time, or an empty text, gives none. What
    // follows the seconds, such as a fraction, is not examined.
    if (std::swscanf(text.c_str(), L"%4d-%2d-%2d%lc%2d:%2d:%2d", &y, &mo, &d, &t, &h, &mi, &s) != 7 || t != L'T')
        return std::nullopt;
    // Zeroed first so that wMilliseconds is 0 when later() compares it.
    SYSTEMTIME out{};
    out.wYear = static_cast<WORD>(y);
    out.wMonth = static_cast<WORD>(mo);
    out.wDay = static_cast<WORD>(d);
    out.wHour = static_cast<WORD>(h);
    out.wMinute = static_cast<WORD>(mi);
    out.wSecond = static_cast<WORD>(s);
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return out;
}

std::optional<SYSTEMTIME> next_run_time(const TaskData& task, const SYSTEMTIME& now) {
    std::optional<SYSTEMTIME> best;
    for (const auto& t : task.triggers) {
        if (t->type != 1 && t->type != 2) continue;  // a logon has no time of its own
        const std::optional<SYSTEMTIME> start = parse_date_time(t->start_boundary.value);
        if (!start) continue;
        std::optional<SYSTEMTIME> candidate;
        // A one-time start that is already reached gives no candidate.
        if (t->type == 1) {
            if (later(*start, now)) candidate = start;
        } else {
            // An interval of zero or less counts as one day, which keeps the division below valid
            // and makes k + 1 a step forward.
            const long long interval = t->days_interval.value > 0 ? t->days_interval.value : 1;
            const long long first = days_from_civil(start->wYear, start->wMonth, start->wDay);
            const long long today = days_from_civil(now.wYear, now.wMonth, now.wDay);
            // Rounds up to the first scheduled day that is not before today. With first 100,
            // interval 3 and today 104, k is (4 + 2) / 3 = 2, so day 106. Before the first day k
            // stays 0.
            long long k = today > first ? (today - first + interval - 1) / interval : 0;
            SYSTEMTIME run = civil_from_days(first + k * interval, *start);
            // The day found may be today with its time already past. One further interval is
            // enough, because that day lies after today.
            if (!later(run, now)) run = civil_from_days(first + (k + 1) * interval, *start);
            candidate = run;
        }
        if (!candidate) continue;
        // An end text that does not parse sets no limit, and a start exactly at the end still
        // counts.
        if (const std::optional<SYSTEMTIME> end = parse_date_time(t->end_boundary.value);
            t->end_boundary.set && end && later(*candidate, *end))
            continue;
        if (!best || later(*best, *candidate)) best = candidate;
    }
    return best;
}

}  // namespace standin

#include "scheduling/task_shape.h"

#include <algorithm>
#include <vector>

#include "scheduling/datetime_rules.h"
#include "scheduling/text_rules.h"

namespace qm {

namespace {

struct DurationRow {
    RepetitionDuration duration;
    const char* label;
    const char* iso;
};

constexpr DurationRow kDurationRows[] = {
    {RepetitionDuration::hour, "1時間", "PT1H"},
    {RepetitionDuration::twelve_hours, "12時間", "PT12H"},
    {RepetitionDuration::day, "1日間", "P1D"},
    {RepetitionDuration::fifteen_days, "15日間", "P15D"},
    {RepetitionDuration::thirty_days, "30日間", "P30D"},
    {RepetitionDuration::half_year, "180日間", "P180D"},
    {RepetitionDuration::year, "365日間", "P365D"},
    {RepetitionDuration::ten_years, "3650日間", "P3650D"},
};

const DurationRow& row_of(RepetitionDuration duration) {
    return *std::find_if(std::begin(kDurationRows), std::end(kDurationRows),
                         [&](const DurationRow& row) { return row.duration == duration; });
}

// The service takes a repetition interval of one minute to 31 days only. A
// longer day interval stays the trigger's own DaysInterval, which alone
// already starts the task every n days.
constexpr int kLongestRepetitionDays = 31;

// How long an easy task repeats its interval.
constexpr RepetitionDuration kEasyRepetition = RepetitionDuration::ten_years;

// Arguments of the system's tool.
constexpr char kShutDownArguments[] = "-s -f";
constexpr char kRestartArguments[] = "-r -f";

// One argument in double quotes. Started with this argument, the shell
// opens a file as a double click would: with the program associated with
// it then, or by asking which program to use. No command interpreter reads
// the text, so nothing in it is expanded (%NAME%) or run as a further
// command (&, |, <, >, ^). A double quote, which would end the argument,
// cannot occur in a file name.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::size_t trailing_backslashes(std::string_view text) {
    const std::size_t last = text.find_last_not_of('\\');
    return last == std::string_view::npos ? text.size() : text.size() - last - 1;
}

// The URL behind a browser's single-argument switch ("--single-argument",
// "-single-argument" or "/single-argument", one blank after it), which
// takes the rest of the command line as it stands.
std::optional<std::string> behind_single_argument_switch(std::string_view arguments) {
    constexpr std::string_view key = "single-argument ";
    for (std::size_t at = arguments.find(key); at != std::string_view::npos; at = arguments.find(key, at + 1)) {
        if (at == 0) continue;
        std::size_t first = at - 1;
        if (arguments[first] == '-' && first > 0 && arguments[first - 1] == '-') --first;
        else if (arguments[first] != '-' && arguments[first] != '/') continue;
        if (first != 0 && arguments[first - 1] != ' ' && arguments[first - 1] != '\t') continue;
        // The placeholder in the command's own quotes: the URL between them.
        const std::string_view rest = arguments.substr(at + key.size());
        if (!rest.empty() && rest.front() == '"') return unquoted_argument(rest);
        return std::string(rest);
    }
    return std::nullopt;
}

// The arguments as a program started with them receives them, split as
// CommandLineToArgvW and the C runtime split a command line: blanks part
// arguments outside quotes; 2n backslashes before a quote stand for n and
// the quote opens or closes; 2n+1 stand for n and a quote of the text;
// other backslashes stand as they are.
std::vector<std::string> split_arguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool in_quotes = false, any = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '\\') {
            std::size_t run = 0;
            while (at < text.size() && text[at] == '\\') ++run, ++at;
            if (at < text.size() && text[at] == '"') {
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current += '"';
                    ++at;
                }
            } else {
                current.append(run, '\\');
            }
            any = true;
            continue;
        }
        if (c == '"') {
            in_quotes = !in_quotes;
            any = true;
            ++at;
            continue;
        }
        if ((c == ' ' || c == '\t') && !in_quotes) {
            if (any) arguments.push_back(std::move(current));
            current.clear();
            any = false;
            ++at;
            continue;
        }
        current += c;
        any = true;
        ++at;
    }
    if (any) arguments.push_back(std::move(current));
    return arguments;
}

// The argument that holds a URL, as the browser receives it; none when no
// argument, or more than one, holds one, or when it holds a double quote
// (the program never puts one into a URL).
std::optional<std::string> url_argument(std::string_view arguments) {
    std::optional<std::string> found;
    for (std::string& argument : split_arguments(arguments)) {
        if (!contains_url(argument)) continue;
        if (found || argument.find('"') != std::string::npos) return std::nullopt;
        found = std::move(argument);
    }
    return found;
}

}  // namespace

bool same_path(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

const char* duration_label(RepetitionDuration duration) { return row_of(duration).label; }
const char* duration_iso_text(RepetitionDuration duration) { return row_of(duration).iso; }

std::optional<RepetitionDuration> duration_of_label(std::string_view label) {
    for (const DurationRow& row : kDurationRows)
        if (label == row.label) return row.duration;
    return std::nullopt;
}

std::optional<RepetitionDuration> duration_of_iso_text(std::string_view text) {
    for (const DurationRow& row : kDurationRows)
        if (text == row.iso) return row.duration;
    return std::nullopt;
}

ProgramLine file_program(const std::string& associated, const std::string& file) {
    return {associated.empty() ? std::string(kShellProgram) : associated, quoted(file)};
}

ProgramLine application_program(const std::string& exe) { return {exe, std::string()}; }

ProgramLine web_site_program(const RegisteredCommand& browser, const std::string& url) {
    return {browser.program, browser_arguments(browser.arguments, url)};
}

ProgramLine shut_down_program() { return {kShutdownProgram, kShutDownArguments}; }
ProgramLine restart_program() { return {kShutdownProgram, kRestartArguments}; }

bool forces_privileges(EasyKind kind) { return kind == EasyKind::shut_down || kind == EasyKind::restart; }

std::optional<std::string> unquoted_argument(std::string_view arguments) {
    if (arguments.size() < 2 || arguments.front() != '"' || arguments.back() != '"') return std::nullopt;
    std::string_view inner = arguments.substr(1, arguments.size() - 2);
    if (inner.find('"') != std::string_view::npos) return std::nullopt;
    const std::size_t backslashes = trailing_backslashes(inner);
    // An odd run escapes the closing quote: the argument would go on.
    if (backslashes % 2 != 0) return std::nullopt;
    inner.remove_suffix(backslashes / 2);
    return std::string(inner);
}

std::optional<EasyAction> read_easy_action(const ProgramLine& line) {
    if (same_path(line.path, kShutdownProgram)) {
        if (line.arguments == kShutDownArguments) return EasyAction{EasyKind::shut_down, {}};
        if (line.arguments == kRestartArguments) return EasyAction{EasyKind::restart, {}};
    }
    if (line.arguments.empty()) return EasyAction{EasyKind::open_application, line.path};
    // A URL where a browser's command put it.
    if (std::optional<std::string> url = behind_single_argument_switch(line.arguments); url && contains_url(*url))
        return EasyAction{EasyKind::open_web_site, *url};
    if (std::optional<std::string> url = url_argument(line.arguments)) return EasyAction{EasyKind::open_web_site, *url};
    // A file in one pair of quotes, given to its program or to the shell.
    if (std::optional<std::string> file = unquoted_argument(line.arguments); file && !file->empty() &&
                                                                             file->back() != '\\')
        return EasyAction{EasyKind::open_file, *file};
    return std::nullopt;
}

std::string easy_action_line(EasyKind kind, const std::string& target) {
    using namespace shape_words;
    switch (kind) {
    case EasyKind::open_file: return kFile + target;
    case EasyKind::open_application: return kApplication + target;
    case EasyKind::open_web_site: return kUrl + target;
    case EasyKind::shut_down: return kShutDown;
    case EasyKind::restart: return kRestart;
    }
    return {};
}

std::string trigger_summary_line(TriggerType trigger, std::optional<int> days_interval,
                                 std::optional<int> delay_minutes) {
    using namespace shape_words;
    switch (trigger) {
    case TriggerType::one_time: return kOneTime;
    case TriggerType::daily: return (days_interval ? std::to_string(*days_interval) : std::string()) + kEveryDays;
    case TriggerType::logon:
        return kAtLogonSummary + (delay_minutes ? std::to_string(*delay_minutes) : std::string()) + kMinutesLater;
    }
    return {};
}

std::string day_interval_text(int days) { return "P" + std::to_string(days) + "D"; }
std::string logon_delay_text(int minutes) { return "PT" + std::to_string(minutes) + "M"; }

std::optional<long long> duration_minutes(const std::string& text) {
    if (text.size() < 3 || text[0] != 'P') return std::nullopt;
    long long seconds = 0, number = 0;
    bool in_time = false, digits = false;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            digits = true;
            if (number > 1000000000) return std::nullopt;
            continue;
        }
        if (c == 'T' && !in_time && !digits) {
            in_time = true;
            continue;
        }
        if (!digits) return std::nullopt;
        if (c == 'D' && !in_time)
            seconds += number * 86400;
        else if (c == 'H' && in_time)
            seconds += number * 3600;
        else if (c == 'M' && in_time)
            seconds += number * 60;
        else if (c == 'S' && in_time)
            seconds += number;
        else
            return std::nullopt;
        number = 0;
        digits = false;
    }
    if (digits) return std::nullopt;
    return seconds / 60;
}

LogonType registration_logon_type(bool highest_privileges) {
    return highest_privileges ? LogonType::interactive_token : LogonType::none;
}

TaskDefinition build_definition(const TaskShape& shape) {
    TaskDefinition definition;
    definition.trigger_type = shape.trigger;
    std::vector<PropertyWrite>& writes = definition.writes;
    const auto write = [&writes](TaskObject object, TaskProperty property, PropertyValue value) {
        writes.push_back({object, property, std::move(value)});
    };
    if (shape.trigger == TriggerType::daily && shape.days_interval) {
        const int days = *shape.days_interval;
        write(TaskObject::trigger, TaskProperty::DaysInterval, static_cast<long>(days));
        if (days >= 1 && days <= kLongestRepetitionDays)
            write(TaskObject::repetition, TaskProperty::Interval, day_interval_text(days));
    } else if (shape.trigger == TriggerType::logon && shape.delay_minutes) {
        write(TaskObject::trigger, TaskProperty::Delay, logon_delay_text(*shape.delay_minutes));
    }
    write(TaskObject::trigger, TaskProperty::StartBoundary, datetime_text(shape.start));
    const bool easy = shape.mode == TaskMode::easy;
    if (easy) write(TaskObject::repetition, TaskProperty::Duration, std::string(duration_iso_text(kEasyRepetition)));
    if (!easy && shape.end) write(TaskObject::trigger, TaskProperty::EndBoundary, datetime_text(*shape.end));
    write(TaskObject::action, TaskProperty::ID, std::string());
    write(TaskObject::action, TaskProperty::Path, shape.exe);
    write(TaskObject::action, TaskProperty::Arguments, shape.arguments);
    write(TaskObject::registration_info, TaskProperty::Description, std::string());
    write(TaskObject::registration_info, TaskProperty::Author, std::string(kTaskAuthor));
    if (!easy && shape.duration)
        write(TaskObject::repetition, TaskProperty::Duration, std::string(duration_iso_text(*shape.duration)));
    if (shape.highest_privileges) {
        write(TaskObject::principal, TaskProperty::RunLevel, 1L);  // TASK_RUNLEVEL_HIGHEST
        write(TaskObject::principal, TaskProperty::LogonType, static_cast<long>(LogonType::interactive_token));
    }
    write(TaskObject::settings, TaskProperty::DisallowStartIfOnBatteries, false);
    write(TaskObject::settings, TaskProperty::Enabled, shape.enabled);
    write(TaskObject::idle_settings, TaskProperty::StopOnIdleEnd, false);
    write(TaskObject::settings, TaskProperty::StopIfGoingOnBatteries, false);
    write(TaskObject::settings, TaskProperty::MultipleInstances, 2L);  // TASK_INSTANCES_IGNORE_NEW
    // No execution time limit: the service's default of 72 hours would stop
    // an opened application, and what the user had not saved, three days later.
    write(TaskObject::settings, TaskProperty::ExecutionTimeLimit, std::string("PT0S"));
    return definition;
}

}  // namespace qm

/*
 * Turns the values of an expert form into a TaskShape, either silently for a caller that asks what
 * would be registered, or with boxes when the set button is clicked. Both ways share
 * expert_arguments, expiration_of and shape_of, so the same values and files give the same shape.
 * set_task stops at the first bad field and returns it; the program test, the confirmation and the
 * registration follow in that order.
 */
#include "scheduling/expert_request.h"

#include <vector>

#include "scheduling/datetime_rules.h"
#include "scheduling/text_rules.h"

namespace qm {

std::string expert_arguments(FileSystem& files, const std::string& args) {
    if (args.empty()) return {};
    // The quotes keep a file name with blanks together as one argument.
    if (files.is_file(args)) return "\"" + args + "\"";
    return args;
}

namespace {

// The shape the values register with these arguments, start and expiration.
TaskShape shape_of(const ExpertTaskValues& v, const std::string& arguments, const LocalDateTime& start,
                   const std::optional<LocalDateTime>& end) {
    TaskShape shape{.mode = TaskMode::expert, .trigger = v.trigger_type, .start = start, .end = end};
    shape.exe = strip_double_quotes(v.exe);
    shape.arguments = arguments;
    shape.highest_privileges = v.administrator_privileges;
    if (v.duration) shape.duration = duration_of_label(*v.duration);
    // Interval and delay count only for their own trigger; a value present under another trigger
    // does not reach the shape.
    if (v.trigger_type == TriggerType::daily && v.interval) shape.days_interval = find_day_interval(*v.interval);
    if (v.trigger_type == TriggerType::logon && v.delay_num) shape.delay_minutes = parse_whole_number(*v.delay_num);
    return shape;
}

// The expiration when its box is ticked, nothing when it is not; none when
// its texts are no valid moment.
std::optional<std::optional<LocalDateTime>> expiration_of(const ExpertTaskValues& v) {
    // The outer optional says whether the values are acceptable, the inner one whether there is an
    // end: here the outer is present and the inner empty.
    if (!v.expiration_on.value_or(false)) return std::optional<LocalDateTime>();
    if (!v.end_date || !v.end_hour || !v.end_minute) return std::nullopt;
    const std::optional<LocalDateTime> end = parse_date_and_time(*v.end_date, *v.end_hour, *v.end_minute);
    // Returned as it is, a failed parse would be wrapped as a present but empty end, and a wrong
    // date would pass as no expiration.
    if (!end) return std::nullopt;
    return end;
}

}  // namespace

std::optional<TaskShape> expert_task_shape(FileSystem& files, const ExpertTaskValues& values) {
    if (values.exe.empty()) return std::nullopt;
    const std::optional<LocalDateTime> start =
        parse_date_and_time(values.start_date, values.start_hour, values.start_minute);
    const std::optional<std::optional<LocalDateTime>> end = expiration_of(values);
    if (!start || !end) return std::nullopt;
    return shape_of(values, expert_arguments(files, values.args), *start, *end);
}

TaskField ExpertTaskRequest::set_task(const ExpertTaskValues& v) {
    using namespace shape_words;
    if (const auto refusal = refuse_task_name(v.taskname)) return *refusal;
    if (v.exe.empty()) {
        services_.messages->show_warning("プログラムを入力してください。");
        return TaskField::target;
    }
    const std::optional<LocalDateTime> start = parse_date_and_time(v.start_date, v.start_hour, v.start_minute);
    if (!start) {
        services_.messages->show_error("開始時間を正しく設定してください。");
        return refused_moment_field(v.start_date, v.start_hour, TaskField::start_date, TaskField::start_hour,
                                    TaskField::start_minute);
    }
    // The file test of the arguments comes before the expiration is read.
    const std::string arguments = expert_arguments(*services_.files, v.args);
    // The end is not read yet; this first shape only supplies the day interval and the delay for
    // the summary.
    const TaskShape schedule = shape_of(v, arguments, *start, std::nullopt);
    std::vector<std::string> lines = {
        kTaskName + v.taskname,
        kStart + moment_text(v.start_date, v.start_hour, v.start_minute),
        trigger_summary_line(v.trigger_type, schedule.days_interval, schedule.delay_minutes),
    };
    if (v.trigger_type == TriggerType::daily) lines.push_back(kDuration + v.duration.value_or(""));
    lines.push_back(kProgram + v.exe);
    lines.push_back(kArguments + v.args);

    const std::optional<std::optional<LocalDateTime>> end = expiration_of(v);
    if (!end) {
        services_.messages->show_error("有効期限を正しく設定してください。");
        return refused_moment_field(v.end_date.value_or(""), v.end_hour.value_or(""), TaskField::end_date,
                                    TaskField::end_hour, TaskField::end_minute);
    }
    // expiration_of gives an end only when all three texts are present, so they can be
    // dereferenced here.
    if (*end) lines.push_back(kExpiration + moment_text(*v.end_date, *v.end_hour, *v.end_minute));
    if (v.administrator_privileges) lines.push_back(privileges_line(true));

    const TaskShape shape = shape_of(v, arguments, *start, *end);
    if (!accept_missing_program(shape.exe)) return TaskField::target;
    if (!confirm_summary(lines)) return TaskField::none;
    // Comes last because the request may be gone once the task is registered.
    return register_and_report(v.taskname, shape);
}

}  // namespace qm

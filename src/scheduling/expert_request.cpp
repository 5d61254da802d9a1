#include "scheduling/expert_request.h"

#include <utility>
#include <vector>

#include "scheduling/datetime_rules.h"
#include "scheduling/text_rules.h"

namespace qm {

std::string expert_arguments(FileSystem& files, const std::string& args) {
    if (args.empty()) return {};
    if (files.is_file(args)) return "\"" + args + "\"";
    return args;
}

TaskDefinition build_expert_definition(const ExpertTask& task) {
    using namespace request_detail;
    TaskDefinition definition;
    definition.trigger_type = task.trigger_type;
    std::vector<PropertyWrite>& writes = definition.writes;
    append_schedule(writes, task.trigger_type, task.interval, task.delay);
    writes.push_back({TaskObject::trigger, TaskProperty::StartBoundary, datetime_text(task.start_datetime)});
    if (task.end_datetime)
        writes.push_back({TaskObject::trigger, TaskProperty::EndBoundary, datetime_text(*task.end_datetime)});
    append_action(writes, task.exe, task.arguments);
    append_registration_info(writes);
    if (task.duration) writes.push_back({TaskObject::repetition, TaskProperty::Duration, *task.duration});
    append_principal(writes, task.administrator_privileges);
    append_settings(writes);
    return definition;
}

ExpertTaskRequest::ExpertTaskRequest(const Services& services, std::function<void()> cancel)
    : services_(services), cancel_(std::move(cancel)) {}

bool ExpertTaskRequest::check_existence_of_task(const std::string& taskname) {
    return qm::check_existence_of_task(*services_.scheduler, taskname);
}

bool ExpertTaskRequest::create_task(const std::string& taskname, const ExpertTask& task) {
    return !register_task(taskname, task);
}

std::optional<TaskField> ExpertTaskRequest::register_task(const std::string& taskname, const ExpertTask& task) {
    if (const auto refusal = request_detail::refuse_past_start(services_, task.start_datetime)) return refusal;
    if (task.end_datetime && !(*task.end_datetime > task.start_datetime)) {
        services_.messages->show_warning("有効期限は開始日時より先の日時を入力してください。");
        return TaskField::end_date;
    }
    TaskRegistration registration;
    registration.name = taskname;
    registration.definition = build_expert_definition(task);
    registration.logon_type = request_detail::registration_logon_type(task.administrator_privileges);
    services_.scheduler->register_task(registration);
    return std::nullopt;
}

TaskField ExpertTaskRequest::set_task(const ExpertTaskValues& v) {
    using namespace request_detail;
    if (const auto refusal = refuse_task_name(services_, v.taskname)) return *refusal;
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
    const std::string arguments = expert_arguments(*services_.files, v.args);
    std::optional<std::string> duration_text;
    if (v.duration && !v.duration->empty()) duration_text = duration_value(*v.duration);

    std::vector<std::string> lines = {
        "タスク名: " + v.taskname,
        "開始日時: " + moment_text(v.start_date, v.start_hour, v.start_minute),
        trigger_summary_line(v.trigger_type, v.interval, v.delay_num),
    };
    if (v.trigger_type == trigger_daily) lines.push_back("繰り返しの継続期間: " + v.duration.value_or(""));
    lines.push_back("プログラム: " + v.exe);
    lines.push_back("引数: " + v.args);
    std::optional<std::string> delay;
    if (v.trigger_type == trigger_logon) delay = logon_delay_text(v.delay_num.value_or(""));

    std::optional<LocalDateTime> end;
    if (v.expiration_on.value_or(false)) {
        if (v.end_date && v.end_hour && v.end_minute)
            end = parse_date_and_time(*v.end_date, *v.end_hour, *v.end_minute);
        if (!end) {
            services_.messages->show_error("有効期限を正しく設定してください。");
            return refused_moment_field(v.end_date.value_or(""), v.end_hour.value_or(""), TaskField::end_date,
                                        TaskField::end_hour, TaskField::end_minute);
        }
        lines.push_back("有効期限: " + moment_text(*v.end_date, *v.end_hour, *v.end_minute));
    }
    if (v.administrator_privileges) lines.push_back("管理者権限: あり");

    const std::string program = strip_double_quotes(v.exe);
    if (!accept_missing_program(services_, program)) return TaskField::target;
    if (!confirm_summary(services_, join_lines(lines))) return TaskField::none;

    return register_and_report(services_, cancel_, [&] {
        return register_task(v.taskname, ExpertTask{.exe = program,
                                                    .arguments = arguments,
                                                    .trigger_type = v.trigger_type,
                                                    .administrator_privileges = v.administrator_privileges,
                                                    .start_datetime = *start,
                                                    .end_datetime = end,
                                                    .interval = v.interval,
                                                    .delay = delay,
                                                    .duration = duration_text});
    });
}

}  // namespace qm

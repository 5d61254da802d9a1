#include "scheduling/expert_request.h"

#include <utility>
#include <vector>

#include "scheduling/datetime_rules.h"
#include "scheduling/text_rules.h"

namespace qm {

namespace {


}  // namespace

std::string expert_arguments(FileSystem& files, const std::string& args) {
    if (args.empty()) return {};
    if (files.is_file(args)) return "\"" + args + "\"";
    return args;
}

TaskDefinition build_expert_definition(const std::string& exe, const std::string& arguments, int trigger_type,
                                       bool administrator_privileges, const LocalDateTime& start_datetime,
                                       const std::optional<LocalDateTime>& end_datetime,
                                       const std::optional<std::string>& interval,
                                       const std::optional<std::string>& delay,
                                       const std::optional<std::string>& duration) {
    using namespace request_detail;
    TaskDefinition definition;
    definition.trigger_type = trigger_type;
    std::vector<PropertyWrite>& writes = definition.writes;
    append_schedule(writes, trigger_type, interval, delay);
    writes.push_back({TaskObject::trigger, TaskProperty::StartBoundary, datetime_text(start_datetime)});
    if (end_datetime) writes.push_back({TaskObject::trigger, TaskProperty::EndBoundary, datetime_text(*end_datetime)});
    append_action(writes, exe, arguments);
    append_registration_info(writes);
    if (duration) writes.push_back({TaskObject::repetition, TaskProperty::Duration, *duration});
    append_principal(writes, administrator_privileges);
    append_settings(writes);
    return definition;
}

ExpertTaskRequest::ExpertTaskRequest(const Services& services, std::function<void()> cancel)
    : services_(services), cancel_(std::move(cancel)) {}

bool ExpertTaskRequest::check_existence_of_task(const std::string& taskname) {
    return qm::check_existence_of_task(*services_.scheduler, taskname);
}

bool ExpertTaskRequest::create_task(const std::string& taskname, const std::string& exe, const std::string& arguments,
                                    int trigger_type, bool administrator_privileges,
                                    const LocalDateTime& start_datetime,
                                    const std::optional<LocalDateTime>& end_datetime,
                                    const std::optional<std::string>& interval, const std::optional<std::string>& delay,
                                    const std::optional<std::string>& duration) {
    if (!request_detail::start_lies_ahead(services_, start_datetime)) return false;
    if (end_datetime && !(*end_datetime > start_datetime)) {
        services_.messages->show_warning("有効期限は開始日時より先の日時を入力してください。");
        return false;
    }
    TaskRegistration registration;
    registration.name = taskname;
    registration.definition = build_expert_definition(exe, arguments, trigger_type, administrator_privileges,
                                                      start_datetime, end_datetime, interval, delay, duration);
    registration.logon_type = request_detail::registration_logon_type(administrator_privileges);
    services_.scheduler->register_task(registration);
    return true;
}

void ExpertTaskRequest::set_task(const ExpertTaskValues& values) {
    const std::string& taskname = values.taskname;
    const std::string& exe = values.exe;
    const std::string& args = values.args;
    const bool administrator_privileges = values.administrator_privileges;
    const int trigger_type = values.trigger_type;
    const std::optional<std::string>& interval = values.interval;
    const std::string& start_date = values.start_date;
    const std::string& start_hour = values.start_hour;
    const std::string& start_minute = values.start_minute;
    const std::optional<std::string>& end_date = values.end_date;
    const std::optional<std::string>& end_hour = values.end_hour;
    const std::optional<std::string>& end_minute = values.end_minute;
    const std::optional<std::string>& delay_num = values.delay_num;
    const std::optional<std::string>& duration = values.duration;
    using namespace request_detail;
    if (!accept_task_name(services_, taskname)) return;
    if (exe.empty()) {
        services_.messages->show_warning("プログラムを入力してください。");
        return;
    }
    const std::optional<LocalDateTime> start = parse_date_and_time(start_date, start_hour, start_minute);
    if (!start) {
        services_.messages->show_error("開始時間を正しく設定してください。");
        return;
    }
    const std::string arguments = expert_arguments(*services_.files, args);
    std::optional<std::string> duration_text;
    if (duration && !duration->empty()) duration_text = duration_value(*duration);

    std::vector<std::string> lines = {
        "タスク名: " + taskname,
        "開始日時: " + moment_text(start_date, start_hour, start_minute),
        trigger_summary_line(trigger_type, interval, delay_num),
    };
    if (trigger_type == trigger_daily) lines.push_back("繰り返しの継続期間: " + duration.value_or(""));
    lines.push_back("プログラム: " + exe);
    lines.push_back("引数: " + args);
    std::optional<std::string> delay;
    if (trigger_type == trigger_logon) delay = logon_delay_text(delay_num.value_or(""));

    std::optional<LocalDateTime> end;
    if (values.expiration_on.value_or(false)) {
        if (end_date && end_hour && end_minute) end = parse_date_and_time(*end_date, *end_hour, *end_minute);
        if (!end) {
            services_.messages->show_error("有効期限を正しく設定してください。");
            return;
        }
        lines.push_back("有効期限: " + moment_text(*end_date, *end_hour, *end_minute));
    }
    if (administrator_privileges) lines.push_back("管理者権限: あり");

    const std::string program = strip_double_quotes(exe);
    if (!accept_missing_program(services_, program)) return;
    if (!confirm_summary(services_, join_lines(lines))) return;

    register_and_report(services_, cancel_, [&] {
        return create_task(taskname, program, arguments, trigger_type, administrator_privileges, *start, end, interval,
                           delay, duration_text);
    });
}

}  // namespace qm

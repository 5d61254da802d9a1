#include "scheduling/task_request.h"

#include "base/error.h"
#include "scheduling/datetime_rules.h"
#include "scheduling/text_rules.h"

namespace qm {

namespace {

// The upper bound of a trigger's repetition interval (P31D).
constexpr int longest_repetition_interval_days = 31;

}  // namespace

bool check_existence_of_task(Scheduler& scheduler, const std::string& taskname) {
    return scheduler.task_exists(taskname);
}

namespace request_detail {

std::optional<TaskField> refuse_task_name(const Services& services, const std::string& taskname) {
    if (taskname.empty()) {
        services.messages->show_warning("タスクの名前を入力してください。");
        return TaskField::taskname;
    }
    bool exists = false;
    try {
        exists = check_existence_of_task(*services.scheduler, taskname);
    } catch (const Error& failure) {
        // Without an answer the registration could replace a task unasked.
        services.messages->show_error(failure.what());
        return TaskField::none;
    }
    // Replacing a task destroys it: Enter must not do that. Not replacing
    // it leaves the user a name to change.
    if (exists && !services.messages->ask_default_no("タスク名の確認", "同じ名前のタスクが存在します。上書きしますか？")) {
        return TaskField::taskname;
    }
    return std::nullopt;
}

std::optional<TaskField> refuse_past_start(const Services& services, const LocalDateTime& start_datetime) {
    if (start_datetime < services.clock->now()) {
        services.messages->show_warning("開始日時は未来の日時を入力してください。");
        return TaskField::start_hour;
    }
    return std::nullopt;
}

TaskField refused_moment_field(std::string_view date_text, std::string_view hour_text, TaskField date, TaskField hour,
                               TaskField minute) {
    if (!parse_date_and_time(date_text, "0", "0")) return date;
    if (!parse_date_and_time("2000/1/1", hour_text, "0")) return hour;
    return minute;
}

bool accept_missing_program(const Services& services, const std::string& program) {
    if (services.files->is_file(program)) return true;
    return services.messages->ask("プログラムの確認", "指定のプログラムが見つかりません。\nそのまま設定しますか？");
}

bool confirm_summary(const Services& services, const std::string& summary) {
    return services.messages->ask("設定内容の確認", summary + "\nで設定しますか？");
}

TaskField register_and_report(const Services& services, const std::function<void()>& cancel_form,
                              const std::function<std::optional<TaskField>()>& create) {
    std::optional<TaskField> refusal;
    try {
        refusal = create();
    } catch (const Error& failure) {
        services.messages->show_error(failure.what());
        return TaskField::none;
    }
    // The task was refused, and the refusal has been shown.
    if (refusal) return *refusal;
    services.messages->show_done();
    // cancel destroys the form, and with it the request that holds `services`:
    // call a copy, and touch nothing of the request afterwards.
    const std::function<void()> cancel = cancel_form;
    if (cancel) cancel();
    return TaskField::none;
}

void append_schedule(std::vector<PropertyWrite>& writes, int trigger_type, const std::optional<std::string>& interval,
                     const std::optional<std::string>& delay) {
    if (trigger_type == trigger_daily && interval) {
        if (const std::optional<int> days = find_day_interval(*interval)) {
            writes.push_back({TaskObject::trigger, TaskProperty::DaysInterval, static_cast<long>(*days)});
            // The service takes a repetition interval of one minute to 31
            // days only. A longer day interval stays the trigger's own
            // DaysInterval, which alone already starts the task every n days.
            if (*days >= 1 && *days <= longest_repetition_interval_days) {
                writes.push_back({TaskObject::repetition, TaskProperty::Interval, *interval});
            }
        }
    } else if (trigger_type == trigger_logon && delay) {
        writes.push_back({TaskObject::trigger, TaskProperty::Delay, *delay});
    }
}

void append_action(std::vector<PropertyWrite>& writes, const std::string& exe, const std::string& arguments) {
    writes.push_back({TaskObject::action, TaskProperty::ID, std::string()});
    writes.push_back({TaskObject::action, TaskProperty::Path, exe});
    writes.push_back({TaskObject::action, TaskProperty::Arguments, arguments});
}

void append_registration_info(std::vector<PropertyWrite>& writes) {
    writes.push_back({TaskObject::registration_info, TaskProperty::Description, std::string()});
    writes.push_back({TaskObject::registration_info, TaskProperty::Author, std::string(kTaskAuthor)});
}

void append_principal(std::vector<PropertyWrite>& writes, bool administrator_privileges) {
    if (!administrator_privileges) return;
    writes.push_back({TaskObject::principal, TaskProperty::RunLevel, 1L});  // TASK_RUNLEVEL_HIGHEST
    writes.push_back({TaskObject::principal, TaskProperty::LogonType, static_cast<long>(logon_type_interactive_token)});
}

void append_settings(std::vector<PropertyWrite>& writes) {
    writes.push_back({TaskObject::settings, TaskProperty::DisallowStartIfOnBatteries, false});
    writes.push_back({TaskObject::settings, TaskProperty::Enabled, true});
    writes.push_back({TaskObject::idle_settings, TaskProperty::StopOnIdleEnd, false});
    writes.push_back({TaskObject::settings, TaskProperty::StopIfGoingOnBatteries, false});
    writes.push_back({TaskObject::settings, TaskProperty::MultipleInstances, 2L});  // TASK_INSTANCES_IGNORE_NEW
    // No execution time limit: the service's default of 72 hours would stop
    // an opened application, and what the user had not saved, three days later.
    writes.push_back({TaskObject::settings, TaskProperty::ExecutionTimeLimit, std::string("PT0S")});
}

int registration_logon_type(bool administrator_privileges) {
    return administrator_privileges ? logon_type_interactive_token : logon_type_none;
}

std::string trigger_summary_line(int trigger_type, const std::optional<std::string>& interval,
                                 const std::optional<std::string>& delay_num) {
    switch (trigger_type) {
    case trigger_one_time: return "1回限り";
    case trigger_daily: {
        const std::optional<int> days = find_day_interval(interval.value_or(""));
        return (days ? std::to_string(*days) : std::string()) + "日毎";
    }
    case trigger_logon: return "ユーザーのログオン時: " + delay_num.value_or("") + "分後";
    default: return {};
    }
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace request_detail

}  // namespace qm

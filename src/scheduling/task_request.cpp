#include "scheduling/task_request.h"

#include "base/error.h"
#include "scheduling/datetime_rules.h"

namespace qm {

namespace {

std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

TaskField refused_moment_field(std::string_view date_text, std::string_view hour_text, TaskField date, TaskField hour,
                               TaskField minute) {
    if (!parse_date_and_time(date_text, "0", "0")) return date;
    if (!parse_date_and_time("2000/1/1", hour_text, "0")) return hour;
    return minute;
}

TaskRequest::TaskRequest(const Services& services, std::function<void()> close)
    : services_(services), close_(std::move(close)) {}

bool TaskRequest::task_exists(const std::string& taskname) { return services_.scheduler->task_exists(taskname); }

bool TaskRequest::create_task(const std::string& taskname, const TaskShape& shape) {
    return !register_shape(taskname, shape);
}

std::optional<TaskField> TaskRequest::register_shape(const std::string& taskname, const TaskShape& shape) {
    if (shape.start < services_.clock->now()) {
        services_.messages->show_warning("開始日時は未来の日時を入力してください。");
        return TaskField::start_hour;
    }
    if (shape.end && !(*shape.end > shape.start)) {
        services_.messages->show_warning("有効期限は開始日時より先の日時を入力してください。");
        return TaskField::end_date;
    }
    TaskRegistration registration;
    registration.name = taskname;
    TaskShape registered = shape;
    if (changing_) registered.enabled = changing_enabled_;
    registration.definition = build_definition(registered);
    registration.logon_type = registration_logon_type(shape.highest_privileges);
    services_.scheduler->register_task(registration);
    return std::nullopt;
}

std::optional<TaskField> TaskRequest::refuse_task_name(const std::string& taskname) {
    if (taskname.empty()) {
        services_.messages->show_warning("タスクの名前を入力してください。");
        return TaskField::taskname;
    }
    // The task being changed keeps its name unasked.
    if (changing_ && taskname == *changing_) return std::nullopt;
    bool exists = false;
    try {
        exists = task_exists(taskname);
    } catch (const Error& failure) {
        // Without an answer the registration could replace a task unasked.
        services_.messages->show_error(failure.what());
        return TaskField::none;
    }
    // Replacing a task destroys it: Enter must not do that. Not replacing
    // it leaves the user a name to change.
    if (exists && !services_.messages->ask_default_no("タスク名の確認", "同じ名前のタスクが存在します。上書きしますか？")) {
        return TaskField::taskname;
    }
    return std::nullopt;
}

bool TaskRequest::accept_missing_program(const std::string& program) {
    if (services_.files->is_file(program)) return true;
    return services_.messages->ask("プログラムの確認", "指定のプログラムが見つかりません。\nそのまま設定しますか？");
}

bool TaskRequest::confirm_summary(const std::vector<std::string>& lines) {
    return services_.messages->ask("設定内容の確認", join_lines(lines) + "\nで設定しますか？");
}

void TaskRequest::delete_changed_task(const std::string& new_name) {
    try {
        // The service names tasks ignoring letter case: under a name that
        // differs in case alone, the old task is the new one, spelled anew.
        const std::optional<ListedTask> old = services_.scheduler->find_task(*changing_);
        if (!old || old->name != *changing_ || old->name == new_name || old->author != kTaskAuthor) return;
        services_.scheduler->delete_task(*changing_);
    } catch (const Error& failure) {
        services_.messages->show_error(failure.what());
    }
}

TaskField TaskRequest::register_and_report(const std::string& taskname, const TaskShape& shape) {
    std::optional<TaskField> refusal;
    try {
        refusal = register_shape(taskname, shape);
    } catch (const Error& failure) {
        services_.messages->show_error(failure.what());
        return TaskField::none;
    }
    // The task was refused, and the refusal has been shown.
    if (refusal) return *refusal;
    if (changing_ && taskname != *changing_) delete_changed_task(taskname);
    // close destroys the form, and with it this request: keep what is
    // needed, and touch nothing of the request afterwards.
    const Services services = services_;
    const std::function<void()> close = close_;
    services.messages->show_done();
    if (close) close();
    return TaskField::none;
}

}  // namespace qm

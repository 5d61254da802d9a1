#include "scheduling/easy_request.h"

#include <utility>
#include <vector>

#include "base/error.h"
#include "scheduling/datetime_rules.h"
#include "scheduling/text_rules.h"

namespace qm {

namespace {

constexpr const char* shell_exe = "C:\\Windows\\explorer.exe";
constexpr const char* shutdown_exe = "C:\\Windows\\System32\\shutdown.exe";
constexpr const char* no_browser_text = "既定のブラウザが見つかりません。\n既定のブラウザを設定してください。";

// The program to start, its arguments, and whether it needs the highest
// privileges whatever the form says.
struct Program {
    std::string path;
    std::optional<std::string> arguments;
    bool forces_privileges = false;
};

// One argument in double quotes. Started with this argument, the shell
// opens a file as a double click would: with the program associated with
// it then, or by asking which program to use. No command interpreter reads
// the text, so nothing in it is expanded (%NAME%) or run as a further
// command (&, |, <, >, ^). A double quote, which would end the argument,
// cannot occur in a file name.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string summary_action_line(int kind, const std::optional<std::string>& filename,
                                const std::optional<std::string>& exe, const std::optional<std::string>& url) {
    switch (kind) {
    case task_open_file: return "ファイル: " + filename.value_or("");
    case task_open_application: return "アプリ: " + exe.value_or("");
    case task_open_web_site: return "URL: " + url.value_or("");
    case task_shut_down: return "シャットダウン";
    case task_restart: return "再起動";
    default: return {};
    }
}

// Step 3: the program and its arguments by task kind, after the tests of
// the kind's own input; nullopt when a test failed and its box was shown,
// with `fault` set to the field the box was about.
std::optional<Program> choose_program(const Services& services, int kind, const std::optional<std::string>& filename,
                                      const std::optional<std::string>& exe, const std::optional<std::string>& url,
                                      TaskField& fault) {
    fault = TaskField::none;
    switch (kind) {
    case task_open_file: {
        const std::string typed = filename.value_or("");
        fault = TaskField::target;
        if (typed.empty()) {
            services.messages->show_warning("ファイルを入力してください。");
            return std::nullopt;
        }
        const std::string unquoted = strip_double_quotes(typed);
        if (!services.files->is_file(unquoted)) {
            services.messages->show_warning("指定のファイルが見つかりません。");
            return std::nullopt;
        }
        fault = TaskField::none;
        std::string associated;
        try {
            associated = services.associations->find_executable(file_extension(unquoted));
        } catch (const Error& failure) {
            services.messages->show_error(failure.what());
            return std::nullopt;
        }
        if (associated.empty()) return Program{shell_exe, quoted(unquoted)};
        return Program{associated, quoted(unquoted)};
    }
    case task_open_application: return Program{exe.value_or(""), std::nullopt};
    case task_open_web_site: {
        const std::string typed = url.value_or("");
        fault = TaskField::target;
        if (typed.empty()) {
            services.messages->show_warning("URLを入力してください。");
            return std::nullopt;
        }
        // A double quote would end the quoted URL of the command line.
        const std::optional<std::string> scheme = url_scheme(typed);
        if (!scheme || typed.find('"') != std::string::npos) {
            services.messages->show_warning("URLを正しく入力してください。");
            return std::nullopt;
        }
        fault = TaskField::none;
        // The task starts the user's browser itself, found now as the
        // shell would find it for the URL's scheme, with the URL where its
        // registered command puts it: no shell or command interpreter reads
        // the text at run time, and the task's result is the browser's.
        std::optional<RegisteredCommand> browser;
        try {
            browser = services.associations->default_browser_command(*scheme);
        } catch (const Error& failure) {
            services.messages->show_error(failure.what());
            return std::nullopt;
        }
        if (!browser) {
            services.messages->show_warning(no_browser_text);
            return std::nullopt;
        }
        return Program{browser->program, browser_arguments(browser->arguments, typed)};
    }
    case task_shut_down: return Program{shutdown_exe, std::string("-s -f"), true};
    case task_restart: return Program{shutdown_exe, std::string("-r -f"), true};
    default: return std::nullopt;  // the forms offer no other kind
    }
}

}  // namespace

TaskDefinition build_easy_definition(const EasyTask& task) {
    using namespace request_detail;
    TaskDefinition definition;
    definition.trigger_type = task.trigger_type;
    std::vector<PropertyWrite>& writes = definition.writes;
    append_schedule(writes, task.trigger_type, task.interval, task.delay);
    writes.push_back({TaskObject::trigger, TaskProperty::StartBoundary, datetime_text(task.start_datetime)});
    writes.push_back({TaskObject::repetition, TaskProperty::Duration, std::string("P3650D")});
    append_action(writes, task.exe, task.arguments.value_or(""));
    append_registration_info(writes);
    append_principal(writes, task.administrator_privileges);
    append_settings(writes);
    return definition;
}

EasyTaskRequest::EasyTaskRequest(const Services& services, std::function<void()> cancel)
    : services_(services), cancel_(std::move(cancel)) {}

bool EasyTaskRequest::check_existence_of_task(const std::string& taskname) {
    return qm::check_existence_of_task(*services_.scheduler, taskname);
}

bool EasyTaskRequest::create_task(const std::string& taskname, const EasyTask& task) {
    return !register_task(taskname, task);
}

std::optional<TaskField> EasyTaskRequest::register_task(const std::string& taskname, const EasyTask& task) {
    if (const auto refusal = request_detail::refuse_past_start(services_, task.start_datetime)) return refusal;
    TaskRegistration registration;
    registration.name = taskname;
    registration.definition = build_easy_definition(task);
    registration.logon_type = request_detail::registration_logon_type(task.administrator_privileges);
    services_.scheduler->register_task(registration);
    return std::nullopt;
}

TaskField EasyTaskRequest::set_task(const EasyTaskValues& values) {
    using namespace request_detail;
    const EasyTaskValues& v = values;
    if (const auto refusal = refuse_task_name(services_, v.taskname)) return *refusal;

    TaskField fault = TaskField::none;
    std::optional<Program> chosen = choose_program(services_, v.kind, v.filename, v.exe, v.url, fault);
    if (!chosen) return fault;
    Program& program = *chosen;

    const std::optional<LocalDateTime> start = parse_date_and_time(v.start_date, v.start_hour, v.start_minute);
    if (!start) {
        services_.messages->show_error("時間を正しく設定してください。");
        return refused_moment_field(v.start_date, v.start_hour, TaskField::start_date, TaskField::start_hour,
                                    TaskField::start_minute);
    }

    const std::string summary = join_lines({
        "タスク名: " + v.taskname,
        "開始日時: " + moment_text(v.start_date, v.start_hour, v.start_minute),
        trigger_summary_line(v.trigger_type, v.interval, v.delay_num),
        summary_action_line(v.kind, v.filename, v.exe, v.url),
    });
    std::optional<std::string> delay;
    if (v.trigger_type == trigger_logon) delay = logon_delay_text(v.delay_num.value_or(""));

    program.path = strip_double_quotes(program.path);
    if (v.kind == task_open_application || v.kind == task_open_web_site) {
        if (!accept_missing_program(services_, program.path)) return TaskField::target;
    }
    if (!confirm_summary(services_, summary)) return TaskField::none;

    const bool privileges = v.administrator_privileges || program.forces_privileges;
    return register_and_report(services_, cancel_, [&] {
        return register_task(v.taskname, EasyTask{.exe = program.path,
                                                  .arguments = program.arguments,
                                                  .trigger_type = v.trigger_type,
                                                  .administrator_privileges = privileges,
                                                  .start_datetime = *start,
                                                  .interval = v.interval,
                                                  .delay = delay});
    });
}

}  // namespace qm

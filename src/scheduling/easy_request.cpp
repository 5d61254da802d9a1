#include "scheduling/easy_request.h"

#include <utility>
#include <vector>

#include "base/error.h"
#include "scheduling/datetime_rules.h"
#include "scheduling/text_rules.h"

namespace qm {

namespace {

constexpr const char* no_browser_text = "既定のブラウザが見つかりません。\n既定のブラウザを設定してください。";

// Shows a refusal when the request is the user's, not a reading's.
struct Refusals {
    const Services& services;
    bool shown;
    void warning(const std::string& text) const {
        if (shown) services.messages->show_warning(text);
    }
    void error(const std::string& text) const {
        if (shown) services.messages->show_error(text);
    }
};

// The program a kind starts, after the tests of the kind's own input; none
// when a test failed (and its box was shown), with `fault` set to the field
// the box was about.
std::optional<ProgramLine> choose_program(const Services& services, const EasyTaskValues& v, TaskField& fault,
                                          bool show_refusals = true) {
    const Refusals refuse{services, show_refusals};
    fault = TaskField::none;
    switch (v.kind) {
    case EasyKind::open_file: {
        const std::string typed = v.filename.value_or("");
        fault = TaskField::target;
        if (typed.empty()) {
            refuse.warning("ファイルを入力してください。");
            return std::nullopt;
        }
        const std::string unquoted = strip_double_quotes(typed);
        if (!services.files->is_file(unquoted)) {
            refuse.warning("指定のファイルが見つかりません。");
            return std::nullopt;
        }
        fault = TaskField::none;
        try {
            return file_program(services.associations->find_executable(file_extension(unquoted)), unquoted);
        } catch (const Error& failure) {
            refuse.error(failure.what());
            return std::nullopt;
        }
    }
    case EasyKind::open_application: return application_program(v.exe.value_or(""));
    case EasyKind::open_web_site: {
        const std::string typed = v.url.value_or("");
        fault = TaskField::target;
        if (typed.empty()) {
            refuse.warning("URLを入力してください。");
            return std::nullopt;
        }
        // A double quote would end the quoted URL of the command line.
        const std::optional<std::string> scheme = url_scheme(typed);
        if (!scheme || typed.find('"') != std::string::npos) {
            refuse.warning("URLを正しく入力してください。");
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
            refuse.error(failure.what());
            return std::nullopt;
        }
        if (!browser) {
            refuse.warning(no_browser_text);
            return std::nullopt;
        }
        return web_site_program(*browser, typed);
    }
    case EasyKind::shut_down: return shut_down_program();
    case EasyKind::restart: return restart_program();
    }
    return std::nullopt;  // the forms offer no other kind
}

// The target of the kind as the form shows it.
std::string typed_target(const EasyTaskValues& v) {
    switch (v.kind) {
    case EasyKind::open_file: return v.filename.value_or("");
    case EasyKind::open_application: return v.exe.value_or("");
    case EasyKind::open_web_site: return v.url.value_or("");
    default: return {};
    }
}

// The shape the values register with this program and start.
TaskShape shape_of(const EasyTaskValues& v, const ProgramLine& program, const LocalDateTime& start) {
    TaskShape shape{.mode = TaskMode::easy, .trigger = v.trigger_type, .start = start};
    if (v.trigger_type == TriggerType::daily && v.interval) shape.days_interval = find_day_interval(*v.interval);
    if (v.trigger_type == TriggerType::logon && v.delay_num) shape.delay_minutes = parse_whole_number(*v.delay_num);
    shape.exe = strip_double_quotes(program.path);
    shape.arguments = program.arguments;
    shape.highest_privileges = v.administrator_privileges || forces_privileges(v.kind);
    return shape;
}

}  // namespace

std::optional<TaskShape> easy_task_shape(const Services& services, const EasyTaskValues& values) {
    TaskField fault = TaskField::none;
    const std::optional<ProgramLine> program = choose_program(services, values, fault, false);
    if (!program) return std::nullopt;
    const std::optional<LocalDateTime> start =
        parse_date_and_time(values.start_date, values.start_hour, values.start_minute);
    if (!start) return std::nullopt;
    return shape_of(values, *program, *start);
}

TaskField EasyTaskRequest::set_task(const EasyTaskValues& v) {
    if (const auto refusal = refuse_task_name(v.taskname)) return *refusal;

    TaskField fault = TaskField::none;
    const std::optional<ProgramLine> program = choose_program(services_, v, fault);
    if (!program) return fault;

    const std::optional<LocalDateTime> start = parse_date_and_time(v.start_date, v.start_hour, v.start_minute);
    if (!start) {
        services_.messages->show_error("時間を正しく設定してください。");
        return refused_moment_field(v.start_date, v.start_hour, TaskField::start_date, TaskField::start_hour,
                                    TaskField::start_minute);
    }

    const TaskShape shape = shape_of(v, *program, *start);
    const std::vector<std::string> summary = {
        shape_words::kTaskName + v.taskname,
        shape_words::kStart + moment_text(v.start_date, v.start_hour, v.start_minute),
        trigger_summary_line(v.trigger_type, shape.days_interval, shape.delay_minutes),
        easy_action_line(v.kind, typed_target(v)),
    };
    if (v.kind == EasyKind::open_application || v.kind == EasyKind::open_web_site) {
        if (!accept_missing_program(shape.exe)) return TaskField::target;
    }
    if (!confirm_summary(summary)) return TaskField::none;
    return register_and_report(v.taskname, shape);
}

}  // namespace qm

#pragma once
// The request of the easy-mode trigger forms: one of five ready-made actions
// (task kind 1 to 5), checked, summarised, confirmed and registered.
#include <optional>
#include <string>

#include "base/datetime.h"
#include "base/task_definition.h"
#include "scheduling/task_request.h"

namespace qm {

// Task kinds of easy mode.
constexpr int task_open_file = 1;
constexpr int task_open_application = 2;
constexpr int task_open_web_site = 3;
constexpr int task_shut_down = 4;
constexpr int task_restart = 5;

// A checked easy-mode task: what create_task registers under a name.
struct EasyTask {
    std::string exe;
    std::optional<std::string> arguments;  // absent or empty: ""
    int trigger_type = trigger_one_time;
    bool administrator_privileges = false;
    LocalDateTime start_datetime;
    std::optional<std::string> interval;  // daily: "P" + n + "D"
    std::optional<std::string> delay;     // logon: "PT" + n + "M"
};

// The definition that the easy variant of create_task registers, every write
// in registration order.
TaskDefinition build_easy_definition(const EasyTask& task);

// What an easy-mode form hands to its request when the set button is
// clicked, in this order. A value that the form does not have is absent;
// every text is as the form shows it, untrimmed.
struct EasyTaskValues {
    int kind = 0;  // task kind, 1 to 5
    std::string taskname;
    std::optional<std::string> filename;  // kind 1 only
    std::optional<std::string> exe;       // kind 2 only
    std::optional<std::string> url;       // kind 3 only
    bool administrator_privileges = false;
    int trigger_type = 0;            // trigger_one_time, trigger_daily or trigger_logon
    std::optional<std::string> interval;  // "P" + days + "D", daily only
    std::string start_date;               // date text
    std::string start_hour;
    std::string start_minute;
    std::optional<std::string> delay_num;  // bare minutes, logon only

    friend bool operator==(const EasyTaskValues&, const EasyTaskValues&) = default;
};

class EasyTaskRequest {
public:
    // `cancel` destroys the form that owns the request; set_task calls it
    // last, after a registration, so the form may go with its request.
    EasyTaskRequest(const Services& services, std::function<void()> cancel);

    // The command of the forms' set button, with what the form holds. Every
    // result is shown to the user. The field that a warning or error was
    // about comes back (TaskField::none for any other end); after a
    // registration the request may be gone.
    TaskField set_task(const EasyTaskValues& values);

    bool check_existence_of_task(const std::string& taskname);

    // Registers the task; false when it refused a start in the past (after
    // its warning). Scheduler failures (qm::Error) pass to the caller.
    bool create_task(const std::string& taskname, const EasyTask& task);

private:
    // create_task, naming the field that a refusal is about.
    std::optional<TaskField> register_task(const std::string& taskname, const EasyTask& task);

    Services services_;
    std::function<void()> cancel_;
};

}  // namespace qm

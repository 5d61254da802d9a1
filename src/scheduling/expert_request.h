#pragma once
// The request of the expert-mode trigger forms: any program with its
// arguments, an optional repetition duration and expiration, and optionally
// the highest privileges.
#include <optional>
#include <string>

#include "base/datetime.h"
#include "base/task_definition.h"
#include "scheduling/task_request.h"

namespace qm {

// The arguments handed to the scheduler for the argument text as typed: ""
// when empty, in one pair of double quotes when the text names an existing
// file, else unchanged.
std::string expert_arguments(FileSystem& files, const std::string& args);

// A checked expert-mode task: what create_task registers under a name.
struct ExpertTask {
    std::string exe;
    std::string arguments;
    int trigger_type = trigger_one_time;
    bool administrator_privileges = false;
    LocalDateTime start_datetime;
    std::optional<LocalDateTime> end_datetime;
    std::optional<std::string> interval;  // daily: "P" + n + "D"
    std::optional<std::string> delay;     // logon: "PT" + n + "M"
    std::optional<std::string> duration;  // daily: the repetition's duration
};

// The definition that the expert variant of create_task registers, every
// write in registration order.
TaskDefinition build_expert_definition(const ExpertTask& task);

// What an expert-mode form holds when its set button is clicked, in the
// order of the request's inputs. A value that the form does not have is
// absent, which is not the same as an empty text.
struct ExpertTaskValues {
    std::string taskname;
    std::string exe;
    std::string args;
    bool administrator_privileges = false;
    int trigger_type = trigger_one_time;
    std::optional<std::string> interval;  // daily: "P" + n + "D"
    std::string start_date;
    std::string start_hour;
    std::string start_minute;
    std::optional<bool> expiration_on;  // daily and logon
    std::optional<std::string> end_date;
    std::optional<std::string> end_hour;
    std::optional<std::string> end_minute;
    std::optional<std::string> delay_num;  // logon: the bare number of minutes
    std::optional<std::string> duration;   // daily: one of the duration labels

    friend bool operator==(const ExpertTaskValues&, const ExpertTaskValues&) = default;
};

class ExpertTaskRequest {
public:
    // `cancel` destroys the form that owns the request; set_task calls it
    // last, after a registration, so the form may go with its request.
    ExpertTaskRequest(const Services& services, std::function<void()> cancel);

    // The command of the forms' set button, with what the form holds. A value
    // that the form does not have is absent. Every result is shown to the user.
    // The field that a warning or error was about comes back (TaskField::none
    // for any other end); after a registration the request may be gone.
    TaskField set_task(const ExpertTaskValues& values);

    bool check_existence_of_task(const std::string& taskname);

    // Registers the task; false when it refused a start in the past or an
    // expiration not later than the start (after its warning). Scheduler
    // failures (qm::Error) pass to the caller.
    bool create_task(const std::string& taskname, const ExpertTask& task);

private:
    // create_task, naming the field that a refusal is about.
    std::optional<TaskField> register_task(const std::string& taskname, const ExpertTask& task);

    Services services_;
    std::function<void()> cancel_;
};

}  // namespace qm

#pragma once
// The request of the expert-mode trigger forms: any program with its
// arguments, an optional repetition duration and expiration, and optionally
// the highest privileges.
#include <optional>
#include <string>

#include "base/datetime.h"
#include "scheduling/task_request.h"
#include "scheduling/task_shape.h"

namespace qm {

// The arguments handed to the scheduler for the argument text as typed: ""
// when empty, in one pair of double quotes when the text names an existing
// file, else unchanged.
std::string expert_arguments(FileSystem& files, const std::string& args);

// What an expert-mode form holds when its set button is clicked, in the
// order of the request's inputs. A value that the form does not have is
// absent, which is not the same as an empty text.
struct ExpertTaskValues {
    std::string taskname;
    std::string exe;
    std::string args;
    bool administrator_privileges = false;
    TriggerType trigger_type = TriggerType::one_time;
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

// The shape the values register, with the files that exist now; none where
// the request would refuse them. No box is shown.
std::optional<TaskShape> expert_task_shape(FileSystem& files, const ExpertTaskValues& values);

class ExpertTaskRequest : public TaskRequest {
public:
    using TaskRequest::TaskRequest;

    // The command of the forms' set button, with what the form holds. A value
    // that the form does not have is absent. Every result is shown to the user.
    // The field that a warning or error was about comes back (TaskField::none
    // for any other end); after a registration the request may be gone.
    TaskField set_task(const ExpertTaskValues& values);
};

}  // namespace qm

#pragma once
// The request of the easy-mode trigger forms: one of five ready-made actions,
// checked, summarised, confirmed and registered.
#include <optional>
#include <string>

#include "base/datetime.h"
#include "scheduling/task_request.h"
#include "scheduling/task_shape.h"

namespace qm {

// What an easy-mode form hands to its request when the set button is
// clicked, in this order. A value that the form does not have is absent;
// every text is as the form shows it, untrimmed.
struct EasyTaskValues {
    EasyKind kind = EasyKind::open_file;
    std::string taskname;
    std::optional<std::string> filename;  // open_file only
    std::optional<std::string> exe;       // open_application only
    std::optional<std::string> url;       // open_web_site only
    bool administrator_privileges = false;
    TriggerType trigger_type = TriggerType::one_time;
    std::optional<std::string> interval;  // "P" + days + "D", daily only
    std::string start_date;               // date text
    std::string start_hour;
    std::string start_minute;
    std::optional<std::string> delay_num;  // bare minutes, logon only

    friend bool operator==(const EasyTaskValues&, const EasyTaskValues&) = default;
};

// The shape the values register, with what the system says now (the file's
// program, the browser, which files exist); none where the request would
// refuse them. No box is shown.
std::optional<TaskShape> easy_task_shape(const Services& services, const EasyTaskValues& values);

class EasyTaskRequest : public TaskRequest {
public:
    using TaskRequest::TaskRequest;

    // The command of the forms' set button, with what the form holds. Every
    // result is shown to the user. The field that a warning or error was
    // about comes back (TaskField::none for any other end); after a
    // registration the request may be gone.
    TaskField set_task(const EasyTaskValues& values);
};

}  // namespace qm

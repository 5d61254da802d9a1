#pragma once
// The task request both modes share: the effects it reaches through
// interfaces, the steps both take in the same way, and the registration of a
// checked task. Each mode adds its own part: the program check, the summary
// lines and the shape of its task.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/associations.h"
#include "base/datetime.h"
#include "base/scheduler.h"
#include "base/services.h"
#include "base/task_definition.h"
#include "scheduling/task_shape.h"

namespace qm {

// The input of a trigger form that a request's warning or error is about,
// so that the form can put the keyboard focus there; none when the request
// went through, or stopped for a reason that no input of the form mends.
// The target is the form's file, application, URL or program field.
enum class TaskField { none, taskname, target, start_date, start_hour, start_minute, end_date, end_hour, end_minute };

// The field of a date and time that parse_date_and_time refuses, the first
// at fault in the form's order: `date`, else `hour`, else `minute`.
TaskField refused_moment_field(std::string_view date_text, std::string_view hour_text, TaskField date, TaskField hour,
                               TaskField minute);

class TaskRequest {
public:
    // `close` destroys the form that owns the request; set_task calls it
    // last, after a registration, so the form may go with its request.
    TaskRequest(const Services& services, std::function<void()> close);

    // True when the scheduler lists a task of this name in the root folder.
    // The scheduler compares names as the service does. Failures pass on.
    bool task_exists(const std::string& taskname);

    // From now on the request changes the registered task `name` instead of
    // making a new one: its own name needs no question and replaces it in
    // place; a new name is checked as for a new task, the new task
    // registered and only then the old one deleted, while it is still the
    // program's own. A task that was switched off stays off (`enabled` false).
    void change_task(std::string name, bool enabled = true) {
        changing_ = std::move(name);
        changing_enabled_ = enabled;
    }

    // Registers the task; false when it refused a start in the past or an
    // expiration not later than the start (after its warning). Scheduler
    // failures (qm::Error) pass to the caller.
    bool create_task(const std::string& taskname, const TaskShape& shape);

protected:
    // Steps 1 and 2 of both modes: the name must not be empty, and an
    // existing task of that name is replaced only when the user agrees. A
    // failed existence query is shown in an error box. Nothing when the
    // request goes on; else it stops, at the name when the user has to
    // change it.
    std::optional<TaskField> refuse_task_name(const std::string& taskname);
    // The question asked when the program path names no existing file.
    bool accept_missing_program(const std::string& program);
    // The final question with the confirmation summary.
    bool confirm_summary(const std::vector<std::string>& lines);
    // The last step: registers the task; a scheduler failure goes into an
    // error box, a registration is reported and closes the form. The field
    // a refusal (already shown) is about comes back, none otherwise.
    TaskField register_and_report(const std::string& taskname, const TaskShape& shape);

    Services services_;

private:
    // create_task, naming the field that a refusal is about.
    std::optional<TaskField> register_shape(const std::string& taskname, const TaskShape& shape);
    // After a change under a new name: deletes the old task. A failure is
    // shown; the new task stays.
    void delete_changed_task(const std::string& new_name);

    std::function<void()> close_;
    std::optional<std::string> changing_;
    bool changing_enabled_ = true;
};

}  // namespace qm

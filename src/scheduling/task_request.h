#pragma once
// What the easy and the expert task requests share: the effects they reach
// through interfaces, the steps both take in the same way, and the parts of
// the task definition that both variants write alike.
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

namespace qm {

// Trigger types, with the scheduler's values (trigger_type).
constexpr int trigger_one_time = 1;  // TASK_TRIGGER_TIME
constexpr int trigger_daily = 2;     // TASK_TRIGGER_DAILY
constexpr int trigger_logon = 9;     // TASK_TRIGGER_LOGON

// Logon types passed at registration (and written to the principal with
// the highest privileges).
constexpr int logon_type_none = 0;               // TASK_LOGON_NONE
constexpr int logon_type_interactive_token = 3;  // TASK_LOGON_INTERACTIVE_TOKEN

// The input of a trigger form that a request's warning or error is about,
// so that the form can put the keyboard focus there; none when the request
// went through, or stopped for a reason that no input of the form mends.
// The target is the form's file, application, URL or program field.
enum class TaskField { none, taskname, target, start_date, start_hour, start_minute, end_date, end_hour, end_minute };

// True when the scheduler lists a task of this name in the root folder.
// The scheduler compares names as the service does. Failures pass on.
bool check_existence_of_task(Scheduler& scheduler, const std::string& taskname);

namespace request_detail {

// Steps 1 and 2 of both requests: the name must not be empty, and an
// existing task of that name is replaced only when the user agrees. A
// failed existence query is shown in an error box. Nothing when the request
// goes on; else it stops, at the name when the user has to change it.
std::optional<TaskField> refuse_task_name(const Services& services, const std::string& taskname);

// The start test of both create_task variants: the start's hour, after the
// warning, when the start lies before the clock's current instant.
std::optional<TaskField> refuse_past_start(const Services& services, const LocalDateTime& start_datetime);

// The field of a date and time that parse_date_and_time refuses, the first
// at fault in the form's order: `date`, else `hour`, else `minute`.
TaskField refused_moment_field(std::string_view date_text, std::string_view hour_text, TaskField date, TaskField hour,
                               TaskField minute);

// The question asked when the program path names no existing file.
bool accept_missing_program(const Services& services, const std::string& program);

// The final question with the confirmation summary.
bool confirm_summary(const Services& services, const std::string& summary);

// The last step of both requests: `create` registers the task of the mode,
// or names the field its refusal (already shown) is about. A scheduler
// failure goes into an error box; a registration is reported and closes the
// form. The field of the refusal comes back, none otherwise.
TaskField register_and_report(const Services& services, const std::function<void()>& cancel_form,
                              const std::function<std::optional<TaskField>()>& create);

// Definition parts written alike by both variants, in registration order.
void append_schedule(std::vector<PropertyWrite>& writes, int trigger_type, const std::optional<std::string>& interval,
                     const std::optional<std::string>& delay);
void append_action(std::vector<PropertyWrite>& writes, const std::string& exe, const std::string& arguments);
void append_registration_info(std::vector<PropertyWrite>& writes);
void append_principal(std::vector<PropertyWrite>& writes, bool administrator_privileges);
void append_settings(std::vector<PropertyWrite>& writes);

int registration_logon_type(bool administrator_privileges);

// The third summary line of a one-time, daily or logon trigger:
// "1回限り", "3日毎" or "ユーザーのログオン時: 15分後".
std::string trigger_summary_line(int trigger_type, const std::optional<std::string>& interval,
                                 const std::optional<std::string>& delay_num);

std::string join_lines(const std::vector<std::string>& lines);

}  // namespace request_detail

}  // namespace qm

#pragma once
// The request of the easy-mode trigger forms: one of five ready-made actions
// (task kind 1 to 5), checked, summarised, confirmed and registered.
#include <optional>
#include <string>

#include "base/datetime.h"
#include "scheduling/task_definition.h"
#include "scheduling/task_request.h"

namespace qm {

// Task kinds of easy mode.
constexpr int task_open_file = 1;
constexpr int task_open_application = 2;
constexpr int task_open_web_site = 3;
constexpr int task_shut_down = 4;
constexpr int task_restart = 5;

// The definition that the easy variant of create_task registers, every write
// in registration order. Absent or empty arguments become "".
TaskDefinition build_easy_definition(const std::string& exe, const std::optional<std::string>& arguments,
                                     int trigger_type, bool administrator_privileges,
                                     const LocalDateTime& start_datetime,
                                     const std::optional<std::string>& interval,
                                     const std::optional<std::string>& delay);

class EasyTaskRequest {
public:
    explicit EasyTaskRequest(RequestDependencies deps);

    // The command of the forms' set button, with what the form holds. A value
    // that the form does not have is absent. Every result is shown to the user.
    void set_task(int task_type, const std::string& taskname, const std::optional<std::string>& filename,
                  const std::optional<std::string>& exe, const std::optional<std::string>& url,
                  bool administrator_privileges, int trigger_type, const std::optional<std::string>& interval,
                  const std::string& start_date, const std::string& start_hour, const std::string& start_minute,
                  const std::optional<std::string>& delay_num);

    bool check_existence_of_task(const std::string& taskname);

    // Registers the task; false when it refused a start in the past (after
    // its warning). Scheduler failures (qm::Error) pass to the caller.
    bool create_task(const std::string& taskname, const std::string& exe,
                     const std::optional<std::string>& arguments, int trigger_type,
                     bool administrator_privileges, const LocalDateTime& start_datetime,
                     const std::optional<std::string>& interval, const std::optional<std::string>& delay);

private:
    RequestDependencies deps_;
};

}  // namespace qm

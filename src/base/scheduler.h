#pragma once
// The scheduler service as the requests use it. Every call connects anew and
// releases everything when it returns. Failures throw qm::Error with the
// service's own text.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/datetime.h"

#include "base/task_definition.h"

namespace qm {

// A trigger of a registered task as the service gives it back.
struct ListedTrigger {
    int type = 0;                // TASK_TRIGGER_TYPE2: 1 one time, 2 daily, 9 at logon, others
    std::string start_boundary;  // date-time texts as stored, empty when none
    std::string end_boundary;
    long days_interval = 0;  // daily triggers
    std::string delay;       // logon triggers, an ISO 8601 duration
    friend bool operator==(const ListedTrigger&, const ListedTrigger&) = default;
};

enum class TaskState { unknown, disabled, queued, ready, running };

// What the service tells of a task registered in the root folder.
struct ListedTask {
    std::string name;
    std::string author;  // of its registration information
    bool enabled = true;
    TaskState state = TaskState::unknown;
    std::optional<LocalDateTime> next_run;  // none when no trigger starts it again
    std::optional<LocalDateTime> last_run;  // none when it has never run
    long last_result = 0;                   // the HRESULT or exit code of the last run
    std::string last_result_text;           // the system's words for that code, empty when none
    std::vector<ListedTrigger> triggers;
    std::string program;  // of its first program-start action
    std::string arguments;
    bool highest_privileges = false;
    friend bool operator==(const ListedTask&, const ListedTask&) = default;
};

// A task of the root folder by name and registration author alone.
struct TaskAuthor {
    std::string name;
    std::string author;
    friend bool operator==(const TaskAuthor&, const TaskAuthor&) = default;
};

// A registered task's definition as the service gives it back, and a new
// definition's, to tell what the program wrote from what it left alone.
struct StoredDefinition {
    std::vector<int> trigger_types;  // TASK_TRIGGER_TYPE2 of every trigger, in order
    int action_count = 0;            // actions of every type
    bool starts_program = false;     // the first action is a program start
    // The properties of the first trigger, its repetition, the first action,
    // the registration information, the principal and the settings, each
    // once with its object; a property the object lacks is not there.
    std::vector<PropertyWrite> properties;
    // The same properties of a new definition with a trigger of the first
    // one's type and a program start.
    std::vector<PropertyWrite> new_definition;
    friend bool operator==(const StoredDefinition&, const StoredDefinition&) = default;
};

// An action on one registered task that acts on it as it is found.
enum class TaskAct { run, enable, disable };

// What act_on_own_task found, and what became of the task.
struct ActedTask {
    enum class Found { gone, not_own, held, acted };
    Found found = Found::gone;
    // held: the task as found (its definition's parts, no state yet);
    // acted: the task as it is after the action, as find_task reads it,
    // none when it could not be read afterwards.
    std::optional<ListedTask> task;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // True when a task of this name is listed in the root folder, names
    // compared as the service compares them (ordinal, ignoring letter case).
    virtual bool task_exists(const std::string& name) = 0;
    // Registers (creates or replaces, flags 6) the definition in the root folder.
    virtual void register_task(const TaskRegistration& registration) = 0;

    // Every task of the root folder, hidden ones included, in the service's
    // order. A task whose author `wanted` refuses is read no further and
    // left out (no filter: every task). A task of which something cannot be
    // read (a getter fails for it, its document cannot be parsed) is left
    // out; only a folder that cannot be enumerated fails the listing.
    using AuthorFilter = std::function<bool(const std::string& author)>;
    virtual std::vector<ListedTask> list_tasks(const AuthorFilter& wanted = {}) = 0;
    // One task of the root folder read again as list_tasks reads it; none
    // when there is no task of that name. Throws when it is there but
    // cannot be read.
    virtual std::optional<ListedTask> find_task(const std::string& name) = 0;
    // The name and author of every task of the root folder, hidden ones
    // included, nothing else read; a task whose author cannot be read is
    // left out.
    virtual std::vector<TaskAuthor> list_task_authors() = 0;
    // Starts the task now (IRegisteredTask::Run).
    virtual void run_task(const std::string& name) = 0;
    // Switches the task on or off (IRegisteredTask::put_Enabled).
    virtual void set_task_enabled(const std::string& name, bool enabled) = 0;
    // Gets the task of this name once and acts on that same registered task
    // only when `own` accepts its author and `may_act` (when given) the task
    // as found, then reads it from that object again as find_task reads it.
    // Throws when it cannot be got or read, or when the action fails.
    virtual ActedTask act_on_own_task(const std::string& name, TaskAct act, const AuthorFilter& own,
                                      const std::function<bool(const ListedTask&)>& may_act = {}) = 0;
    // Removes the task from the root folder (ITaskFolder::DeleteTask).
    virtual void delete_task(const std::string& name) = 0;
    // The task's registered document (IRegisteredTask::get_Xml).
    virtual std::string task_xml(const std::string& name) = 0;

    // The task's definition (IRegisteredTask::get_Definition).
    virtual StoredDefinition read_definition(const std::string& name) = 0;
};

}  // namespace qm

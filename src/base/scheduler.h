#pragma once
// The scheduler service as the requests use it. Every call connects anew and
// releases everything when it returns. Failures throw qm::Error with the
// service's own text.
#include <string>

namespace qm {

// The value that scheduling/task_definition.h describes.
struct TaskRegistration;

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // True when a task of this name is listed in the root folder, names
    // compared as the service compares them (ordinal, ignoring letter case).
    virtual bool task_exists(const std::string& name) = 0;
    // Registers (creates or replaces, flags 6) the definition in the root folder.
    virtual void register_task(const TaskRegistration& registration) = 0;
};

}  // namespace qm

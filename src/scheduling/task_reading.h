#pragma once
// A registered task read back into the values of the form that would
// register it again. The form is decided by a round trip: the values are
// written again, with the lookups of now, and only a form whose definition
// equals the stored one, property for property, opens the task as it is.
#include <optional>
#include <string>
#include <vector>

#include "base/scheduler.h"
#include "base/services.h"
#include "scheduling/easy_request.h"
#include "scheduling/expert_request.h"
#include "scheduling/task_shape.h"

namespace qm {

// What a registered task opens as.
struct TaskReading {
    // The form whose values rebuild the stored definition exactly: easy where
    // both would; none where neither would.
    std::optional<TaskMode> mode;
    std::optional<EasyTaskValues> easy;  // when the mode is easy
    // The expert form's values, whenever the task has a trigger of the forms'
    // types and starts a program: the form to offer when neither rebuilds it.
    std::optional<ExpertTaskValues> expert;
    // Without a mode: what the forms cannot hold, in the service's names and
    // in words ("トリガーが複数あります", "WakeToRun").
    std::vector<std::string> differences;
};

// The properties in which a definition the program would register differs
// from the stored one; what it does not write must keep a new definition's
// value. The task's switch (the settings' Enabled) and a logon type the
// program leaves to the registration are not compared.
std::vector<TaskProperty> differing_properties(const StoredDefinition& stored, const TaskDefinition& rebuilt);

// Reads the stored definition of the task `name` back (the round trip above).
TaskReading read_task(const Services& services, const std::string& name, const StoredDefinition& stored);

// The start a form offers for a task being changed: the stored one while it
// lies ahead, else the next run after `now` at the same time of day, every
// `days` days from the stored start for a daily trigger.
LocalDateTime next_start(const LocalDateTime& start, const LocalDateTime& now, std::optional<int> days);

}  // namespace qm

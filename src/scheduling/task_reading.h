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

// What 変更 (change) or 複製 (copy) of a listed task opens: the form and the
// values it starts with, the start moved to the next run when it has passed
// and, for a copy, the first free name.
struct TaskOpening {
    TaskMode mode = TaskMode::easy;
    bool enabled = true;  // the list's switch of the task, which a change keeps
    std::optional<EasyTaskValues> easy;
    std::optional<ExpertTaskValues> expert;
};
// Reads the task again; none, after a box that says why, when it cannot be
// read, is no longer the program's own, has no form, or was changed outside
// and the user keeps it (the question defaults to いいえ).
std::optional<TaskOpening> open_registered_task(const Services& services, const std::string& name, bool copy);

// The name a copy of the task `name` gets: the first of "name (2)",
// "name (3)", ... that no task of `taken` has, names compared ignoring the
// case of ASCII letters; a copy of "name (2)" counts on from 3.
std::string first_free_copy_name(const std::string& name, const std::vector<std::string>& taken);

// The start a form offers for a task being changed: the stored one while it
// lies ahead, else the next run after `now` at the same time of day, every
// `days` days from the stored start for a daily trigger.
LocalDateTime next_start(const LocalDateTime& start, const LocalDateTime& now, std::optional<int> days);

}  // namespace qm

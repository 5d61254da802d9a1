#pragma once
// Reading a stored task document back: the definition it describes, its
// settings' Enabled flag changed in place, and the next time its triggers
// start it.
#include <windows.h>

#include <optional>
#include <string>

#include "task_store.h"

namespace standin {

// The definition a task document describes; none when it is no task
// document (no Task element, or an element left open).
std::optional<TaskData> parse_task_document(const std::wstring& xml);

// The document with the Enabled element of its Settings set to `enabled`
// (added when it has none); everything else stays as it was.
std::wstring with_settings_enabled(const std::wstring& xml, bool enabled);

// A date-time text of the schema, read as local time (a zone designator is
// not looked at); none when it is not one.
std::optional<SYSTEMTIME> parse_date_time(const std::wstring& text);

// The first start after `now` that the task's triggers give: a time
// trigger's start, a daily trigger's start plus a whole number of its day
// intervals; none after a trigger's end boundary, none for logon triggers.
// Triggers that are switched off count, as they do for the service.
std::optional<SYSTEMTIME> next_run_time(const TaskData& task, const SYSTEMTIME& now);

}  // namespace standin

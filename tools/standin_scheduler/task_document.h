#pragma once
// Reading a stored task document back: the definition it describes and
// the next time its triggers start it.
#include <windows.h>

#include <optional>
#include <string>

#include "task_store.h"

namespace standin {

struct XmlElement;

// The definition a task document describes; none when it is no task
// document (not well-formed, or its root is no Task element).
std::optional<TaskData> parse_task_document(const std::wstring& xml);
std::optional<TaskData> task_of_document(const XmlElement& root);

// A date-time text of the schema, read as local time (a zone designator is
// not looked at); none when it is not one.
std::optional<SYSTEMTIME> parse_date_time(const std::wstring& text);

// The first start after `now` that the task's triggers give: a time
// trigger's start, a daily trigger's start plus a whole number of its day
// intervals; none after a trigger's end boundary, none for logon triggers.
// Triggers that are switched off count, as they do for the service.
std::optional<SYSTEMTIME> next_run_time(const TaskData& task, const SYSTEMTIME& now);

}  // namespace standin

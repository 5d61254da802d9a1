#pragma once
// The two handlers that write a chosen path into a field, and the patterns
// of the filters. Portable: the system's dialog is in file_dialogs_win.cpp.
#include <functional>
#include <string>

#include "base/file_dialog_port.h"

namespace qm {

// The pattern text of a filter.
const char* filter_pattern(FileFilter filter);

// Receives the new whole text of the field bound to a file button.
using FieldSetter = std::function<void(const std::string&)>;

// The chosen path with every forward slash turned into a backslash.
std::string with_backslashes(std::string path);

// The handlers of the buttons that choose a program or any file: on a
// choice, the path with backslashes replaces the field's whole text; a
// cancel changes nothing.
void exe_file_dialog(FileDialogs& dialogs, const FieldSetter& set_field);
void file_dialog(FileDialogs& dialogs, const FieldSetter& set_field);

}  // namespace qm

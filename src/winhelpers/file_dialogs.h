#pragma once
// The file-open dialog behind an interface, and the two handlers that write
// a chosen path into a field. Portable: the system's dialog is in
// file_dialogs_win.cpp.
#include <functional>
#include <optional>
#include <string>

namespace qm {

// Which files the dialog offers. Each is one filter with an empty description.
enum class FileFilter {
    programs,  // "*.exe;*.bat;*.cmd"
    any_file,  // "*"
};

// The pattern text of a filter.
const char* filter_pattern(FileFilter filter);

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Lets the user choose one existing file; the full path, or none when
    // the user cancels. Throws qm::Error when the dialog cannot be shown.
    virtual std::optional<std::string> open_file(FileFilter filter) = 0;
};

// Receives the new whole text of the field bound to a file button.
using FieldSetter = std::function<void(const std::string&)>;

// The chosen path with every forward slash turned into a backslash.
std::string with_backslashes(std::string path);

// The handlers of the buttons that choose a program or any file: on a
// choice, the path with backslashes replaces the field's whole text; a
// cancel changes nothing.
void exe_file_dialog(FileDialogs& dialogs, const FieldSetter& var_exe);
void file_dialog(FileDialogs& dialogs, const FieldSetter& var_args);

}  // namespace qm

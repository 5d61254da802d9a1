#pragma once
// The file-open dialog behind an interface. The system's dialog is in
// winhelpers/file_dialogs_win.cpp.
#include <optional>
#include <string>

namespace qm {

// Which files the dialog offers. Each is one filter with an empty description.
enum class FileFilter {
    programs,  // "*.exe;*.bat;*.cmd"
    any_file,  // "*"
    task_xml,  // "*.xml", a task's document
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Lets the user choose one existing file; the full path, or none when
    // the user cancels. Throws qm::Error when the dialog cannot be shown.
    virtual std::optional<std::string> open_file(FileFilter filter) = 0;
    // Lets the user choose where to save a file, starting with
    // `suggested_name`; the system asks before an existing file is replaced.
    // The full path, or none when the user cancels. Throws qm::Error when the
    // dialog cannot be shown.
    virtual std::optional<std::string> save_file(FileFilter filter, const std::string& suggested_name) = 0;
};

}  // namespace qm

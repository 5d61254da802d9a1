/*
 * Connects the file buttons to the dialog: both handlers go through choose_into, which asks for a
 * file, normalises the slashes and hands the path to the field's setter.
 */
#include "winhelpers/file_buttons.h"

#include <algorithm>

namespace qm {

namespace {

void choose_into(FileDialogs& dialogs, FileFilter filter, const FieldSetter& field) {
    auto chosen = dialogs.open_file(filter);
    // On a cancel the setter is not called, so the field keeps its text.
    if (!chosen) return;
    field(with_backslashes(std::move(*chosen)));
}

}  // namespace

const char* filter_pattern(FileFilter filter) {
    switch (filter) {
    case FileFilter::programs: return "*.exe;*.bat;*.cmd";
    case FileFilter::any_file: return "*";
    case FileFilter::task_xml: return "*.xml";
    }
    // Reached only by a value outside the enumerators.
    return "*";
}

std::string with_backslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void exe_file_dialog(FileDialogs& dialogs, const FieldSetter& set_field) {
    choose_into(dialogs, FileFilter::programs, set_field);
}

void file_dialog(FileDialogs& dialogs, const FieldSetter& set_field) {
    choose_into(dialogs, FileFilter::any_file, set_field);
}

}  // namespace qm

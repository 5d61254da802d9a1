#pragma once
// The system's file-open dialog.
#include <windows.h>

#include <functional>

#include "winhelpers/file_buttons.h"

namespace qm {

// The common item dialog for one existing file, modal to `owner`, with the
// system's default title and starting folder. Needs COM initialised
// apartment-threaded on the calling thread.
class SystemFileDialogs final : public FileDialogs {
public:
    explicit SystemFileDialogs(HWND owner) : owner_([owner] { return owner; }) {}
    // The owner as it is when a dialog opens (the program's main window).
    explicit SystemFileDialogs(std::function<HWND()> owner) : owner_(std::move(owner)) {}
    std::optional<std::string> open_file(FileFilter filter) override;
    std::optional<std::string> save_file(FileFilter filter, const std::string& suggested_name) override;

private:
    std::function<HWND()> owner_;
};

}  // namespace qm

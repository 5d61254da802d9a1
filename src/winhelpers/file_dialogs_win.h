#pragma once
// The system's file-open dialog.
#include <windows.h>

#include "winhelpers/file_dialogs.h"

namespace qm {

// The common item dialog for one existing file, modal to `owner`, with the
// system's default title and starting folder. Needs COM initialised
// apartment-threaded on the calling thread.
class SystemFileDialogs final : public FileDialogs {
public:
    explicit SystemFileDialogs(HWND owner) : owner_(owner) {}
    std::optional<std::string> open_file(FileFilter filter) override;

private:
    HWND owner_;
};

}  // namespace qm

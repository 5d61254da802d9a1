#pragma once
#include <string>
#include <string_view>

#include "base/services.h"

namespace qm {

// The command line of a program in the system folder (GetSystemDirectoryW),
// its path in double quotes: a start never searches the current folder or
// the program's own folder for it. Throws qm::Error when the folder is unknown.
std::string system_program_command(std::string_view file_name);

// Starts programs with CreateProcessW, without waiting for them.
class CreateProcessLauncher : public ProcessLauncher {
public:
    void start(const std::string& command_line) override;
    void open_url(const std::string& url) override;
};

}  // namespace qm

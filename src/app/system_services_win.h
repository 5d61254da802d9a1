#pragma once
// The real effects, as the program wires them.
#include "app/process_launcher_win.h"
#include "base/services.h"

namespace qm {

class ShellElevation : public Elevation {
public:
    bool is_admin() override;
    void shell_execute(const std::string& verb, const std::string& file, const std::string& parameters,
                       const std::string& directory) override;
};

class WinFileSystem : public FileSystem {
public:
    bool is_file(const std::string& path) override;
};

class SystemClock : public Clock {
public:
    LocalDateTime now() override;
};

}  // namespace qm

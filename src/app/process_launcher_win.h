#pragma once
#include "base/services.h"

namespace qm {

// Starts programs with CreateProcessW, without waiting for them.
class CreateProcessLauncher : public ProcessLauncher {
public:
    void start(const std::string& command_line) override;
    void open_url(const std::string& url) override;
};

}  // namespace qm

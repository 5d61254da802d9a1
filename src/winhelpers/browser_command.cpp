#include "winhelpers/browser_command.h"

namespace qm {

std::optional<std::string> program_from_command(std::string_view command) {
    const auto open = command.find('"');
    if (open == std::string_view::npos) return std::nullopt;
    const auto rest = command.substr(open + 1);
    const auto program = rest.substr(0, rest.find('"'));
    if (program.empty()) return std::nullopt;
    return std::string(program);
}

std::string command_line_without_arguments(std::string_view program) {
    // A path cannot hold a double quote, so quoting it whole is enough.
    std::string line;
    line.reserve(program.size() + 2);
    line += '"';
    line += program;
    line += '"';
    return line;
}

}  // namespace qm

/*
 * Works purely on text: it builds the key path of a scheme's user choice, splits a registered
 * command at its quotes, and quotes a program into a start line. program_from_command is
 * split_command with the arguments dropped, so both refuse the same texts.
 */
#include "winhelpers/browser_command.h"

#include <utility>

namespace qm {

std::string browser_registry::user_choice_key(std::string_view scheme) {
    std::string key = "SOFTWARE\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\";
    key += scheme;
    key += "\\UserChoice";
    return key;
}

std::optional<RegisteredCommand> split_command(std::string_view command) {
    const auto open = command.find('"');
    if (open == std::string_view::npos) return std::nullopt;
    const auto rest = command.substr(open + 1);
    const auto close = rest.find('"');
    // Without a second quote `close` is npos, and substr(0, npos) takes everything that is left.
    const auto program = rest.substr(0, close);
    if (program.empty()) return std::nullopt;
    std::string_view arguments = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    const auto first = arguments.find_first_not_of(" \t");
    arguments = first == std::string_view::npos ? std::string_view() : arguments.substr(first);
    // On empty or all-blank arguments find_last_not_of gives npos; npos + 1 wraps to 0, so the
    // result is empty.
    arguments = arguments.substr(0, arguments.find_last_not_of(" \t") + 1);
    return RegisteredCommand{std::string(program), std::string(arguments)};
}

std::optional<std::string> program_from_command(std::string_view command) {
    auto split = split_command(command);
    if (!split) return std::nullopt;
    return std::move(split->program);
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

/*
 * Takes a registered command text apart and puts a program path back together as a line that can
 * be started; it works on text alone and reads no registry. split_command does the parsing, and
 * program_from_command keeps the first half of its result. command_line_without_arguments goes the
 * other way, with quotes so that blanks in the path do not split it again.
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
    constexpr std::string_view blanks = " \t";
    const auto start = command.find_first_not_of(blanks);
    if (start == std::string_view::npos) return std::nullopt;
    command.remove_prefix(start);
    std::string_view program, arguments;
    if (command.front() == '"') {
        // The search starts at 1 to pass the opening quote. In "a b" -x the closing quote is at 4,
        // so the program is the 3 characters from 1.
        const auto close = command.find('"', 1);
        program = command.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        if (close != std::string_view::npos) arguments = command.substr(close + 1);
    } else {
        const auto blank = command.find_first_of(blanks);
        program = command.substr(0, blank);
        if (blank != std::string_view::npos) arguments = command.substr(blank);
    }
    if (program.empty()) return std::nullopt;
    const auto first = arguments.find_first_not_of(blanks);
    arguments = first == std::string_view::npos ? std::string_view() : arguments.substr(first);
    // Empty arguments give npos here, and npos + 1 wraps to 0, so they stay empty without a case
    // of their own.
    arguments = arguments.substr(0, arguments.find_last_not_of(blanks) + 1);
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

#pragma once
// The default browser's program as its registered command text gives it.
// Portable: the registry reading is in default_browser_win.cpp.
#include <optional>
#include <string>
#include <string_view>

#include "base/associations.h"

namespace qm {

// Where the default browser is recorded.
namespace browser_registry {
// Below HKEY_CURRENT_USER, the key of a URL scheme ("http", "https"):
// its value "ProgId" names the program the user chose for the scheme.
std::string user_choice_key(std::string_view scheme);
inline constexpr const char* prog_id_value = "ProgId";
// Appended to the ProgId, below HKEY_CLASSES_ROOT.
inline constexpr const char* open_command_suffix = "\\shell\\open\\command";
}  // namespace browser_registry

// Started when no default browser is registered.
inline constexpr const char* fallback_browser = "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";

// A command text split into its program and what follows it, as Windows
// splits a command line: after the blanks it starts with, a first word in
// double quotes is the text up to its closing quote (or to the end when
// there is none), else the first word runs up to the first blank (a space
// or a tab). The arguments are the rest, less the blanks at both ends.
// Nothing when the program would be empty.
std::optional<RegisteredCommand> split_command(std::string_view command);

// The program path of a command text, as split_command gives it.
std::optional<std::string> program_from_command(std::string_view command);

// A command line that starts `program` with no arguments.
std::string command_line_without_arguments(std::string_view program);

}  // namespace qm

#pragma once
// The default browser's program as its registered command text gives it.
// Portable: the registry reading is in default_browser_win.cpp.
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Where the default browser is recorded.
namespace browser_registry {
// Below HKEY_CURRENT_USER; its value "ProgId" names the chosen program.
inline constexpr const char* user_choice_key =
    "SOFTWARE\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";
inline constexpr const char* prog_id_value = "ProgId";
// Appended to the ProgId, below HKEY_CLASSES_ROOT.
inline constexpr const char* open_command_suffix = "\\shell\\open\\command";
}  // namespace browser_registry

// Started when no default browser is registered.
inline constexpr const char* fallback_browser = "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";

// The program path of a command text: the text between its first and its
// second double quote (or to the end when there is no second one). No
// program for a text without a double quote or with nothing between them.
std::optional<std::string> program_from_command(std::string_view command);

// A command line that starts `program` with no arguments.
std::string command_line_without_arguments(std::string_view program);

}  // namespace qm

/*
 * Finds the default browser in two registry steps and starts it. The scheme's user choice gives a
 * ProgId, the ProgId's open command gives the command text, and split_command takes that apart; a
 * gap at either step travels up as an empty optional. Starting drops the registered arguments.
 */
#include "winhelpers/default_browser_win.h"

#include <windows.h>

#include <utility>

#include "base/error.h"
#include "base/text_win.h"
#include "winhelpers/browser_command.h"
#include "winhelpers/registry_win.h"

namespace qm {

namespace {

std::optional<std::wstring> registered_command(const std::string& scheme) {
    // The UserChoice key is declared before the command key so that the
    // command key closes first.
    const UniqueKey choice = open_registry_key(HKEY_CURRENT_USER, widen(browser_registry::user_choice_key(scheme)));
    if (!choice) return std::nullopt;
    const auto prog_id = read_text_value(choice.get(), widen(browser_registry::prog_id_value));
    if (!prog_id) return std::nullopt;
    const UniqueKey command =
        open_registry_key(HKEY_CLASSES_ROOT, *prog_id + widen(browser_registry::open_command_suffix));
    if (!command) return std::nullopt;
    return first_value_text(command.get());
}

}  // namespace

std::optional<RegisteredCommand> default_browser_command(const std::string& scheme) {
    const auto command = registered_command(scheme);
    if (!command) return std::nullopt;
    // split_command copies both parts into strings, so the narrowed temporary may end with this
    // statement.
    return split_command(narrow(*command));
}

std::optional<std::string> get_default_browser() {
    auto command = default_browser_command("http");
    if (!command) return std::nullopt;
    return std::move(command->program);
}

void start_default_browser(ProcessLauncher& launcher, MessageBoxes& boxes) {
    try {
        // The lookup stands inside the try because registry failures throw: they end in the box,
        // without trying the fallback.
        const auto browser = get_default_browser();
        launcher.start(command_line_without_arguments(browser ? *browser : fallback_browser));
    } catch (const Error& e) {
        boxes.show_error(e.what());
    }
}

}  // namespace qm

#include "winhelpers/default_browser_win.h"

#include <windows.h>
#include <shlwapi.h>

#include <cwchar>

#include <utility>

#include "base/error.h"
#include "base/text_win.h"
#include "winhelpers/browser_command.h"
#include "winhelpers/registry_win.h"

namespace qm {

namespace {

// The shell's own answer: the command of the scheme's open verb, as the
// user's choice of browser registers it. None when the shell has none.
std::optional<std::wstring> shell_command(const std::string& scheme) {
    const std::wstring protocol = widen(scheme);
    constexpr ASSOCF flags = ASSOCF_IS_PROTOCOL | ASSOCF_NOTRUNCATE;
    DWORD length = 0;
    HRESULT hr = AssocQueryStringW(flags, ASSOCSTR_COMMAND, protocol.c_str(), L"open", nullptr, &length);
    if ((hr != S_OK && hr != S_FALSE) || length == 0) return std::nullopt;
    std::wstring command(length, L'\0');
    hr = AssocQueryStringW(flags, ASSOCSTR_COMMAND, protocol.c_str(), L"open", command.data(), &length);
    if (hr != S_OK) return std::nullopt;
    command.resize(wcsnlen(command.c_str(), command.size()));
    if (command.empty()) return std::nullopt;
    return command;
}

// The user's choice as the registry records it, for a shell that has no answer.
std::optional<std::wstring> user_choice_command(const std::string& scheme) {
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

std::optional<std::wstring> registered_command(const std::string& scheme) {
    if (std::optional<std::wstring> command = shell_command(scheme)) return command;
    return user_choice_command(scheme);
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

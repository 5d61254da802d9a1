#pragma once
// The user's default web browser: the shell's association for the URL
// scheme (AssocQueryStringW, the open verb's command), else the user's
// choice as the registry records it; and its start.
#include <optional>
#include <string>

#include "base/associations.h"
#include "base/services.h"

namespace qm {

// The default browser's program path, or none when neither the shell nor
// the registry names one (a missing key or value, a command key without
// values, a command text without a program). Every key opened is closed
// before it returns. Other registry failures throw qm::Error with the
// system's text.
std::optional<std::string> get_default_browser();

// The command the user's default browser is registered with for a URL
// scheme ("http", "https"), found as get_default_browser finds it for
// "http": its program and the arguments after it. None when nothing names
// one; registry failures other than a missing key or value throw qm::Error.
std::optional<RegisteredCommand> default_browser_command(const std::string& scheme);

// The handler of the buttons "既定のブラウザを開く": starts the default
// browser, or the fallback browser when none is registered, with no
// arguments and without waiting. A failed lookup or start shows the error
// box "エラー" with the failure's text and starts nothing more; a
// registered browser that cannot be started is not followed by the fallback.
void start_default_browser(ProcessLauncher& launcher, MessageBoxes& boxes);

}  // namespace qm

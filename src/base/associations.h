#pragma once
// The association lookups as the requests use them.
#include <optional>
#include <string>

namespace qm {

// A command as the shell registers it for opening something: the program,
// and the text after it, which holds "%1" (or "%L") where the opened item
// goes, or no such place.
struct RegisteredCommand {
    std::string program;
    std::string arguments;

    friend bool operator==(const RegisteredCommand&, const RegisteredCommand&) = default;
};

class Associations {
public:
    virtual ~Associations() = default;
    // The program associated with `extension` (".txt"; may be empty), or the
    // empty text when there is none. Throws qm::Error on a failed lookup.
    virtual std::string find_executable(const std::string& extension) = 0;
    // The command the user's default browser is registered with for a URL
    // scheme ("http", "https"), or none when no browser is registered for
    // it. Throws qm::Error on a failed lookup.
    virtual std::optional<RegisteredCommand> default_browser_command(const std::string& scheme) = 0;
};

}  // namespace qm

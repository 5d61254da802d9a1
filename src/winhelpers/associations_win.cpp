/*
 * Asks the shell which program opens a file extension, and implements the Associations interface
 * by forwarding to the free functions of the same names.
 */
#include "winhelpers/associations_win.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

#include "base/text_win.h"
#include "winhelpers/default_browser_win.h"

namespace qm {

static_assert(static_cast<int>(AssocStr::Executable) == ASSOCSTR_EXECUTABLE);
static_assert(static_cast<int>(AssocStr::SupportedUriProtocols) == ASSOCSTR_SUPPORTED_URI_PROTOCOLS);

std::string find_executable(const std::string& ext) {
    const auto kind = static_cast<ASSOCSTR>(AssocStr::Executable);
    const std::wstring assoc = widen(ext);
    // First the length, terminating null included; then the text.
    DWORD length = 0;
    AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, kind, assoc.c_str(), nullptr, nullptr, &length);
    // One element more than the length asked for, all zero: when the length stays 0 the buffer is
    // a lone null character and the result is the empty text.
    std::vector<wchar_t> buffer(length + 1, L'\0');
    if (length != 0) {
        AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, kind, assoc.c_str(), nullptr, buffer.data(), &length);
    }
    return narrow(std::wstring(buffer.data()));
}

// The qm:: is needed: the plain name would find this method and call it without end.
std::string ShellAssociations::find_executable(const std::string& extension) { return qm::find_executable(extension); }

std::optional<RegisteredCommand> ShellAssociations::default_browser_command(const std::string& scheme) {
    return qm::default_browser_command(scheme);
}

}  // namespace qm

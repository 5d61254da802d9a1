/*
 * Resolves resource names to paths by looking for a `resources` folder beside the executable and
 * falling back to the working directory. resource_path finds the executable's folder and leaves
 * the choice to resource_path_for.
 */
#include "winhelpers/resource_path_win.h"

#include <windows.h>

#include "base/text_win.h"

namespace qm {

namespace {
bool is_folder(const std::string& path) {
    DWORD attributes = GetFileAttributesW(widen(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would take a missing
    // path for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + "\\" + name;
}
}  // namespace

std::string executable_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A cut-off path returns the full buffer size, so only a smaller count is complete;
        // otherwise the buffer doubles, 260 to 520.
        if (n < buffer.size()) {
            buffer.resize(n);
            return narrow(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string current_directory() {
    // This length counts the terminating null, the second call's does not.
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(n, L'\0');
    n = GetCurrentDirectoryW(n, buffer.data());
    buffer.resize(n);
    return narrow(buffer);
}

std::string resource_path_for(const std::string& exe_folder, const std::string& relative_path) {
    std::string package = join(exe_folder, "resources");
    if (is_folder(package)) return join(package, relative_path);
    return join(current_directory(), relative_path);
}

std::string resource_path(const std::string& relative_path) {
    std::string exe = executable_path();
    auto slash = exe.find_last_of("\\/");
    return resource_path_for(slash == std::string::npos ? std::string() : exe.substr(0, slash), relative_path);
}

}  // namespace qm

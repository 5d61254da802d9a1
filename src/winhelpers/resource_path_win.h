#pragma once
#include <functional>
#include <string>

namespace qm {

// The full path of a resource file: in the `resources` folder beside the
// executable when the installed program has one, else in the current
// working directory. Computed anew at every call; the file is not tested.
std::string resource_path(const std::string& relative_path);

// Turns a bare resource file name into its full path: resource_path, unless
// a test gives a folder of its own.
using ResourceResolver = std::function<std::string(const std::string&)>;

// The same rule for a given executable folder (tests use it).
std::string resource_path_for(const std::string& exe_folder, const std::string& relative_path);

std::string executable_path();
std::string current_directory();

}  // namespace qm

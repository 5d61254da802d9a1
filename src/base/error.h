#pragma once
// The program's one error type. Its text is UTF-8 and is what the user sees
// in an error box: the failing component's own words.
#include <stdexcept>
#include <string>

namespace qm {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace qm

#pragma once
// The association lookup as the requests use it.
#include <string>

namespace qm {

class Associations {
public:
    virtual ~Associations() = default;
    // The program associated with `extension` (".txt"; may be empty), or the
    // empty text when there is none. Throws qm::Error on a failed lookup.
    virtual std::string find_executable(const std::string& extension) = 0;
};

}  // namespace qm

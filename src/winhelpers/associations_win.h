#pragma once
// The program Windows associates with a file extension.
#include <string>

#include "winhelpers/associations.h"

namespace qm {

// The full path of the program associated with the default verb of `ext`
// (".txt", with its dot; may be empty), or the empty text when there is no
// association. The results of the query are not judged: no association,
// an empty extension and a failed query all give the empty text.
std::string find_executable(const std::string& ext);

// Associations as Windows records them.
class ShellAssociations final : public Associations {
public:
    std::string find_executable(const std::string& extension) override;
};

}  // namespace qm

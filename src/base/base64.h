#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace qm {

// Decodes standard Base64 (line breaks and other white space are skipped).
// No value for text that is not Base64.
std::optional<std::vector<unsigned char>> decode_base64(std::string_view text);

}  // namespace qm

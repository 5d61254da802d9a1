/*
 * Decodes in one pass, gathering six bits per character and giving out a byte as soon as eight are
 * there.
 */
#include "base/base64.h"

namespace qm {

std::optional<std::vector<unsigned char>> decode_base64(std::string_view text) {
    auto value_of = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<unsigned char> out;
    unsigned buffer = 0;
    int bits = 0, padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = value_of(c);
        if (v < 0 || padding) return std::nullopt;
        // Bits already given out may run off the top, as at most the low 12 are read. For "TQ==",
        // 19 and 16 make 1232; shifted right by the 4 bits left, that is 77, "M".
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    // Six bits left over mean a lone last character, too little for a byte.
    if (padding > 2 || bits >= 6) return std::nullopt;
    return out;
}

}  // namespace qm

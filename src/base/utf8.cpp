/*
 * Turns UTF-8 bytes into code points. The whole-text functions step through the text with the
 * single-sequence decoder, so a character count includes one for each malformed byte.
 */
#include "base/utf8.h"

namespace qm {

namespace {
constexpr char32_t replacement_character = 0xFFFD;
}  // namespace

// `pos` must lie inside the text, as the lead byte is read before any length check.
std::pair<char32_t, std::size_t> decode_utf8_at(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};

    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        return {0, 0};
    }
    if (pos + length > text.size()) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(i);
        if ((b & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (b & 0x3F);
    }
    // Refuses what the bit patterns alone let through: E0 80 80 gives 0, below the minimum 0x800,
    // and ED A0 80 gives the surrogate 0xD800.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, length};
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto [c, length] = decode_utf8_at(text, pos);
        if (length == 0) {
            result.push_back(replacement_character);
            // Skipping a single byte lets decoding resume at the next valid lead; a cut-off E3 81
            // gives two U+FFFD.
            ++pos;
        } else {
            result.push_back(c);
            pos += length;
        }
    }
    return result;
}

std::size_t count_characters(std::string_view text) { return decode_utf8(text).size(); }

}  // namespace qm

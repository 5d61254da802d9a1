#pragma once
// The one UTF-8 decoder: code points out of the program's UTF-8 texts.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

// The code point of the well-formed UTF-8 sequence at `pos` and its length in
// bytes; length 0 where the bytes are not well formed (stray continuation
// bytes, overlong forms, surrogates, values above U+10FFFF, a cut-off end).
std::pair<char32_t, std::size_t> decode_utf8_at(std::string_view text, std::size_t pos);

// The code points of a UTF-8 text. A byte that does not start a well-formed
// sequence becomes U+FFFD, one for each such byte.
std::u32string decode_utf8(std::string_view text);

// The number of characters (code points) of a UTF-8 text, counted as
// decode_utf8 counts them.
std::size_t count_characters(std::string_view text);

}  // namespace qm

#pragma once
// Text rules of the task requests: reading numbers typed into spin boxes,
// quotes around paths, file extensions, the day interval and URL patterns,
// and browsers' command lines. All texts are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf8.h"

namespace qm {

// Blanks: the Unicode White_Space characters (ASCII blanks and line breaks,
// U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F
// and the ideographic space U+3000).
bool is_blank_code_point(char32_t c);

// The value of a decimal digit, ASCII "0" to "9" or full-width U+FF10 to
// U+FF19; nullopt for any other character.
std::optional<int> decimal_digit_value(char32_t c);

// What a regular expression's \w matches: Unicode letters, numbers and "_".
bool is_word_code_point(char32_t c);

// A decimal whole number as typed: blanks around it are allowed, an optional
// ASCII sign, then one or more digits (ASCII or full-width). nullopt when the
// text is anything else or the value does not fit an int.
std::optional<int> parse_whole_number(std::string_view text);

// The text without the double quotes at its start and at its end; runs of
// them are removed too, quotes inside stay.
std::string strip_double_quotes(std::string_view text);

// The text padded on the left with "0" to two characters; a text of two or
// more characters comes back unchanged.
std::string pad_two(std::string_view text);

// The number n of the first place where "P", one or two digits and "D"
// follow each other, searched anywhere in the text (the pattern P(\d{1,2})D).
std::optional<int> find_day_interval(std::string_view text);

// True when https?://[\w!?/+\-_~;.,*&@#$%()'[\]]+ matches anywhere in the
// text, \w counting Unicode letters, numbers and the underscore.
bool contains_url(std::string_view text);

// The scheme, "http" or "https", of the first place where that pattern
// matches; nullopt where it matches nowhere.
std::optional<std::string> url_scheme(std::string_view text);

// The arguments that start a browser with `url`, from the arguments of the
// command the browser is registered with: the URL stands where the command
// has "%1" (or "%L"), as one argument exactly as typed, as the command line
// is split by CommandLineToArgvW and the C runtime. A placeholder in the
// command's own quotes is filled in as it stands; a bare one gets quotes of
// its own, except after a single-argument switch ("--single-argument %1"
// at the end), behind which a browser takes the rest of its command line
// unsplit, quotes included. A command without a placeholder gets the URL
// as one further argument at its end. The URL holds no double quote (the
// requests refuse one).
std::string browser_arguments(std::string_view command_arguments, std::string_view url);

// The extension of a path's last component (after the last "\" or "/"):
// from its last dot to the end, dot included. Empty when the component has
// no dot, or when only dots stand before its last dot (".profile", "..").
std::string file_extension(std::string_view path);

}  // namespace qm

#include "scheduling/text_rules.h"

#include <array>
#include <climits>
#include <utility>

namespace qm {

namespace {

bool is_url_punctuation(char32_t c) {
    constexpr std::u32string_view allowed = U"!?/+-_~;.,*&@#$%()'[]";
    return allowed.find(c) != std::u32string_view::npos;
}

bool is_url_character(char32_t c) { return is_word_code_point(c) || is_url_punctuation(c); }

bool starts_with_at(std::u32string_view text, std::size_t pos, std::u32string_view prefix) {
    return text.substr(pos, prefix.size()) == prefix;
}

}  // namespace

bool is_blank_code_point(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::optional<int> decimal_digit_value(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= 0xFF10 && c <= 0xFF19) return static_cast<int>(c - 0xFF10);
    return std::nullopt;
}

std::optional<int> parse_whole_number(std::string_view text) {
    const std::u32string chars = decode_utf8(text);
    std::size_t begin = 0;
    std::size_t end = chars.size();
    while (begin < end && is_blank_code_point(chars[begin])) ++begin;
    while (end > begin && is_blank_code_point(chars[end - 1])) --end;

    bool negative = false;
    if (begin < end && (chars[begin] == U'+' || chars[begin] == U'-')) {
        negative = chars[begin] == U'-';
        ++begin;
    }
    if (begin == end) return std::nullopt;

    long long value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const std::optional<int> digit = decimal_digit_value(chars[i]);
        if (!digit) return std::nullopt;
        value = value * 10 + *digit;
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

std::string strip_double_quotes(std::string_view text) {
    const std::size_t begin = text.find_first_not_of('"');
    if (begin == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of('"');
    return std::string(text.substr(begin, end - begin + 1));
}

std::string pad_two(std::string_view text) {
    const std::size_t length = count_characters(text);
    std::string result;
    if (length < 2) result.assign(2 - length, '0');
    result.append(text);
    return result;
}

std::optional<int> find_day_interval(std::string_view text) {
    const std::u32string chars = decode_utf8(text);
    for (std::size_t p = 0; p < chars.size(); ++p) {
        if (chars[p] != U'P') continue;
        // \d{1,2} is greedy: two digits first, then one.
        for (const std::size_t digits : {std::size_t{2}, std::size_t{1}}) {
            if (p + 1 + digits >= chars.size()) continue;  // no room for the D
            int value = 0;
            bool all_digits = true;
            for (std::size_t i = 0; i < digits; ++i) {
                const std::optional<int> digit = decimal_digit_value(chars[p + 1 + i]);
                if (!digit) {
                    all_digits = false;
                    break;
                }
                value = value * 10 + *digit;
            }
            if (all_digits && chars[p + 1 + digits] == U'D') return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> url_scheme(std::string_view text) {
    const std::u32string chars = decode_utf8(text);
    const std::u32string_view view = chars;
    for (std::size_t p = 0; p < view.size(); ++p) {
        if (!starts_with_at(view, p, U"http")) continue;
        // https?:// followed by at least one character of the class.
        for (const std::u32string_view rest : {std::u32string_view(U"s://"), std::u32string_view(U"://")}) {
            const std::size_t after = p + 4 + rest.size();
            if (starts_with_at(view, p + 4, rest) && after < view.size() && is_url_character(view[after])) {
                return rest.size() == 4 ? "https" : "http";
            }
        }
    }
    return std::nullopt;
}

bool contains_url(std::string_view text) { return url_scheme(text).has_value(); }

namespace {

std::size_t trailing_backslashes(std::string_view text) {
    const std::size_t last = text.find_last_not_of('\\');
    return last == std::string_view::npos ? text.size() : text.size() - last - 1;
}

// The text in double quotes as one argument: backslashes before the closing
// quote are doubled, or they would escape it.
std::string quoted_argument(std::string_view text) {
    std::string out = "\"";
    out += text;
    out.append(trailing_backslashes(text), '\\');
    out += '"';
    return out;
}

bool is_placeholder(std::string_view text, std::size_t at) {
    return text[at] == '%' && at + 1 < text.size() &&
           (text[at + 1] == '1' || text[at + 1] == 'L' || text[at + 1] == 'l');
}

// Whether the text ends in a single-argument switch and the one blank after
// it: "--single-argument ", "-single-argument " or "/single-argument ", on
// its own.
bool ends_in_single_argument_switch(std::string_view text) {
    constexpr std::string_view key = "single-argument ";
    if (text.size() < key.size() + 1 || text.substr(text.size() - key.size()) != key) return false;
    std::string_view before = text.substr(0, text.size() - key.size());
    if (before.back() == '/') {
        before.remove_suffix(1);
    } else {
        if (before.back() != '-') return false;
        before.remove_suffix(1);
        if (!before.empty() && before.back() == '-') before.remove_suffix(1);
    }
    return before.empty() || before.back() == ' ' || before.back() == '\t';
}

}  // namespace

std::string browser_arguments(std::string_view command_arguments, std::string_view url) {
    std::string out;
    bool in_quotes = false, placed = false;
    for (std::size_t at = 0; at < command_arguments.size();) {
        const char c = command_arguments[at];
        if (c == '"') {
            in_quotes = !in_quotes;
            out += c;
            ++at;
            continue;
        }
        if (!is_placeholder(command_arguments, at)) {
            out += c;
            ++at;
            continue;
        }
        const std::string_view rest = command_arguments.substr(at + 2);
        if (in_quotes) {
            out += url;
            if (!rest.empty() && rest.front() == '"') out.append(trailing_backslashes(url), '\\');
        } else if (rest.empty() && ends_in_single_argument_switch(out)) {
            out += url;
        } else {
            out += quoted_argument(url);
        }
        placed = true;
        at += 2;
    }
    if (!placed) {
        if (!out.empty()) out += ' ';
        out += quoted_argument(url);
    }
    return out;
}

std::string file_extension(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    const std::string_view component = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const std::size_t dot = component.rfind('.');
    if (dot == std::string_view::npos) return {};
    if (component.substr(0, dot).find_first_not_of('.') == std::string_view::npos) return {};
    return std::string(component.substr(dot));
}

}  // namespace qm

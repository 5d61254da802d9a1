#include "scheduling/text_rules.h"

#include <array>
#include <climits>
#include <utility>

namespace qm {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

bool is_url_punctuation(char32_t c) {
    constexpr std::u32string_view allowed = U"!?/+-_~;.,*&@#$%()'[]";
    return allowed.find(c) != std::u32string_view::npos;
}

bool is_url_character(char32_t c) { return is_word_code_point(c) || is_url_punctuation(c); }

bool starts_with_at(std::u32string_view text, std::size_t pos, std::u32string_view prefix) {
    return text.substr(pos, prefix.size()) == prefix;
}

}  // namespace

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
            ++pos;
        } else {
            result.push_back(c);
            pos += length;
        }
    }
    return result;
}

std::size_t count_characters(std::string_view text) { return decode_utf8(text).size(); }

bool is_blank_code_point(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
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

bool contains_url(std::string_view text) {
    const std::u32string chars = decode_utf8(text);
    const std::u32string_view view = chars;
    for (std::size_t p = 0; p < view.size(); ++p) {
        if (!starts_with_at(view, p, U"http")) continue;
        // https?:// followed by at least one character of the class.
        for (const std::u32string_view rest : {std::u32string_view(U"s://"), std::u32string_view(U"://")}) {
            const std::size_t after = p + 4 + rest.size();
            if (starts_with_at(view, p + 4, rest) && after < view.size() && is_url_character(view[after])) {
                return true;
            }
        }
    }
    return false;
}

std::string file_extension(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    const std::string_view component =
        separator == std::string_view::npos ? path : path.substr(separator + 1);
    const std::size_t dot = component.rfind('.');
    if (dot == std::string_view::npos) return {};
    if (component.substr(0, dot).find_first_not_of('.') == std::string_view::npos) return {};
    return std::string(component.substr(dot));
}

std::optional<std::string> duration_value(std::string_view label) {
    struct Row {
        std::string_view label;
        std::string_view value;
    };
    static constexpr std::array<Row, 8> table{{
        {"1時間", "PT1H"},
        {"12時間", "PT12H"},
        {"1日間", "P1D"},
        {"15日間", "P15D"},
        {"30日間", "P30D"},
        {"180日間", "P180D"},
        {"365日間", "P365D"},
        {"3650日間", "P3650D"},
    }};
    // "無期限" (no end) and unknown labels give no repetition duration.
    for (const Row& row : table) {
        if (row.label == label) return std::string(row.value);
    }
    return std::nullopt;
}

std::string logon_delay_text(std::string_view delay_minutes) {
    std::string text = "PT";
    text.append(delay_minutes);
    text += 'M';
    return text;
}

}  // namespace qm

#include "defaults/defaults_file.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstddef>

#include "base/utf8.h"

namespace qm {
namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// Decodes the code point that starts at `i` and moves `i` past it. False for
// a byte sequence that is not well-formed UTF-8.
bool next_code_point(std::string_view text, std::size_t& i, char32_t& code_point) {
    const auto [value, length] = decode_utf8_at(text, i);
    if (length == 0) return false;
    code_point = value;
    i += length;
    return true;
}

// The offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t first_invalid_utf8(std::string_view text) {
    std::size_t i = 0;
    char32_t ignored = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        if (!next_code_point(text, i, ignored)) return start;
    }
    return std::string_view::npos;
}

std::string content_failure(const std::string& defaults_file, const std::string& reason) {
    return "設定ファイルの内容が正しくありません。\n" + defaults_file + "\n" + reason;
}

void append_unit_escape(std::string& out, unsigned unit) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
}

void append_json_string(std::string& out, std::string_view text, std::string_view key) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        if (!next_code_point(text, i, c))
            throw Error("\"" + std::string(key) + "\" の値が UTF-8 の文字列として正しくありません。");
        switch (c) {
        case U'"': out += "\\\""; break;
        case U'\\': out += "\\\\"; break;
        case U'\b': out += "\\b"; break;
        case U'\f': out += "\\f"; break;
        case U'\n': out += "\\n"; break;
        case U'\r': out += "\\r"; break;
        case U'\t': out += "\\t"; break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else if (c <= 0xFFFF) {
                append_unit_escape(out, static_cast<unsigned>(c));
            } else {
                const char32_t v = c - 0x10000;
                append_unit_escape(out, 0xD800 + static_cast<unsigned>(v >> 10));
                append_unit_escape(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
            }
        }
    }
    out += '"';
}

// The length of a well-formed UTF-8 text in UTF-16 code units.
std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Numbers too large for a double, outside the strings of a JSON text, given
// as 0: the reader cannot hold them, and a member the program does not use
// may hold anything. A used member with such a number is still refused, as
// a number where its text or flag should be.
std::string without_overflowing_numbers(std::string_view content) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < content.size();) {
        const char c = content[i];
        if (c == '"') {
            for (++i; i < content.size() && content[i] != '"'; ++i)
                if (content[i] == '\\') ++i;
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < content.size() && std::string_view("+-.0123456789eE").find(content[i]) != std::string_view::npos)
            ++i;
        const std::string_view number = content.substr(start, i - start);
        // Converted as the JSON reader converts numbers (std::from_chars for
        // doubles would bring a second converter into the program): an
        // overflow gives an infinity, a value too small 0 or a subnormal.
        const std::string digits(number);
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(digits.c_str(), &end);
        if (errno != ERANGE || end != digits.c_str() + digits.size() || !std::isinf(value)) continue;
        out.append(content.substr(copied, start - copied));
        out += '0';
        copied = i;
    }
    if (copied == 0) return std::string(content);
    out.append(content.substr(copied));
    return out;
}

const std::string& text_member(const nlohmann::json& json, const char* key, const std::string& defaults_file) {
    const auto it = json.find(key);
    if (it == json.end())
        throw DefaultsError(content_failure(defaults_file, std::string("キー \"") + key + "\" がありません。"));
    if (!it->is_string())
        throw DefaultsError(
            content_failure(defaults_file, std::string("キー \"") + key + "\" の値が文字列ではありません。"));
    const std::string& text = it->get_ref<const std::string&>();
    if (const auto reason = refused_text_reason(text))
        throw DefaultsError(content_failure(defaults_file, std::string("キー \"") + key + "\" の値" + *reason));
    return text;
}

bool flag_member(const nlohmann::json& json, const char* key, const std::string& defaults_file) {
    const auto it = json.find(key);
    if (it == json.end())
        throw DefaultsError(content_failure(defaults_file, std::string("キー \"") + key + "\" がありません。"));
    if (!it->is_boolean())
        throw DefaultsError(
            content_failure(defaults_file, std::string("キー \"") + key + "\" の値が true でも false でもありません。"));
    return it->get<bool>();
}

}  // namespace

std::optional<std::string> refused_text_reason(std::string_view text) {
    // An entry shows a text only up to its first U+0000 and holds at most
    // max_text_units: a longer or cut text would be saved shortened.
    if (text.find('\0') != std::string_view::npos) return std::string("に NUL 文字 (\\u0000) があります。");
    if (utf16_length(text) > max_text_units) return "が長すぎます（" + std::to_string(max_text_units) + " 文字まで）。";
    return std::nullopt;
}

nlohmann::json read_defaults_json(const std::string& defaults_file) {
    std::string content;
    try {
        content = read_file_bytes(defaults_file, max_defaults_bytes);
    } catch (const FileMissing& missing) {
        throw DefaultsMissing(missing.what());
    } catch (const FileTooLarge&) {
        throw DefaultsError(content_failure(
            defaults_file, "ファイルが大きすぎます（" + std::to_string(max_defaults_bytes) + " バイトまで）。"));
    } catch (const Error& failure) {
        throw DefaultsError(std::string("設定ファイルを読み込めません。\n") + failure.what());
    }
    return parse_defaults_json(content, defaults_file);
}

nlohmann::json parse_defaults_json(std::string_view content, const std::string& defaults_file) {
    if (content.starts_with(utf8_bom))
        throw DefaultsError(content_failure(
            defaults_file, "ファイルの先頭にバイト順マーク (BOM) があります。BOM なしの UTF-8 で保存してください。"));
    if (const auto bad = first_invalid_utf8(content); bad != std::string_view::npos)
        throw DefaultsError(content_failure(
            defaults_file, "UTF-8 として正しくないバイトがあります（" + std::to_string(bad + 1) + " バイト目）。"));
    // The JSON reader takes a NUL byte for the end of the text and would
    // accept whatever follows it.
    if (const auto nul = content.find('\0'); nul != std::string_view::npos)
        throw DefaultsError(
            content_failure(defaults_file, "NUL バイトがあります（" + std::to_string(nul + 1) + " バイト目）。"));
    try {
        // json::parse would also carry its parser with a filter callback,
        // which nothing here gives: the plain document builder alone.
        nlohmann::json document;
        nlohmann::detail::json_sax_dom_parser<nlohmann::json> builder(document);
        nlohmann::json::sax_parse(without_overflowing_numbers(content), &builder);
        return document;
    } catch (const nlohmann::json::parse_error& failure) {
        throw DefaultsError(content_failure(
            defaults_file, "JSON として正しくありません（" + std::to_string(failure.byte) + " バイト目）。"));
    } catch (const nlohmann::json::out_of_range&) {
        // A number too large for a double, even in a member that is ignored.
        throw DefaultsError(content_failure(defaults_file, "JSON の数値が大きすぎて読み込めません。"));
    } catch (const nlohmann::json::exception&) {
        throw DefaultsError(content_failure(defaults_file, "JSON として読み込めません。"));
    }
}

DefaultsRecord defaults_from_json(const nlohmann::json& json, const std::string& defaults_file) {
    if (!json.is_object())
        throw DefaultsError(content_failure(defaults_file, "最上位が JSON のオブジェクトではありません。"));
    DefaultsRecord record;
    record.taskname = text_member(json, "taskname", defaults_file);
    record.filename = text_member(json, "filename", defaults_file);
    record.easy_exe = text_member(json, "easy_exe", defaults_file);
    record.url = text_member(json, "url", defaults_file);
    record.expert_exe = text_member(json, "expert_exe", defaults_file);
    record.args = text_member(json, "args", defaults_file);
    record.administrator_privileges = flag_member(json, "administrator_privileges", defaults_file);
    return record;
}

std::optional<DefaultsRecord> read_defaults_or_report(const std::string& defaults_file, MessageBoxes& boxes) {
    try {
        return defaults_from_json(read_defaults_json(defaults_file), defaults_file);
    } catch (const DefaultsMissing&) {
        boxes.show_error("設定ファイルが見つかりません。");
    } catch (const DefaultsError& failure) {
        boxes.show_error(failure.what());
    }
    return std::nullopt;
}

std::string written_form(const DefaultsRecord& record) {
    const std::array<std::pair<std::string_view, const std::string*>, 6> texts{{
        {"taskname", &record.taskname},
        {"filename", &record.filename},
        {"easy_exe", &record.easy_exe},
        {"url", &record.url},
        {"expert_exe", &record.expert_exe},
        {"args", &record.args},
    }};
    std::string out = "{";
    for (const auto& [key, value] : texts) {
        out += '"';
        out += key;
        out += "\": ";
        append_json_string(out, *value, key);
        out += ", ";
    }
    out += "\"administrator_privileges\": ";
    out += record.administrator_privileges ? "true" : "false";
    out += '}';
    return out;
}

void write_defaults(const std::string& defaults_file, const DefaultsRecord& record, const ContentWriter& writer) {
    try {
        save_file_atomically(defaults_file, written_form(record), writer);
    } catch (const Error& failure) {
        throw Error(std::string("設定を保存できませんでした。\n") + failure.what());
    }
}

}  // namespace qm

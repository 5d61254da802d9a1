#pragma once
// The defaults file "config_trial_version.json": the seven values the task
// forms start with. Read as any JSON object holding the seven keys; written
// in one fixed single-line ASCII form, replaced in one step so that a failed
// save leaves the previous file whole.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "base/file_io.h"
#include "base/services.h"

namespace qm {

inline constexpr const char* defaults_file_name = "config_trial_version.json";

// The largest defaults file that is read; a larger one is refused unread.
inline constexpr std::size_t max_defaults_bytes = 1024 * 1024;

// The most UTF-16 code units a text of the file may hold: what an entry holds.
inline constexpr std::size_t max_text_units = 32767;

// The defaults record, in the order of the file's members.
struct DefaultsRecord {
    std::string taskname;
    std::string filename;
    std::string easy_exe;
    std::string url;
    std::string expert_exe;
    std::string args;
    bool administrator_privileges = false;

    friend bool operator==(const DefaultsRecord&, const DefaultsRecord&) = default;
};

// The defaults file does not exist.
class DefaultsMissing : public Error {
public:
    using Error::Error;
};

// The defaults file exists but cannot be used: it cannot be opened or read,
// or its content is wrong. The text names the file and what is wrong.
class DefaultsError : public Error {
public:
    using Error::Error;
};

// The parsed top-level value of the file. Throws DefaultsMissing when the file
// does not exist, DefaultsError when it cannot be read, is larger than
// max_defaults_bytes, or its content is refused by parse_defaults_json.
nlohmann::json read_defaults_json(const std::string& defaults_file);

// The parsed top-level value of the file's content. Throws DefaultsError
// (naming `defaults_file`) when it begins with a UTF-8 byte-order mark, holds
// bytes that are not UTF-8 or a NUL byte, or is not one JSON text.
nlohmann::json parse_defaults_json(std::string_view content, const std::string& defaults_file);

// Why a text cannot be a value of the file, which would make the reader
// refuse the file: it holds U+0000, or more than max_text_units. Nothing for
// a text the reader takes.
std::optional<std::string> refused_text_reason(std::string_view text);

// The seven values of a parsed file. Further members are ignored. Throws
// DefaultsError (naming `defaults_file` and the key) for a top level that is not
// an object, a missing key, a value of the wrong JSON type, or a text that
// an entry cannot hold whole: one holding U+0000 or longer than
// max_text_units.
DefaultsRecord defaults_from_json(const nlohmann::json& json, const std::string& defaults_file);

// Reads the defaults record for a page that is building its widgets. A
// missing file shows the error box "設定ファイルが見つかりません。"; any other
// failure shows an error box naming the file and what is wrong with it. In
// both cases there is no record and the page stops building.
std::optional<DefaultsRecord> read_defaults_or_report(const std::string& defaults_file, MessageBoxes& boxes);

// The written form: one line of ASCII, the seven members in order, ", " and
// ": " as separators, non-ASCII and control characters as \u escapes with
// lowercase hex digits. Throws qm::Error when a text is not valid UTF-8.
std::string written_form(const DefaultsRecord& record);

// Saves the record in the written form to `defaults_file`, creating the file
// when it does not exist. Throws qm::Error when it cannot be saved.
void write_defaults(const std::string& defaults_file, const DefaultsRecord& record, const ContentWriter& writer = {});

}  // namespace qm

#include "winhelpers/registry_win.h"

#include <vector>

#include "base/win_error_win.h"

namespace qm {

namespace {

// The user sees the system's own words for the failure.
[[noreturn]] void fail(LSTATUS status) { throw_win32(static_cast<DWORD>(status)); }

bool is_text_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// Registry text may lack its terminating null, or hold one inside: the text
// ends at the first null or at the data's end.
std::wstring text_of(const std::vector<BYTE>& data, DWORD size) {
    const auto* chars = reinterpret_cast<const wchar_t*>(data.data());
    std::size_t count = size / sizeof(wchar_t);
    std::size_t end = 0;
    while (end < count && chars[end] != L'\0') ++end;
    return std::wstring(chars, end);
}

}  // namespace

UniqueKey open_registry_key(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
    if (status == ERROR_FILE_NOT_FOUND) return {};
    if (status != ERROR_SUCCESS) fail(status);
    return UniqueKey(key);
}

std::optional<std::wstring> read_text_value(HKEY key, const std::wstring& name) {
    // The value may change between the size query and the read: try again
    // while it keeps growing.
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
        if (status != ERROR_SUCCESS) fail(status);
        if (!is_text_type(type)) return std::nullopt;
        // One spare character in case the stored text has no terminator.
        std::vector<BYTE> data(size + sizeof(wchar_t), 0);
        DWORD got = size;
        status = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &got);
        if (status == ERROR_MORE_DATA) continue;
        if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
        if (status != ERROR_SUCCESS) fail(status);
        if (!is_text_type(type)) return std::nullopt;
        return text_of(data, got);
    }
}

std::optional<std::wstring> first_value_text(HKEY key) {
    DWORD max_name = 0;
    DWORD max_data = 0;
    LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &max_name,
                                      &max_data, nullptr, nullptr);
    if (status != ERROR_SUCCESS) fail(status);
    for (;;) {
        std::vector<wchar_t> name(max_name + 1, L'\0');
        std::vector<BYTE> data(max_data + sizeof(wchar_t), 0);
        DWORD name_len = static_cast<DWORD>(name.size());
        DWORD size = max_data;
        DWORD type = 0;
        status = RegEnumValueW(key, 0, name.data(), &name_len, nullptr, &type, data.data(), &size);
        if (status == ERROR_NO_MORE_ITEMS) return std::nullopt;
        if (status == ERROR_MORE_DATA) {
            // The value grew since the size query.
            max_name = max_name * 2 + 64;
            max_data = max_data * 2 + 64;
            continue;
        }
        if (status != ERROR_SUCCESS) fail(status);
        if (!is_text_type(type)) return std::nullopt;
        return text_of(data, size);
    }
}

}  // namespace qm

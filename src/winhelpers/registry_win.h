#pragma once
// Reading the registry: keys that close themselves, and the reads the
// default-browser lookup needs. Failures other than a missing key or value
// throw qm::Error with the system's text.
#include <windows.h>

#include <optional>
#include <string>

namespace qm {

// An open registry key, closed when the object goes. May be empty.
class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(HKEY key) : key_(key) {}
    RegistryKey(RegistryKey&& other) noexcept : key_(other.release()) {}
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() { reset(); }

    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }
    HKEY release();
    void reset(HKEY key = nullptr);

private:
    HKEY key_ = nullptr;
};

// Opens `path` below `root` for reading (KEY_READ); an empty key when it
// does not exist.
RegistryKey get_registry_key(HKEY root, const std::wstring& path);

// The text of the value `name`; none when the value does not exist or does
// not hold text (REG_SZ or REG_EXPAND_SZ, left unexpanded).
std::optional<std::wstring> read_text_value(HKEY key, const std::wstring& name);

// The text of the first value the key lists, whatever its name; none when
// the key holds no value or that value does not hold text.
std::optional<std::wstring> first_value_text(HKEY key);

}  // namespace qm

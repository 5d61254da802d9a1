#pragma once
// Reading the registry: the reads the default-browser lookup needs, with
// keys held in UniqueKey. Failures other than a missing key or value
// throw qm::Error with the system's text.
#include <windows.h>

#include <optional>
#include <string>

#include "base/handles_win.h"

namespace qm {

// Opens `path` below `root` for reading (KEY_READ); an empty key when it
// does not exist.
UniqueKey open_registry_key(HKEY root, const std::wstring& path);

// The text of the value `name`; none when the value does not exist or does
// not hold text (REG_SZ or REG_EXPAND_SZ, left unexpanded).
std::optional<std::wstring> read_text_value(HKEY key, const std::wstring& name);

// The text of the first value the key lists, whatever its name; none when
// the key holds no value or that value does not hold text.
std::optional<std::wstring> first_value_text(HKEY key);

}  // namespace qm

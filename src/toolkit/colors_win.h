#pragma once
// Colours by the X11 names the pages use ("snow", "floral white", "red", ...).
#include <windows.h>

#include <optional>

namespace qm {

// A colour given by name, or the system default when the name is empty.
struct Color {
    std::optional<COLORREF> value;
    Color() = default;
    // An X11 name, case and blanks ignored; an unknown name throws qm::Error.
    Color(const char* name);  // NOLINT: pages write colours as names
    COLORREF or_else(COLORREF fallback) const { return value.value_or(fallback); }
    explicit operator bool() const { return value.has_value(); }
};

}  // namespace qm

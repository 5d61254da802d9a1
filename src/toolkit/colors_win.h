#pragma once
// The colours the pages use, by name. A colour that is not defined here does
// not compile.
#include <windows.h>

#include <optional>

namespace qm {

// A colour, or the system default when unset.
struct Color {
    std::optional<COLORREF> value;
    constexpr Color() = default;
    constexpr explicit Color(COLORREF rgb) : value(rgb) {}
    constexpr COLORREF or_else(COLORREF fallback) const { return value.value_or(fallback); }
    constexpr explicit operator bool() const { return value.has_value(); }
};

// The named colours, with the values of their X11 names.
namespace colors {
inline constexpr Color snow{RGB(255, 250, 250)};          // every push button
inline constexpr Color floral_white{RGB(255, 250, 240)};  // the date picker's day buttons
inline constexpr Color red{RGB(255, 0, 0)};               // main action buttons, instructions, Sundays
inline constexpr Color blue{RGB(0, 0, 255)};              // Saturdays
inline constexpr Color black{RGB(0, 0, 0)};               // the other days
}  // namespace colors

}  // namespace qm

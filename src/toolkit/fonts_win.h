#pragma once
// Fonts: the system's message font (the pages' "TkDefaultFont"), at its own
// size or at a given point size, normal or bold, for a given DPI.
#include <windows.h>

namespace qm {

struct FontSpec {
    int points = 0;  // 0: the message font's own size
    bool bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Page titles and group captions.
inline constexpr FontSpec kTitleFont{10, true};
inline constexpr FontSpec kCaptionFont{9, false};

// A font shared by every widget that asks for the same size, weight and DPI; it lives
// until the program ends.
HFONT font_for(const FontSpec& wanted, int dpi);

}  // namespace qm

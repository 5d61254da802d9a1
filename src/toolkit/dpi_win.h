#pragma once
// Layout constants are pixels at 96 DPI; everything on screen goes through scale().
#include <windows.h>

namespace qm {

// The DPI of the window (per monitor where the system supports it), else the system's.
int dpi_of(HWND hwnd);
// The DPI of the system (the primary monitor's at log-on).
int system_dpi();

inline int scale(int px, int dpi) { return MulDiv(px, dpi, 96); }

}  // namespace qm

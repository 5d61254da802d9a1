#pragma once
// Layout constants are pixels at 96 DPI. scale() turns them into the pixels
// of a window's DPI, unscale() turns measured pixels back; nothing else
// converts between the two.
#include <windows.h>

namespace qm {

// The DPI of the window (per monitor where the system supports it), else the system's.
int dpi_of(HWND hwnd);
// The DPI of the system (the primary monitor's at log-on).
int system_dpi();

// Pixels at 96 DPI to pixels at `dpi`, rounded to the nearest pixel.
inline int scale(int px, int dpi) { return MulDiv(px, dpi, 96); }

// Pixels at `dpi` (a measured text, a window's size) to 96 DPI, rounded up:
// the smallest size that scale() turns into at least `px` again, so that a
// size measured on the screen and handed back is never clipped.
int unscale(int px, int dpi);

}  // namespace qm

#pragma once
// The window classes of the project's own windows (containers, top-level
// windows, labels): registered once each, all in the same way.
#include <windows.h>

namespace qm {

// Registers the class on first use: CS_DBLCLKS, the arrow cursor, no
// background brush (the windows paint their own). Throws qm::Error with the
// system's text when the class cannot be registered.
void register_window_class(const wchar_t* name, WNDPROC proc);

}  // namespace qm

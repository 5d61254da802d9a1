#pragma once
// Names for screen readers. A window whose widget has a name answers
// WM_GETOBJECT itself, as an accessibility server does: with the system's
// standard object for the window (CreateStdAccessibleObject), whose name is
// the one given.
#include <windows.h>

#include <string>

namespace qm {

// Answers WM_GETOBJECT for the window's client object with `name`; false
// (the window's own handling then) for any other object or an empty name.
bool answer_accessible_object(HWND hwnd, WPARAM wp, LPARAM lp, const std::string& name, LRESULT& result);

}  // namespace qm

#pragma once
// UTF-8 inside, UTF-16 at the Win32 boundary: the one place that converts.
#include <string>
#include <string_view>

namespace qm {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Whether the text holds a surrogate without its partner: a UTF-16 text
// that no UTF-8 text can stand for (narrow makes it U+FFFD).
bool holds_unpaired_surrogate(std::wstring_view utf16);

// The system's text for a Win32 error code, without the trailing line break.
// Never empty: a code without text gives its number. Part of the error
// path, win_error_win.h, and defined there.
std::string system_error_text(unsigned long code);

}  // namespace qm

#pragma once
// The one way a failed Win32 or COM call becomes the program's error
// (qm::Error), in the failing component's own words.
//
// A failed HRESULT reads: the description the failing object left in the
// thread's error object, else the system's message for the code, else the
// message table of a module that reports codes of its own (the scheduler's
// taskschd.dll); then the code in hex, e.g.
// "アクセスが拒否されました。 (0x80070005)". A code that nobody has a text for
// gives the code alone. A failed Win32 call reads as the system's message for
// its error code, else the code. A `what` naming the failing call, when
// given, comes first: "IFileOpenDialog::Show: ...". The text is never empty.
#include <windows.h>

#include <string>

#include "base/error.h"
#include "base/text_win.h"  // system_error_text

namespace qm {

// A failed HRESULT, with its code for a caller that reports it as a number
// (the exit code of a command).
class HresultError : public Error {
public:
    HresultError(const std::string& text, HRESULT code) : Error(text), code_(code) {}
    HRESULT code() const { return code_; }

private:
    HRESULT code_;
};

// The message for the code from the system or from taskschd.dll, without
// the code and without the trailing line break; empty when neither has one.
std::string hresult_message(HRESULT hr);

// The full text of a failed HRESULT: description or message, then
// " (0x........)". Takes (and so clears) the thread's error object.
std::string failure_text(HRESULT hr);

// Forgets a description that an earlier call left on the thread. Called
// before a sequence of COM calls whose failures are shown, so that a call
// failing with a bare code is not given another call's words.
void forget_error_object() noexcept;

[[noreturn]] void throw_hresult(HRESULT hr, const char* what = nullptr);

// Throws qm::Error when hr is a failure.
inline void check(HRESULT hr, const char* what = nullptr) {
    if (FAILED(hr)) throw_hresult(hr, what);
}

// Throws qm::Error for a Win32 error code (GetLastError, LSTATUS).
[[noreturn]] void throw_win32(DWORD code, const char* what = nullptr);

// The BOOL twin of check(): when `ok` is false, throws qm::Error with the
// text of GetLastError(), read at once.
inline void check_win32(bool ok, const char* what = nullptr) {
    if (!ok) throw_win32(GetLastError(), what);
}

}  // namespace qm

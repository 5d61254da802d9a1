#pragma once
// Turns a failed COM call into the program's error, in the failing
// component's own words: the description it left in the thread's error
// object, else the system's message for the code, else the message table of
// the scheduler's own DLL; then the code in hex, e.g.
// "アクセスが拒否されました。 (0x80070005)". A code that nobody has a text
// for gives the code alone. The text is never empty.
#include <windows.h>

#include <string>

namespace qm {

// The message for the code from the system or from taskschd.dll, without
// the code and without the trailing line break; empty when neither has one.
std::string hresult_message(HRESULT hr);

// The full text of a failure: description or message, then " (0x........)".
// Takes (and so clears) the thread's error object when it has a description.
std::string failure_text(HRESULT hr);

[[noreturn]] void throw_hresult(HRESULT hr);

// Throws qm::Error with failure_text(hr) when hr is a failure.
inline void check(HRESULT hr) {
    if (FAILED(hr)) throw_hresult(hr);
}

}  // namespace qm

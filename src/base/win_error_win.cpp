/*
 * Turns Win32 and COM error codes into UTF-8 text and throws it as exceptions. The lookups work in
 * UTF-16 and return an empty text when they find nothing, which sends the caller on to its next
 * source; the hex code is the last resort. The COM path also consumes the thread's error object,
 * so its text can be had only once.
 */
#include "base/win_error_win.h"

#include <oleauto.h>
#include <wrl/client.h>

#include <cstdio>

#include "base/error.h"
#include "base/handles_win.h"

namespace qm {
namespace {

std::wstring trimmed(std::wstring text) {
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'\t'))
        text.pop_back();
    return text;
}

// FormatMessageW's text for a code, from the system (module null) or from a
// module's message table; empty when it has none.
std::wstring format_message(DWORD flags, HMODULE module, DWORD code) {
    UniqueLocalString buffer;
    // With ALLOCATE_BUFFER the system stores a pointer through this argument, hence the cast of
    // the slot; the owner frees it with LocalFree. IGNORE_INSERTS leaves marks such as %1 as they
    // are, since no arguments are passed.
    DWORD n = FormatMessageW(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, module, code, 0,
                             reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
    std::wstring text;
    if (n && buffer) text.assign(buffer.get(), n);
    return trimmed(std::move(text));
}

std::wstring system_message(DWORD code) { return format_message(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code); }

std::wstring system_message(HRESULT hr) {
    // The cast selects the DWORD overload; without it this function would call itself endlessly.
    // For 0x80070005 the second lookup asks for 5.
    std::wstring text = system_message(static_cast<DWORD>(hr));
    // Some systems keep Win32 errors only under their bare number.
    if (text.empty() && HRESULT_FACILITY(hr) == FACILITY_WIN32)
        text = system_message(static_cast<DWORD>(HRESULT_CODE(hr)));
    return text;
}

std::wstring scheduler_dll_message(HRESULT hr) {
    wchar_t directory[MAX_PATH];
    UINT n = GetSystemDirectoryW(directory, MAX_PATH);
    // A result of MAX_PATH or more is the size needed, not a length written, so the buffer must
    // not be used.
    if (n == 0 || n >= MAX_PATH) return {};
    std::wstring path(directory, n);
    path += L"\\taskschd.dll";
    // Loaded as data, for its message table only; none of its code runs.
    UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) return {};
    return format_message(FORMAT_MESSAGE_FROM_HMODULE, module.get(), static_cast<DWORD>(hr));
}

std::wstring error_object_description() {
    Microsoft::WRL::ComPtr<IErrorInfo> info;
    // GetErrorInfo answers S_FALSE, a success code, when there is no object, so FAILED would not
    // catch it.
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    UniqueBstr description;
    if (FAILED(info->GetDescription(description.put()))) return {};
    return trimmed(std::wstring(bstr_view(description.get())));
}

std::string code_text(unsigned long code) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", code);
    return number;
}

std::string prefixed(const char* what, const std::string& text) {
    return what ? std::string(what) + ": " + text : text;
}

}  // namespace

std::string hresult_message(HRESULT hr) {
    std::wstring text = system_message(hr);
    if (text.empty()) text = scheduler_dll_message(hr);
    return narrow(text);
}

std::string failure_text(HRESULT hr) {
    const std::string code = code_text(static_cast<unsigned long>(hr));
    // Reading the description also clears it from the thread, so a later failure cannot pick it
    // up.
    std::string text = narrow(error_object_description());
    if (text.empty()) text = hresult_message(hr);
    if (text.empty()) return code;
    return text + " (" + code + ")";
}

std::string system_error_text(unsigned long code) {
    const std::wstring text = system_message(static_cast<DWORD>(code));
    return text.empty() ? code_text(code) : narrow(text);
}

void forget_error_object() noexcept { SetErrorInfo(0, nullptr); }

void throw_hresult(HRESULT hr, const char* what) { throw HresultError(prefixed(what, failure_text(hr)), hr); }

void throw_win32(DWORD code, const char* what) { throw Error(prefixed(what, system_error_text(code))); }

}  // namespace qm

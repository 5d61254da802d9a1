/*
 * Finds words for a failed COM call by asking several sources in turn and stopping at the first
 * that has any. failure_text tries the thread's error object, then hresult_message, which tries
 * the system's messages and after them the table in taskschd.dll. A source with nothing to say
 * returns an empty string, which is the signal to go on to the next. The error object belongs to
 * the thread, so it must be read before another COM call replaces it.
 */
#include "scheduling/com_error_win.h"

#include <oleauto.h>
#include <wrl/client.h>

#include <cstdio>

#include "base/error.h"
#include "base/text_win.h"

namespace qm {
namespace {

std::wstring trimmed(std::wstring text) {
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                             text.back() == L'\t'))
        text.pop_back();
    return text;
}

std::wstring format_message(DWORD flags, HMODULE module, DWORD code) {
    wchar_t* buffer = nullptr;
    // The function allocates the buffer itself and stores its address in the pointer, hence the
    // cast; LocalFree must release it. Placeholders such as %1 stay as they are, because no
    // arguments are passed.
    DWORD n = FormatMessageW(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                             module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (n && buffer) text.assign(buffer, n);
    if (buffer) LocalFree(buffer);
    return trimmed(std::move(text));
}

std::wstring system_message(HRESULT hr) {
    const DWORD code = static_cast<DWORD>(hr);
    std::wstring text = format_message(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code);
    // Some systems keep Win32 errors only under their bare number.
    if (text.empty() && HRESULT_FACILITY(hr) == FACILITY_WIN32)
        text = format_message(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, HRESULT_CODE(hr));
    return text;
}

std::wstring scheduler_dll_message(HRESULT hr) {
    wchar_t directory[MAX_PATH];
    UINT n = GetSystemDirectoryW(directory, MAX_PATH);
    // A result of MAX_PATH or more is the size needed, not a length, and the buffer then holds no
    // path.
    if (n == 0 || n >= MAX_PATH) return {};
    std::wstring path(directory, n);
    path += L"\\taskschd.dll";
    // Loaded as data only: its messages can be read, but none of its code runs.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return {};
    std::wstring text = format_message(FORMAT_MESSAGE_FROM_HMODULE, module, static_cast<DWORD>(hr));
    FreeLibrary(module);
    return text;
}

std::wstring error_object_description() {
    Microsoft::WRL::ComPtr<IErrorInfo> info;
    // S_FALSE means that there is no error object, so a SUCCEEDED test would not do here.
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    BSTR description = nullptr;
    std::wstring text;
    if (SUCCEEDED(info->GetDescription(&description)) && description)
        text.assign(description, SysStringLen(description));
    SysFreeString(description);
    return trimmed(std::move(text));
}

std::string code_text(HRESULT hr) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(hr));
    return number;
}

}  // namespace

std::string hresult_message(HRESULT hr) {
    std::wstring text = system_message(hr);
    if (text.empty()) text = scheduler_dll_message(hr);
    return narrow(text);
}

std::string failure_text(HRESULT hr) {
    std::string text = narrow(error_object_description());
    if (text.empty()) text = hresult_message(hr);
    if (text.empty()) return code_text(hr);
    return text + " (" + code_text(hr) + ")";
}

void throw_hresult(HRESULT hr) {
    throw Error(failure_text(hr));
}

}  // namespace qm

// Stands in for the program of a scheduled task: writes its argument text,
// exactly as its command line holds it after the program's own name, to the
// file named by QM_RECORD_RUN_LOG (UTF-8, replaced on every start), then
// ends with the exit code given by QM_RECORD_RUN_EXIT (decimal, 0 when unset).
#include <windows.h>

#include <cwchar>
#include <string>

int wmain() {
    wchar_t log_path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QM_RECORD_RUN_LOG", log_path, MAX_PATH) == 0) return 2;
    wchar_t exit_text[32] = {};
    const int exit_code = GetEnvironmentVariableW(L"QM_RECORD_RUN_EXIT", exit_text, 32)
                              ? static_cast<int>(std::wcstol(exit_text, nullptr, 10))
                              : 0;

    // The program's name ends at its closing quote, or at the first blank.
    const std::wstring line = GetCommandLineW();
    size_t at = 0;
    if (!line.empty() && line[0] == L'"') {
        at = line.find(L'"', 1);
        at = at == std::wstring::npos ? line.size() : at + 1;
    } else {
        at = line.find_first_of(L" \t");
        if (at == std::wstring::npos) at = line.size();
    }
    if (at < line.size() && (line[at] == L' ' || line[at] == L'\t')) ++at;
    const std::wstring arguments = line.substr(at);

    const int n = WideCharToMultiByte(CP_UTF8, 0, arguments.c_str(), static_cast<int>(arguments.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, arguments.c_str(), static_cast<int>(arguments.size()), bytes.data(), n, nullptr,
                        nullptr);
    // Written under another name and then moved, so that a reader never sees half of it.
    const std::wstring partial = std::wstring(log_path) + L".partial";
    HANDLE out = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return 3;
    DWORD written = 0;
    const BOOL ok = WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(out);
    if (!ok || !MoveFileExW(partial.c_str(), log_path, MOVEFILE_REPLACE_EXISTING)) return 4;
    return exit_code;
}

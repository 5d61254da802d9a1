// Stands in for a browser in the tests: writes the number of its arguments
// and its command line (UTF-8, one per line) to the file named by
// QM_FAKE_BROWSER_LOG, then ends.
#include <windows.h>
#include <shellapi.h>

#include <string>

int wmain() {
    wchar_t log_path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QM_FAKE_BROWSER_LOG", log_path, MAX_PATH) == 0) return 2;
    const wchar_t* line = GetCommandLineW();
    int argc = 0;
    if (LPWSTR* argv = CommandLineToArgvW(line, &argc)) LocalFree(argv);

    const std::wstring text = std::to_wstring(argc) + L"\n" + line;
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);

    // Written under a temporary name first, so a reader never sees half a file.
    const std::wstring partial = std::wstring(log_path) + L".part";
    HANDLE out = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return 3;
    DWORD written = 0;
    const BOOL ok = WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(out);
    if (!ok) return 4;
    return MoveFileExW(partial.c_str(), log_path, MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}

// Stands in for a browser in the tests: writes its command line and the
// number of its arguments to the file named by QM_FAKE_BROWSER_LOG, then ends.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int wmain() {
    wchar_t log_path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QM_FAKE_BROWSER_LOG", log_path, MAX_PATH) == 0) return 2;
    const wchar_t* line = GetCommandLineW();
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(line, &argc);
    if (argv != nullptr) LocalFree(argv);
    // Written to a temporary name first, so a reader never sees half a file.
    const std::wstring partial = std::wstring(log_path) + L".part";
    FILE* out = _wfopen(partial.c_str(), L"wb");
    if (out == nullptr) return 3;
    const std::wstring text = std::to_wstring(argc) + L"\n" + line;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size() - 1, out);
    std::fclose(out);
    return MoveFileExW(partial.c_str(), log_path, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}

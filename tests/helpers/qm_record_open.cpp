// Stands in for a program the shell or a launcher starts (a browser, the
// program of a file type, a system tool): appends one line to the file named
// by QM_RECORD_OPEN_LOG, UTF-8, with its own file name and then each of its
// arguments as CommandLineToArgvW splits them, separated by tabs; then ends.
// Every start adds a line, so a reader can tell one start from two.
// Behind a single-argument switch ("--single-argument" and one blank) it
// takes the rest of its command line as one argument, unsplit, as the
// Chromium browsers do.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain() {
    wchar_t log_path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QM_RECORD_OPEN_LOG", log_path, MAX_PATH) == 0) return 2;

    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring line = module;
    line = line.substr(line.find_last_of(L"\\/") + 1);
    std::wstring command_line = GetCommandLineW();
    std::wstring single_argument;
    const std::wstring single_switch = L" --single-argument ";
    if (const size_t at = command_line.find(single_switch); at != std::wstring::npos) {
        single_argument = L"\t--single-argument\t" + command_line.substr(at + single_switch.size());
        command_line.resize(at);
    }
    int argc = 0;
    if (LPWSTR* argv = CommandLineToArgvW(command_line.c_str(), &argc)) {
        for (int i = 1; i < argc; ++i) line += L"\t" + std::wstring(argv[i]);
        LocalFree(argv);
    }
    line += single_argument;
    const std::string bytes = utf8(line) + "\n";

    // One write to a file opened for appending: lines of programs that run
    // at the same time do not mix.
    HANDLE out = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && out == INVALID_HANDLE_VALUE; ++attempt) {
        out = CreateFileW(log_path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
        if (out == INVALID_HANDLE_VALUE) Sleep(20);
    }
    if (out == INVALID_HANDLE_VALUE) return 3;
    DWORD written = 0;
    const BOOL ok = WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(out);
    return ok && written == bytes.size() ? 0 : 4;
}

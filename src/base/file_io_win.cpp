// Windows file operations of the defaults file: UTF-16 paths, the file
// flushed to the disk before it replaces the old one.
#include "base/file_io.h"

#include <windows.h>

#include "base/handles_win.h"
#include "base/text_win.h"

namespace qm {
namespace {

std::string failure_text(const std::string& what, const std::string& path, DWORD error) {
    return what + "\n" + path + "\n" + system_error_text(error);
}

std::string too_large_text(const std::string& path, std::size_t max_bytes) {
    return "ファイルが大きすぎます（" + std::to_string(max_bytes) + " バイトまで）。\n" + path;
}

}  // namespace

std::string read_file_bytes(const std::string& path, std::size_t max_bytes) {
    // Others may hold the file open, an editor even for writing: reading
    // shares it as the C runtime's fopen does.
    const UniqueFile file(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            throw FileMissing(failure_text("ファイルがありません。", path, error));
        throw Error(failure_text("ファイルを開けません。", path, error));
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && static_cast<unsigned long long>(size.QuadPart) > max_bytes)
        throw FileTooLarge(too_large_text(path, max_bytes));
    std::string content;
    char buffer[8192];
    for (;;) {
        // A file that grows while it is read is cut off at the limit.
        if (content.size() > max_bytes) throw FileTooLarge(too_large_text(path, max_bytes));
        DWORD n = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr))
            throw Error(failure_text("ファイルを読めません。", path, GetLastError()));
        if (n == 0) break;
        content.append(buffer, n);
    }
    return content;
}

OutputFile::OutputFile(const std::string& path, Creation creation, const std::string& shown_path)
    : path_(path), shown_path_(shown_path.empty() ? path : shown_path) {
    // CREATE_NEW fails for any name in use, a link included, so the file
    // opened is always the one created here.
    HANDLE file =
        CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr,
                    creation == Creation::new_only ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder of that name answers "access denied" rather than "exists".
        if (creation == Creation::new_only &&
            (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
             (error == ERROR_ACCESS_DENIED && GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES)))
            throw NameTaken(failure_text("ファイルを作成できません。", shown_path_, error));
        throw Error(failure_text("ファイルを作成できません。", shown_path_, error));
    }
    handle_ = file;
    open_ = true;
}

OutputFile::~OutputFile() {
    if (open_) CloseHandle(static_cast<HANDLE>(handle_));
}

void OutputFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), bytes.data(), chunk, &written, nullptr))
            throw Error(failure_text("ファイルに書き込めません。", shown_path_, GetLastError()));
        bytes.remove_prefix(written);
    }
}

void OutputFile::finish() {
    const HANDLE file = static_cast<HANDLE>(handle_);
    if (!FlushFileBuffers(file)) throw Error(failure_text("ファイルに書き込めません。", shown_path_, GetLastError()));
    open_ = false;
    if (!CloseHandle(file)) throw Error(failure_text("ファイルに書き込めません。", shown_path_, GetLastError()));
}

void replace_file(const std::string& replacement, const std::string& target) {
    if (!MoveFileExW(widen(replacement).c_str(), widen(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw Error(failure_text("ファイルを置き換えられません。", target, GetLastError()));
}

void remove_file_quietly(const std::string& path) noexcept {
    try {
        DeleteFileW(widen(path).c_str());
    } catch (...) {}
}

}  // namespace qm

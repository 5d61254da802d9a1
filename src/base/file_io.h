#pragma once
// The few file operations the defaults file needs, with one implementation
// per platform (POSIX in file_io.cpp, Windows in file_io_win.cpp).
// Paths are UTF-8; on Windows they reach the file APIs as UTF-16, so paths
// with Japanese folder names work. Failures throw qm::Error whose text names
// the path and gives the system's reason.
#include <string>
#include <string_view>

#include "base/error.h"

namespace qm {

// The file to read does not exist (no file, or a folder on its path is missing).
class FileMissing : public Error {
public:
    using Error::Error;
};

// The whole content of the file at `path`, as bytes. Throws FileMissing when
// there is no such file, qm::Error for every other failure (a folder, no
// permission, a read error).
std::string read_file_bytes(const std::string& path);

// A new file opened for writing: created, or emptied when it exists. Closed
// (without flushing to disk) when destroyed.
class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes all of `bytes`.
    void write(std::string_view bytes);
    // Flushes everything written to the disk and closes the file.
    void finish();

    const std::string& path() const { return path_; }

private:
    std::string path_;
    void* handle_ = nullptr;  // the platform's file handle
    bool open_ = false;
};

// Puts the file `replacement` in place of `target` in one step: `target`
// holds either its old content or all of `replacement`'s, never a mixture.
// `target` need not exist. Both lie in the same folder.
void replace_file(const std::string& replacement, const std::string& target);

// Removes the file at `path` when it exists; failures are ignored (used to
// clean up after a failed save).
void remove_file_quietly(const std::string& path) noexcept;

}  // namespace qm

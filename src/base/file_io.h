#pragma once
// The few file operations the program needs, with one implementation per
// platform (POSIX in file_io.cpp, Windows in file_io_win.cpp), and the one
// atomic save built on them (file_io_save.cpp).
// Paths are UTF-8; on Windows they reach the file APIs as UTF-16, so paths
// with Japanese folder names work. Failures throw qm::Error whose text names
// the path and gives the system's reason.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qm {

// The file to read does not exist (no file, or a folder on its path is missing).
class FileMissing : public Error {
public:
    using Error::Error;
};

// The file holds more bytes than the reader allows.
class FileTooLarge : public Error {
public:
    using Error::Error;
};

// Something of that name already exists (a file, a link or a folder).
class NameTaken : public Error {
public:
    using Error::Error;
};

// The whole content of the file at `path`, as bytes. Throws FileMissing when
// there is no such file, FileTooLarge (before reading anything) when it holds
// more than `max_bytes`, qm::Error for every other failure (a folder, no
// permission, a read error).
std::string read_file_bytes(const std::string& path, std::size_t max_bytes = SIZE_MAX);

// How an OutputFile comes to be.
enum class Creation {
    // Created, or emptied when a file of that name exists.
    create_or_empty,
    // Created only when nothing of that name exists, so that it never follows
    // a link planted under the name nor opens another's file: a name in use
    // throws NameTaken.
    new_only,
};

// A file opened for writing. Failures name `shown_path` (by default `path`),
// the file the user knows of. Closed (without flushing to disk) when
// destroyed.
class OutputFile {
public:
    explicit OutputFile(const std::string& path, Creation creation = Creation::create_or_empty,
                        const std::string& shown_path = {});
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
    std::string shown_path_;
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

// Writes `content` into the open temporary file of a save. The default
// writes it all; tests replace it to make a write fail midway.
using ContentWriter = std::function<void(OutputFile& file, std::string_view content)>;

// Writes `content` to a newly created temporary file of a unique name beside
// `path`, flushes it to the disk and then puts it in place of `path` in one
// step. On any failure the temporary file is removed, `path` keeps its
// previous content (or is still not there), and the qm::Error, naming
// `path`, is passed on.
void save_file_atomically(const std::string& path, std::string_view content, const ContentWriter& writer = {});

}  // namespace qm

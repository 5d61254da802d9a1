// POSIX file operations of the defaults file. The Windows build takes its own
// from file_io_win.cpp.
#ifndef _WIN32

#include "base/file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

std::string failure_text(const std::string& what, const std::string& path, int error) {
    return what + "\n" + path + "\n" + std::strerror(error);
}

std::string too_large_text(const std::string& path, std::size_t max_bytes) {
    return "ファイルが大きすぎます（" + std::to_string(max_bytes) + " バイトまで）。\n" + path;
}

int fd_of(void* handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)); }

// Closes a descriptor on every path out of a read.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The folder part of `path` ("." when it has none), for syncing a rename.
std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string read_file_bytes(const std::string& path, std::size_t max_bytes) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) throw FileMissing(failure_text("ファイルがありません。", path, error));
        throw Error(failure_text("ファイルを開けません。", path, error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > max_bytes)
        throw FileTooLarge(too_large_text(path, max_bytes));
    std::string content;
    char buffer[8192];
    for (;;) {
        // A file that grows while it is read is cut off at the limit.
        if (content.size() > max_bytes) throw FileTooLarge(too_large_text(path, max_bytes));
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Error(failure_text("ファイルを読めません。", path, errno));
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

OutputFile::OutputFile(const std::string& path, Creation creation, const std::string& shown_path)
    : path_(path), shown_path_(shown_path.empty() ? path : shown_path) {
    // O_EXCL: a name in use fails, a symbolic link too, even a dangling one.
    const int how = creation == Creation::new_only ? O_CREAT | O_EXCL : O_CREAT | O_TRUNC;
    const int fd = ::open(path.c_str(), O_WRONLY | how | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (creation == Creation::new_only && error == EEXIST)
            throw NameTaken(failure_text("ファイルを作成できません。", shown_path_, error));
        throw Error(failure_text("ファイルを作成できません。", shown_path_, error));
    }
    handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd));
    open_ = true;
}

OutputFile::~OutputFile() {
    if (open_) ::close(fd_of(handle_));
}

void OutputFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_of(handle_), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Error(failure_text("ファイルに書き込めません。", shown_path_, errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void OutputFile::finish() {
    const int fd = fd_of(handle_);
    if (::fsync(fd) != 0) throw Error(failure_text("ファイルに書き込めません。", shown_path_, errno));
    open_ = false;
    if (::close(fd) != 0) throw Error(failure_text("ファイルに書き込めません。", shown_path_, errno));
}

void replace_file(const std::string& replacement, const std::string& target) {
    if (::rename(replacement.c_str(), target.c_str()) != 0)
        throw Error(failure_text("ファイルを置き換えられません。", target, errno));
    // Make the new directory entry itself durable; a failure here leaves the
    // file complete, so it is not reported.
    const int folder = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void remove_file_quietly(const std::string& path) noexcept { ::unlink(path.c_str()); }

}  // namespace qm

#endif  // _WIN32

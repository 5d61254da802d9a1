// The atomic save of a whole file, on either platform's file operations.
#include <optional>
#include <random>

#include "base/file_io.h"

namespace qm {
namespace {

std::string temporary_name_for(const std::string& path) {
    static std::random_device random;
    static constexpr char hex[] = "0123456789abcdef";
    std::string suffix;
    for (int i = 0; i < 4; ++i) {
        const unsigned value = random();
        for (int shift = 28; shift >= 0; shift -= 4) suffix += hex[(value >> shift) & 0xF];
    }
    return path + "." + suffix + ".tmp";
}

}  // namespace

void save_file_atomically(const std::string& path, std::string_view content, const ContentWriter& writer) {
    // A fresh name each time, created new: nothing planted or left over
    // under a fixed name is followed, overwritten or in the way.
    constexpr int attempts = 16;
    for (int attempt = 1;; ++attempt) {
        const std::string temporary = temporary_name_for(path);
        std::optional<OutputFile> file;
        try {
            file.emplace(temporary, Creation::new_only, path);
        } catch (const NameTaken&) {
            if (attempt < attempts) continue;
            throw;
        }
        try {
            if (writer)
                writer(*file, content);
            else
                file->write(content);
            file->finish();
            replace_file(temporary, path);
        } catch (...) {
            file.reset();
            remove_file_quietly(temporary);
            throw;
        }
        return;
    }
}

}  // namespace qm

#pragma once
// Test support for the defaults file and the settings request: a scratch
// folder on disk and reading and writing its files as bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace qm::testing {

// The defaults file with every text empty and the flag cleared, as the
// program writes it.
inline constexpr const char* all_empty_file =
    R"({"taskname": "", "filename": "", "easy_exe": "", "url": "", "expert_exe": "", "args": "", "administrator_privileges": false})";

inline std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path path_of(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline void put_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path_of(path), std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out) << "cannot create " << path;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out) << "cannot write " << path;
}

inline std::string bytes_of(const std::string& path) {
    std::ifstream in(path_of(path), std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh empty folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& leaf = "") {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() /
                ("qm-defaults-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(root_);
        folder_ = leaf.empty() ? root_ : root_ / path_of(leaf);
        std::filesystem::create_directories(folder_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The UTF-8 path of `name` inside the folder.
    std::string file(const std::string& name) const { return utf8_of(folder_ / path_of(name)); }
    std::string path() const { return utf8_of(folder_); }

    // The names of everything in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            result.push_back(utf8_of(entry.path().filename()));
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::filesystem::path root_;
    std::filesystem::path folder_;
};

}  // namespace qm::testing

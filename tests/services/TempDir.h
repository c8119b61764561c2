/*
 * Wraps mkdtemp so that a test gets its own directory, builds paths in it and counts its entries.
 */
#pragma once
// A unique temporary directory removed with its contents at the end of the test.

#include <cstdlib>
#include <filesystem>
#include <string>

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, which
        // then holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "e2d-services-XXXXXX").string();
        if (!::mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    size_t entryCount() const {
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(path); it != std::filesystem::directory_iterator(); ++it) ++n;
        return n;
    }
};

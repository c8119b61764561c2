#pragma once
// A fresh, uniquely named folder for one test, removed with everything in it when the object
// goes away. Safe under parallel test runs: every instance gets its own folder.

#include <string>

namespace vxtest {

// A file's bytes, or "" when it cannot be read (not written yet, or gone): for logs read
// while a process may still be writing them, and for failure messages.
std::string fileText(const std::string& path);

class TempDir {
public:
    // Creates "<TMPDIR or /tmp>/<prefix>XXXXXX".
    explicit TempDir(const std::string& prefix = "vxtest-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's absolute path, without a trailing "/".
    const std::string& path() const { return path_; }
    // path() + "/" + relative.
    std::string file(const std::string& relative) const;

    // Writes bytes to a file below the folder, creating missing parent folders; returns its
    // absolute path. Throws std::runtime_error when the file cannot be written.
    std::string write(const std::string& relative, const std::string& bytes) const;
    // Reads a file below the folder (or an absolute path); throws when it cannot be read.
    std::string read(const std::string& relativeOrAbsolute) const;
    // Creates a folder (and parents) below this one; returns its absolute path.
    std::string mkdir(const std::string& relative) const;

private:
    std::string path_;
};

} // namespace vxtest

#pragma once
// Files kept in one folder under names the caller chooses (the media cache keeps each file
// under the lower-case hexadecimal SHA-1 of its content). A name holding a path separator
// or naming "." or ".." is refused. A file is written whole or not at all: it goes to a
// temporary file in the folder first and then takes its name.
#include <string>

class FileCache {
public:
    explicit FileCache(const std::string& dir) : m_dir(dir) {}

    const std::string& getDir() const { return m_dir; }
    // Makes the folder with its parents; false when it cannot be made.
    bool createDir() const;
    // Writes the file (making the folder when needed); false when it cannot be written.
    bool update(const std::string& name, const std::string& data) const;
    // The file's bytes into `out`; false when there is no such file.
    bool load(const std::string& name, std::string& out) const;

private:
    std::string path(const std::string& name) const;

    std::string m_dir;
};

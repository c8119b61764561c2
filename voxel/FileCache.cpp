/*
 * Stores and reads byte strings as single files in one folder. Reading and writing share one name
 * check, which turns a refused name into an empty path, and both report failure by returning
 * false.
 */
#include "FileCache.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

std::string FileCache::path(const std::string& name) const
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return std::string();
    return m_dir + "/" + name;
}

bool FileCache::createDir() const
{
    std::error_code ec;
    fs::create_directories(m_dir, ec);
    // Tests the folder itself, so one that already existed counts as success.
    return fs::is_directory(m_dir, ec);
}

bool FileCache::update(const std::string& name, const std::string& data) const
{
    const std::string target = path(name);
    if (target.empty() || !createDir())
        return false;
    // The process id keeps two processes that write the same name out of each other's temporary
    // file.
    const std::string temporary = target + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Closing flushes, so a full disk shows in the stream state before the rename.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool FileCache::load(const std::string& name, std::string& out) const
{
    const std::string source = path(name);
    if (source.empty())
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return false;
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    return true;
}

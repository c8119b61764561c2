/*
 * Makes a uniquely named folder, resolves it to an absolute path and builds the other paths from
 * that one string. Writing and making folders go through file() to get their target, and the
 * destructor deletes the whole tree.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace vxtest {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        throw std::runtime_error("TempDir: cannot create " + pattern);
    // canonical needs an existing path, so it runs after mkdtemp. It also resolves symbolic links
    // in the base folder.
    path_ = fs::canonical(buf.data()).string();
}

TempDir::~TempDir()
{
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& relative) const
{
    return path_ + "/" + relative;
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const
{
    fs::path target = file(relative);
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only on close, so the stream is tested after it to catch a
    // late write error.
    out.close();
    if (!out)
        throw std::runtime_error("TempDir: cannot write " + target.string());
    return target.string();
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string TempDir::read(const std::string& relativeOrAbsolute) const
{
    // A leading "/" marks an absolute path, so a path returned by write() can be passed straight
    // back in.
    std::string target = !relativeOrAbsolute.empty() && relativeOrAbsolute[0] == '/'
                             ? relativeOrAbsolute
                             : file(relativeOrAbsolute);
    std::ifstream in(target, std::ios::binary);
    if (!in)
        throw std::runtime_error("TempDir: cannot read " + target);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string TempDir::mkdir(const std::string& relative) const
{
    fs::path target = file(relative);
    fs::create_directories(target);
    return target.string();
}

} // namespace vxtest

/*
 * Finds, reads and writes files for the engine, and keeps the one shared FileUtils instance. Reads
 * by name go through fullPathForFilename, which tries each search path with each resolution
 * folder; the bytes then become a string, a malloc'd block or a property list. Writes do no
 * searching: they use the given path and replace the target through a temporary file. Two locks
 * are in play: instanceMutex guards the instance slot and mutex_ guards the paths. mutex_ is not
 * recursive, so code that holds it must not call a method that locks it again.
 */
#include "platform/FileUtils.h"

#include "services/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d {

namespace {

// A local static is built on first use, so the instance can be asked for during static
// initialization too. Callers take this mutex before touching instanceSlot, which also makes it
// outlive the slot at exit.
std::mutex& instanceMutex()
{
    static std::mutex m;
    return m;
}

std::unique_ptr<FileUtils>& instanceSlot()
{
    static std::unique_ptr<FileUtils> slot;
    return slot;
}

// An environment variable that is set but empty counts as unset, so the choice falls through to
// HOME and at last to the current directory.
std::string defaultWritablePath()
{
    if (const char* env = std::getenv("VX_WRITABLE_PATH"); env && *env)
        return env;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.voxelheim/";
    return "./";
}

std::string currentDirectory()
{
    // A path that does not fit the buffer makes getcwd fail, and "." stands in for it.
    char buf[4096];
    if (::getcwd(buf, sizeof(buf)))
        return buf;
    return ".";
}

bool readWholeFile(const std::string& path, Data& out)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // Opening a directory for reading succeeds on POSIX systems, so the type is checked on the
    // open descriptor before any byte is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is only a hint for the reservation. The loop reads until read returns 0, so a file
    // that grows or shrinks meanwhile is still read to its end.
    out.reserve(static_cast<size_t>(st.st_size));
    unsigned char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        // A read interrupted by a signal is tried again. Any other error drops the bytes read so
        // far, so the caller never gets part of a file.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return true;
}

// Gives "saves" for "saves/a.dat", "." for "a.dat" and "/" for "/a.dat", so the result can always
// be opened as a folder.
std::string parentFolder(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

// ---- Instance ---------------------------------------------------------------------------

FileUtils* FileUtils::getInstance()
{
    // The lock covers both the test and the creation, so two threads cannot each make an instance.
    // The slot keeps ownership of the returned pointer, which lasts until setDelegate or
    // destroyInstance takes the instance out.
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<FileUtils>();
    return slot.get();
}

// Passes ownership of the old instance to the caller and does not delete it under the lock.
// Pointers handed out earlier stay valid only as long as the caller keeps it. With a null
// replacement the slot is empty, and the next getInstance makes a plain FileUtils.
std::unique_ptr<FileUtils> FileUtils::setDelegate(std::unique_ptr<FileUtils> replacement)
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    std::unique_ptr<FileUtils> previous = std::move(slot);
    slot = std::move(replacement);
    return previous;
}

// Unlike getInstance it creates nothing, so the result may be null.
FileUtils* FileUtils::peekInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    return instanceSlot().get();
}

void FileUtils::destroyInstance()
{
    // Take the instance out before deleting it, so that its destructor may itself install
    // another instance.
    std::unique_ptr<FileUtils> old = setDelegate(nullptr);
    // setDelegate has released the instance lock by now, so the destructor can take it again
    // without a deadlock.
    old.reset();
}

// searchPaths_ is built from rootPath_, so rootPath_ must be declared before it in the class. The
// empty resolution entry stands for no subfolder.
FileUtils::FileUtils()
    : rootPath_(withTrailingSlash(currentDirectory())),
      searchPaths_{rootPath_},
      resolutions_{""},
      writablePath_(withTrailingSlash(defaultWritablePath()))
{
}

FileUtils::~FileUtils() = default;

std::string FileUtils::withTrailingSlash(const std::string& path)
{
    // An empty path stays empty and does not become "/", which would turn the empty resolution
    // entry into a path from the file system root.
    if (path.empty() || path.back() == '/')
        return path;
    return path + "/";
}

// ---- Reading ----------------------------------------------------------------------------

Data FileUtils::getDataFromFile(const std::string& filename) const
{
    // A file that is not found, cannot be read or is empty gives the same empty result; callers
    // cannot tell these apart.
    Data data;
    std::string path = fullPathForFilename(filename);
    if (!path.empty())
        readWholeFile(path, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    Data data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode,
                                      ssize_t* size) const
{
    (void)mode; // files are read as bytes whatever the mode
    // The size is zeroed first, so it is right on each null return. An empty file also gives null.
    if (size)
        *size = 0;
    Data data = getDataFromFile(filename);
    if (data.empty())
        return nullptr;
    // Allocated with malloc, so the caller owns the block and must release it with free, not
    // delete.
    auto* block = static_cast<unsigned char*>(std::malloc(data.size()));
    if (!block)
        return nullptr;
    std::memcpy(block, data.data(), data.size());
    if (size)
        *size = static_cast<ssize_t>(data.size());
    return block;
}

// ---- Property lists ---------------------------------------------------------------------

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const
{
    Data bytes = getDataFromFile(filename);
    // An empty file is logged as unreadable too, as both arrive here as no bytes.
    if (bytes.empty()) {
        engineLog("plist: cannot read \"%s\"", filename.c_str());
        return {};
    }
    return getValueMapFromData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const
{
    PlistValue root = Plist::dictionaryFromData(data, size);
    // root is a local about to be destroyed, so its dictionary is moved out and not copied.
    return std::move(root.dictRef());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const
{
    Data bytes = getDataFromFile(filename);
    if (bytes.empty()) {
        engineLog("plist: cannot read \"%s\"", filename.c_str());
        return {};
    }
    PlistValue root = Plist::arrayFromData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return std::move(root.arrayRef());
}

// ---- Resolving --------------------------------------------------------------------------

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty())
        return "";
    // An absolute name is returned without a check that the file exists; a relative one is
    // returned only if it does.
    if (isAbsolutePath(filename))
        return filename;
    std::vector<std::string> paths, resolutions;
    {
        // The lists are copied so that the file system is queried without holding the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        paths = searchPaths_;
        resolutions = resolutions_;
    }
    // The search path is the outer loop, so an earlier path wins in any resolution. With paths
    // "/a/" and "/b/" and resolutions "hd/" and "", "x.png" is tried as /a/hd/x.png, /a/x.png,
    // /b/hd/x.png, /b/x.png.
    for (const std::string& path : paths) {
        for (const std::string& resolution : resolutions) {
            std::string candidate = path + resolution + filename;
            if (isFileExistInternal(candidate))
                return candidate;
        }
    }
    return "";
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) const
{
    if (isAbsolutePath(filename))
        return filename;
    size_t slash = relativeFile.find_last_of('/');
    if (slash == std::string::npos)
        return filename;
    // Swaps the file part of relativeFile for filename: "menu.png" next to "ui/menu.plist" gives
    // "ui/menu.png". Nothing is looked up, so the result may still be relative.
    return relativeFile.substr(0, slash + 1) + filename;
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    // Absolute names need their own check, because fullPathForFilename returns them whether or not
    // they exist.
    if (isAbsolutePath(filename))
        return isFileExistInternal(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isFileExistInternal(const std::string& fullPath) const
{
    struct stat st;
    return !fullPath.empty() && ::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const
{
    // A relative folder is looked for under the resource root only, not in the search paths.
    std::string full = isAbsolutePath(path) ? path : getDefaultResourceRootPath() + path;
    struct stat st;
    return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

// ---- Search paths -----------------------------------------------------------------------

std::string FileUtils::resolveSearchPath(const std::string& path) const
{
    // Reads rootPath_ without locking, because its callers already hold mutex_; calling
    // getDefaultResourceRootPath here would deadlock.
    if (isAbsolutePath(path))
        return withTrailingSlash(path);
    return withTrailingSlash(rootPath_ + path);
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string full = resolveSearchPath(path);
    // Compared in resolved form, so "res" and "res/" are one path. A path already listed keeps its
    // place, even when front is true.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), full) != searchPaths_.end())
        return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), full);
    else
        searchPaths_.push_back(full);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const std::string& path : paths) {
        std::string full = resolveSearchPath(path);
        if (std::find(searchPaths_.begin(), searchPaths_.end(), full) == searchPaths_.end())
            searchPaths_.push_back(full);
    }
    // The resource root stays searchable: if the list lacks it, it is added last, behind the given
    // paths. A duplicate in the list keeps its first place.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), rootPath_) == searchPaths_.end())
        searchPaths_.push_back(rootPath_);
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string entry = withTrailingSlash(order);
    if (std::find(resolutions_.begin(), resolutions_.end(), entry) != resolutions_.end())
        return;
    if (front)
        resolutions_.insert(resolutions_.begin(), entry);
    else
        resolutions_.push_back(entry);
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders)
{
    std::lock_guard<std::mutex> lock(mutex_);
    resolutions_.clear();
    for (const std::string& order : orders) {
        std::string entry = withTrailingSlash(order);
        if (std::find(resolutions_.begin(), resolutions_.end(), entry) == resolutions_.end())
            resolutions_.push_back(entry);
    }
    // Keeps the plain file name as a last resort, so a file without a variant in a resolution
    // folder is still found.
    if (std::find(resolutions_.begin(), resolutions_.end(), "") == resolutions_.end())
        resolutions_.push_back("");
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return resolutions_;
}

void FileUtils::setDefaultResourceRootPath(const std::string& root)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string newRoot = withTrailingSlash(
        isAbsolutePath(root) ? root : withTrailingSlash(currentDirectory()) + root);
    // Search paths under the old root move with it: from "/app/" to "/data/", "/app/res/" becomes
    // "/data/res/", while "/other/" stays. rootPath_ is changed only after the loop, which needs
    // the old prefix.
    for (std::string& path : searchPaths_) {
        if (path.compare(0, rootPath_.size(), rootPath_) == 0)
            path = newRoot + path.substr(rootPath_.size());
    }
    rootPath_ = newRoot;
}

std::string FileUtils::getDefaultResourceRootPath() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return rootPath_;
}

// ---- Writing ----------------------------------------------------------------------------

std::string FileUtils::getWritablePath() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = withTrailingSlash(path);
}

bool FileUtils::writeToFile(const std::string& fullPath, const Data& data)
{
    if (fullPath.empty())
        return false;
    // A name no other writer (thread or process) uses at the same time.
    static std::atomic<unsigned> counter{0};
    // The temporary file sits beside the target, because rename cannot cross file systems. Process
    // 1234 writing "a.dat" first uses "a.dat.tmp1234.0".
    std::string temp = fullPath + ".tmp" + std::to_string(::getpid()) + "." +
                       std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < data.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so the target name does not come to point at content
    // that has not reached the disk. Until the rename succeeds, an existing target is untouched.
    bool ok = written == data.size() && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write; its own error also counts as
    // failure.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.c_str(), fullPath.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(parentFolder(fullPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or flush the folder does not change the result, as the new file is already
    // in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath)
{
    return writeToFile(fullPath, Data(data.begin(), data.end()));
}

bool FileUtils::removeFile(const std::string& fullPath)
{
    return !fullPath.empty() && ::unlink(fullPath.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    std::string full = isAbsolutePath(path) ? path : getDefaultResourceRootPath() + path;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Makes the parents one by one: for "/a/b" it creates "/a", then "/a/b". The search starts
        // at pos + 1, which skips the leading slash.
        pos = full.find('/', pos + 1);
        std::string part = full.substr(0, pos);
        if (part.empty())
            continue;
        // EEXIST is accepted so that existing parents do not stop the walk. It is also reported
        // when a plain file has the name, hence the folder check at the end.
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return isDirectoryExist(full);
}

} // namespace e2d

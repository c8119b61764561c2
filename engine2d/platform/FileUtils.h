#pragma once
// The 2D engine's file utilities: how every load by name finds its file.
//
// Names are resolved against an ordered list of search paths and, inside each, an ordered list
// of resolution sub-folders (by default just ""): the first existing regular file wins. The
// first search path is always the default resource root (the folder the shipped resources live
// in); addSearchPath appends after it, so a name such as "data/abc" is found under the root and
// "x.png" under "<root>/ui/" once "ui" is a search path. Relative search paths are taken
// relative to the resource root; absolute ones (the media cache in the user folder) as given.
// An absolute name is used as it is.
//
// The process-wide instance (getInstance) is replaceable: setDelegate installs a new instance
// and returns the previous one. Dropping the returned pointer deletes the previous instance;
// keeping it lets the replacement forward to it (search paths then stay where they were).
//
// Threads: the lists and the writable path are guarded by a mutex, so any thread may read
// files; replace the instance only on the GL thread while no other thread uses it.

#include "platform/Plist.h"

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace e2d {

using Data = std::vector<unsigned char>;

class FileUtils {
public:
    // The current instance, created (a plain FileUtils) on first use.
    static FileUtils* getInstance();
    // Installs `replacement` (null: a plain FileUtils is created on next use) and returns the
    // previous instance, if any. The caller owns the result.
    static std::unique_ptr<FileUtils> setDelegate(std::unique_ptr<FileUtils> replacement);
    // Deletes the current instance.
    static void destroyInstance();
    // The current instance, or null when none has been made (never creates one).
    static FileUtils* peekInstance();

    FileUtils();
    virtual ~FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // ---- Reading ------------------------------------------------------------------------

    // The bytes of the file the name resolves to; empty when it does not resolve or fails.
    virtual Data getDataFromFile(const std::string& filename) const;
    // The file's content as text (bytes unchanged); empty when missing.
    virtual std::string getStringFromFile(const std::string& filename) const;
    // The file's bytes in a block from malloc (free it with free()), its length in *size.
    // Null and *size = 0 when the file does not resolve or cannot be read. mode is the
    // fopen mode ("rb"); text and binary read alike here.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode,
                                       ssize_t* size) const;

    // ---- Property lists -----------------------------------------------------------------

    // The dictionary at the top of an XML property-list file (sprite sheets and other
    // lists); empty, and logged, when the file is missing or malformed or holds another top.
    virtual ValueMap getValueMapFromFile(const std::string& filename) const;
    // The same from bytes already read.
    virtual ValueMap getValueMapFromData(const char* data, size_t size) const;
    // The array at the top of a property-list file; empty, and logged, likewise.
    virtual ValueVector getValueVectorFromFile(const std::string& filename) const;

    // ---- Resolving ----------------------------------------------------------------------

    // The full path of the first search path and resolution sub-folder holding the name, the
    // name itself when it is absolute, or "" when nothing holds it (or it is empty).
    virtual std::string fullPathForFilename(const std::string& filename) const;
    // The name placed beside relativeFile: relativeFile's folder followed by filename; an
    // absolute filename as it is.
    virtual std::string fullPathFromRelativeFile(const std::string& filename,
                                                 const std::string& relativeFile) const;
    // True when the name resolves to an existing regular file.
    virtual bool isFileExist(const std::string& filename) const;
    // True when fullPath names an existing regular file (no search).
    virtual bool isFileExistInternal(const std::string& fullPath) const;
    virtual bool isDirectoryExist(const std::string& path) const;
    virtual bool isAbsolutePath(const std::string& path) const;

    // ---- Search paths -------------------------------------------------------------------

    // Adds a search path (a trailing "/" is added) after the others, or before them with
    // front. A path already in the list is not added twice.
    virtual void addSearchPath(const std::string& path, bool front = false);
    // Replaces the list; the resource root is appended when the list does not hold it.
    virtual void setSearchPaths(const std::vector<std::string>& paths);
    virtual std::vector<std::string> getSearchPaths() const;

    // Resolution sub-folders tried inside each search path, in order; "" is the path itself.
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& orders);
    virtual std::vector<std::string> getSearchResolutionsOrder() const;

    // The folder relative search paths are taken from (with a trailing "/"). Setting it
    // replaces the old root in the search paths.
    virtual void setDefaultResourceRootPath(const std::string& root);
    virtual std::string getDefaultResourceRootPath() const;

    // ---- Writing ------------------------------------------------------------------------

    // The folder the program may write to, always with a trailing "/". Defaults to the
    // environment variable VX_WRITABLE_PATH, else $HOME/.voxelheim/, else the current folder.
    virtual std::string getWritablePath() const;
    virtual void setWritablePath(const std::string& path);

    // Writes the whole file atomically: a temporary file beside it, flushed to disk, then
    // renamed over it, so readers see the old or the new content, never a part. The folder
    // must exist. Returns false (and leaves any old file alone) on failure.
    virtual bool writeToFile(const std::string& fullPath, const Data& data);
    virtual bool writeStringToFile(const std::string& data, const std::string& fullPath);

    // Removes a file; false when it did not exist or could not be removed.
    virtual bool removeFile(const std::string& fullPath);
    // Creates the folder and any missing parents; true when it exists afterwards.
    virtual bool createDirectory(const std::string& path);

private:
    static std::string withTrailingSlash(const std::string& path);
    std::string resolveSearchPath(const std::string& path) const;

    mutable std::mutex mutex_;
    std::string rootPath_;
    std::vector<std::string> searchPaths_; // full paths, each with a trailing "/"
    std::vector<std::string> resolutions_; // each "" or with a trailing "/"
    std::string writablePath_;
};

} // namespace e2d

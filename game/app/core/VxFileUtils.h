#pragma once
// Resource lookup under hashed names, in front of the 2D engine's file utilities.
//
// Shipped resource files are stored under 40-character names. A resource table maps the
// SHA-1 (40 lower-case hexadecimal characters) of each file's lower-cased base name to its
// stored name: a flat run of 80-byte records (key, then stored name), no header, trailing
// bytes ignored. The shipped table lies under "data/" and the override table (written by the
// world client after media downloads) in the media cache folder, both named by the SHA-1 of
// "resfiletable.bin". An override entry replaces a shipped one; the shipped one is kept as a
// fallback for when the override's file has gone.
//
// VxFileUtils is installed as the 2D engine's file utilities and keeps the instance it
// replaced (the inner one) alive: search paths, the writable path and the plain file calls
// stay there, and every resolved name is handed on to it. Names resolve in this order:
//   1. while a media name source (the world client) knows any media: the stored name it gives
//      for the base name (the base name itself when it has none), through the search paths;
//   2. the main table, then the fallback table, each stored name through the search paths;
//   3. the name as given.
// An absolute path naming an existing file is used as it is: a file the program addressed
// directly (a saved copy in the user folder) is never swapped for a shipped resource that
// happens to share its base name.
//
// Threads: GL thread. The tables are read once, at installation.

#include "platform/FileUtils.h"

#include <memory>
#include <string>
#include <unordered_map>

// What the world client knows of downloaded media: its media name map.
class VxMediaNameSource {
public:
    virtual ~VxMediaNameSource() = default;
    // True when the map holds at least one name.
    virtual bool hasMediaNames() const = 0;
    // The stored file name recorded for a media name, or the name itself when none is.
    virtual std::string getHashFileName(const std::string& name) const = 0;
};

class VxFileUtils : public e2d::FileUtils {
public:
    // The file name of both resource tables: sha1_hex("resfiletable.bin").
    static const char* const kTableFileName;
    // Size of one table record: 40 characters of key, 40 of stored name.
    static constexpr size_t kRecordSize = 80;

    // Loads the tables through the current 2D file utilities and installs a VxFileUtils in
    // their place, keeping them as its inner instance. userFolder holds the media cache
    // ("<userFolder>/cache/media/"); by default the writable path followed by "data".
    // The 2D engine owns the result. While a VxFileUtils is installed, create returns it.
    static VxFileUtils* create();
    static VxFileUtils* create(const std::string& userFolder);

    // The world client while it exists (null when it goes away). Not owned.
    static void setMediaNameSource(const VxMediaNameSource* source);
    static const VxMediaNameSource* getMediaNameSource();

    // Hands the inner instance back to the 2D engine as its file utilities when this one is
    // installed or nothing is, and deletes it otherwise.
    ~VxFileUtils() override;

    // The full path of the stored file for a resource path, or "" when none is known.
    std::string getFileHashName(const std::string& path) const;

    // Resolving calls: the stored file's path when the name resolves, else the name as given.
    std::string fullPathForFilename(const std::string& filename) const override;
    e2d::Data getDataFromFile(const std::string& filename) const override;
    std::string getStringFromFile(const std::string& filename) const override;
    unsigned char* getFileData(const std::string& filename, const char* mode,
                               ssize_t* size) const override;
    bool isFileExist(const std::string& filename) const override;
    e2d::ValueMap getValueMapFromFile(const std::string& filename) const override;
    std::string fullPathFromRelativeFile(const std::string& filename,
                                         const std::string& relativeFile) const override;

    // Plain forwards to the inner instance (a property-list array is found by its plain
    // name only, through the search paths).
    e2d::ValueMap getValueMapFromData(const char* data, size_t size) const override;
    e2d::ValueVector getValueVectorFromFile(const std::string& filename) const override;
    bool isFileExistInternal(const std::string& fullPath) const override;
    bool isDirectoryExist(const std::string& path) const override;
    bool isAbsolutePath(const std::string& path) const override;
    void addSearchPath(const std::string& path, bool front = false) override;
    void setSearchPaths(const std::vector<std::string>& paths) override;
    std::vector<std::string> getSearchPaths() const override;
    void addSearchResolutionsOrder(const std::string& order, bool front = false) override;
    void setSearchResolutionsOrder(const std::vector<std::string>& orders) override;
    std::vector<std::string> getSearchResolutionsOrder() const override;
    void setDefaultResourceRootPath(const std::string& root) override;
    std::string getDefaultResourceRootPath() const override;
    std::string getWritablePath() const override;
    void setWritablePath(const std::string& path) override;
    bool writeToFile(const std::string& fullPath, const e2d::Data& data) override;
    bool writeStringToFile(const std::string& data, const std::string& fullPath) override;
    bool removeFile(const std::string& fullPath) override;
    bool createDirectory(const std::string& path) override;

    e2d::FileUtils* getInner() const { return m_innerRaw; }
    size_t getMainTableSize() const { return m_mainTable.size(); }
    size_t getFallbackTableSize() const { return m_fallbackTable.size(); }

private:
    VxFileUtils(e2d::FileUtils* inner, const std::string& userFolder);
    using Table = std::unordered_map<std::string, std::string>;
    void loadTables(const std::string& userFolder);
    // The name to hand to the inner instance: the stored file when known, else the name.
    std::string resolve(const std::string& filename) const;

    e2d::FileUtils* m_innerRaw;            // the inner instance, also before it is owned
    std::unique_ptr<e2d::FileUtils> m_inner; // owned once installed
    Table m_mainTable;
    Table m_fallbackTable;
};

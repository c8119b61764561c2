/*
 * Puts a name lookup in front of the engine's file utilities, so that resources stored under
 * hashed names are found by their ordinary names. create() installs the object as the engine's
 * delegate and keeps the former instance, which does all real file work. The constructor fills the
 * lookup tables once; reads then go through resolve() or getFileHashName() before they are
 * forwarded. Writes, removals and path settings are passed on unchanged.
 */
#include "VxFileUtils.h"

#include "util/sha1.h"

#include <cassert>

const char* const VxFileUtils::kTableFileName = "29a20091edb864bffeab2eb92db6a77a7e8127fe";

namespace {

// Shared by all instances and not owned. Whoever sets it must clear it before the source is
// destroyed; null leaves the lookup to the tables.
const VxMediaNameSource* g_mediaNameSource = nullptr;

// The part after the last "/", with ASCII letters lower-cased (other bytes unchanged).
std::string lowerBaseName(const std::string& path)
{
    // "textures/Stone.PNG" becomes "stone.png"; a path that ends in "/" gives an empty name.
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : base) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return base;
}

} // namespace

VxFileUtils* VxFileUtils::create()
{
    e2d::FileUtils* inner = e2d::FileUtils::getInstance();
    return create(inner->getWritablePath() + "data");
}

VxFileUtils* VxFileUtils::create(const std::string& userFolder)
{
    e2d::FileUtils* inner = e2d::FileUtils::getInstance();
    // In this case the given user folder is ignored and the tables stay as they were loaded.
    if (auto* installed = dynamic_cast<VxFileUtils*>(inner))
        return installed; // installed once; a second lookup layer would only repeat the first
    // The constructor reads the tables through the inner instance, which is still the installed
    // one at this point.
    std::unique_ptr<VxFileUtils> self(new VxFileUtils(inner, userFolder));
    VxFileUtils* raw = self.get();
    // setDelegate() takes ownership of the new object and returns the former instance, which
    // m_inner then owns. From here on self is empty, hence the raw pointer.
    raw->m_inner = e2d::FileUtils::setDelegate(std::move(self));
    // All forwards use m_innerRaw, so the instance taken over has to be the very one it points at.
    assert(raw->m_inner.get() == inner);
    return raw;
}

VxFileUtils::VxFileUtils(e2d::FileUtils* inner, const std::string& userFolder)
    : m_innerRaw(inner)
{
    loadTables(userFolder);
}

VxFileUtils::~VxFileUtils()
{
    // Without an inner instance the object was never fully installed, so there is nothing to put
    // back.
    if (!m_inner)
        return;
    e2d::FileUtils* current = e2d::FileUtils::peekInstance();
    // setDelegate(nullptr) hands back a unique_ptr to this object. If it were not released, it
    // would delete the object a second time while its destructor is running.
    if (current == this) {
        // Deleted while installed: let go of the slot's ownership of this object first.
        e2d::FileUtils::setDelegate(nullptr).release();
        current = nullptr;
    }
    // The slot is empty, either just now or already before, so the former instance returns to it.
    if (current == nullptr)
        e2d::FileUtils::setDelegate(std::move(m_inner));
    // Otherwise another instance replaced this one without keeping it: nothing forwards to
    // the inner instance any more, and it goes with this one.
}

void VxFileUtils::setMediaNameSource(const VxMediaNameSource* source)
{
    g_mediaNameSource = source;
}

const VxMediaNameSource* VxFileUtils::getMediaNameSource()
{
    return g_mediaNameSource;
}

// ---- Tables ---------------------------------------------------------------------------

void VxFileUtils::loadTables(const std::string& userFolder)
{
    auto forEachRecord = [](const e2d::Data& data, auto&& apply) {
        size_t records = data.size() / kRecordSize; // a partial trailing record is ignored
        for (size_t i = 0; i < records; ++i) {
            // A record is read as 40 characters of key followed by 40 of stored name, with no
            // separator or terminator. A missing or empty file has no records and leaves the
            // tables alone.
            const char* record = reinterpret_cast<const char*>(data.data()) + i * kRecordSize;
            apply(std::string(record, 40), std::string(record + 40, 40));
        }
    };

    std::string name = kTableFileName;
    // The packaged table has to be loaded first, since the second pass tells replaced entries from
    // new ones by what is already there.
    forEachRecord(m_innerRaw->getDataFromFile("data/" + name),
                  [this](std::string key, std::string stored) {
                      m_mainTable[std::move(key)] = std::move(stored);
                  });

    std::string overridePath = userFolder + "/cache/media/" + name;
    forEachRecord(m_innerRaw->getDataFromFile(overridePath),
                  [this](std::string key, std::string stored) {
                      // If the packaged table maps K to A and the user's table maps K to B, the
                      // main table ends with B and the fallback table with A. A is saved before it
                      // is overwritten, so the lookup can still use it when B's file is not found.
                      auto it = m_mainTable.find(key);
                      if (it != m_mainTable.end()) {
                          m_fallbackTable[key] = it->second;
                          it->second = std::move(stored);
                      } else {
                          m_mainTable.emplace(std::move(key), std::move(stored));
                      }
                  });
}

// ---- Lookup ---------------------------------------------------------------------------

std::string VxFileUtils::getFileHashName(const std::string& path) const
{
    // Folder and ASCII case are dropped, so two resources with the same base name in different
    // folders share one entry.
    std::string base = lowerBaseName(path);
    if (base.empty())
        return "";

    // Media names take precedence over the tables. A name that leads to no file is no failure
    // here; the search goes on below.
    if (g_mediaNameSource && g_mediaNameSource->hasMediaNames()) {
        std::string found =
            m_innerRaw->fullPathForFilename(g_mediaNameSource->getHashFileName(base));
        if (!found.empty())
            return found;
    }

    // A SHA-1 digest in hex has 40 characters, the width of a table key.
    std::string key = sha1_hex(base);
    std::string found;
    auto it = m_mainTable.find(key);
    if (it != m_mainTable.end())
        found = m_innerRaw->fullPathForFilename(it->second);
    // Reached for an unknown key and also when the main entry's file can't be found. An empty
    // result tells the caller that no stored file matches.
    if (found.empty()) {
        auto fb = m_fallbackTable.find(key);
        if (fb != m_fallbackTable.end())
            found = m_innerRaw->fullPathForFilename(fb->second);
    }
    return found;
}

std::string VxFileUtils::resolve(const std::string& filename) const
{
    // An existing absolute path is used as it stands. Without this test its base name would be
    // looked up, and a stored file of the same name could take its place.
    if (m_innerRaw->isAbsolutePath(filename) && m_innerRaw->isFileExistInternal(filename))
        return filename;
    std::string hashed = getFileHashName(filename);
    // An unmatched name goes back unchanged, so the inner instance can search for it in its own
    // way.
    return hashed.empty() ? filename : hashed;
}

// ---- Resolving overrides --------------------------------------------------------------

std::string VxFileUtils::fullPathForFilename(const std::string& filename) const
{
    // The same order as in resolve(), but an unmatched name is searched by the inner instance
    // here, as callers expect a full path rather than the name they passed.
    if (m_innerRaw->isAbsolutePath(filename) && m_innerRaw->isFileExistInternal(filename))
        return filename;
    std::string hashed = getFileHashName(filename);
    if (!hashed.empty())
        return hashed;
    return m_innerRaw->fullPathForFilename(filename);
}

e2d::Data VxFileUtils::getDataFromFile(const std::string& filename) const
{
    return m_innerRaw->getDataFromFile(resolve(filename));
}

std::string VxFileUtils::getStringFromFile(const std::string& filename) const
{
    return m_innerRaw->getStringFromFile(resolve(filename));
}

unsigned char* VxFileUtils::getFileData(const std::string& filename, const char* mode,
                                        ssize_t* size) const
{
    return m_innerRaw->getFileData(resolve(filename), mode, size);
}

bool VxFileUtils::isFileExist(const std::string& filename) const
{
    return m_innerRaw->isFileExist(resolve(filename));
}

e2d::ValueMap VxFileUtils::getValueMapFromFile(const std::string& filename) const
{
    return m_innerRaw->getValueMapFromFile(resolve(filename));
}

std::string VxFileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                  const std::string& relativeFile) const
{
    // Stored files lie flat under their hashed names, so a name beside another resource is
    // found by its own name first.
    std::string hashed = getFileHashName(filename);
    // relativeFile matters only when the lookup finds nothing.
    if (!hashed.empty())
        return hashed;
    return m_innerRaw->fullPathFromRelativeFile(filename, relativeFile);
}

// ---- Plain forwards -------------------------------------------------------------------

e2d::ValueMap VxFileUtils::getValueMapFromData(const char* data, size_t size) const
{
    return m_innerRaw->getValueMapFromData(data, size);
}

e2d::ValueVector VxFileUtils::getValueVectorFromFile(const std::string& filename) const
{
    // The name is forwarded without the hash lookup, unlike in getValueMapFromFile().
    return m_innerRaw->getValueVectorFromFile(filename);
}

bool VxFileUtils::isFileExistInternal(const std::string& fullPath) const
{
    return m_innerRaw->isFileExistInternal(fullPath);
}

bool VxFileUtils::isDirectoryExist(const std::string& path) const
{
    return m_innerRaw->isDirectoryExist(path);
}

bool VxFileUtils::isAbsolutePath(const std::string& path) const
{
    return m_innerRaw->isAbsolutePath(path);
}

void VxFileUtils::addSearchPath(const std::string& path, bool front)
{
    // Search paths live in the inner instance alone. Hashed names are located through it too, so a
    // change here also affects where stored files are found.
    m_innerRaw->addSearchPath(path, front);
}

void VxFileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    m_innerRaw->setSearchPaths(paths);
}

std::vector<std::string> VxFileUtils::getSearchPaths() const
{
    return m_innerRaw->getSearchPaths();
}

void VxFileUtils::addSearchResolutionsOrder(const std::string& order, bool front)
{
    m_innerRaw->addSearchResolutionsOrder(order, front);
}

void VxFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders)
{
    m_innerRaw->setSearchResolutionsOrder(orders);
}

std::vector<std::string> VxFileUtils::getSearchResolutionsOrder() const
{
    return m_innerRaw->getSearchResolutionsOrder();
}

void VxFileUtils::setDefaultResourceRootPath(const std::string& root)
{
    m_innerRaw->setDefaultResourceRootPath(root);
}

std::string VxFileUtils::getDefaultResourceRootPath() const
{
    return m_innerRaw->getDefaultResourceRootPath();
}

std::string VxFileUtils::getWritablePath() const
{
    return m_innerRaw->getWritablePath();
}

void VxFileUtils::setWritablePath(const std::string& path)
{
    // The tables are not read again: they keep what the constructor loaded from the user folder
    // given then.
    m_innerRaw->setWritablePath(path);
}

bool VxFileUtils::writeToFile(const std::string& fullPath, const e2d::Data& data)
{
    // The file is written under the given path, not a hashed name. Reading it back by the same
    // absolute path works because resolve() accepts an existing absolute path first.
    return m_innerRaw->writeToFile(fullPath, data);
}

bool VxFileUtils::writeStringToFile(const std::string& data, const std::string& fullPath)
{
    return m_innerRaw->writeStringToFile(data, fullPath);
}

bool VxFileUtils::removeFile(const std::string& fullPath)
{
    // The path is not looked up in the tables, so a resource's ordinary name does not lead to its
    // stored file here.
    return m_innerRaw->removeFile(fullPath);
}

bool VxFileUtils::createDirectory(const std::string& path)
{
    return m_innerRaw->createDirectory(path);
}

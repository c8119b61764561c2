/*
 * Writes a throwaway resource tree to disk and keeps in memory the entries its two lookup tables
 * will hold. The shipped and override add calls write their file at once and remember a key and
 * stored name; the pairs reach disk only when writeTables joins them into records. Plain and user
 * files get no table entry. makeFileUtils points a file-utilities object at the same folders, so
 * lookups run against real files.
 */
#include "ResourceTree.h"

#include "util/sha1.h"

#include <png.h>

#include <stdexcept>

namespace vxtest {

const char* const ResourceTree::kTableFileName = "29a20091edb864bffeab2eb92db6a77a7e8127fe";

// Members are initialised in the order they are declared, so dir_ exists before the folders made
// in it. The two paths given a trailing "/" can have a file name appended directly.
ResourceTree::ResourceTree()
    : dir_("vx-restree-"),
      resourceRoot_(dir_.mkdir("res")),
      writablePath_(dir_.mkdir("writable") + "/"),
      userFolder_(dir_.mkdir("writable/data")),
      mediaCache_(dir_.mkdir("writable/data/cache/media") + "/")
{
    dir_.mkdir("res/data");
}

std::string ResourceTree::shippedTablePath() const
{
    return resourceRoot_ + "/data/" + kTableFileName;
}

std::string ResourceTree::overrideTablePath() const
{
    return mediaCache_ + kTableFileName;
}

std::string ResourceTree::keyFor(const std::string& name)
{
    // Only the part after the last "/" counts, so "ui/Stone.PNG" and "stone.png" both hash
    // "stone.png" and share one key.
    size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    for (char& c : base) {
        // An explicit ASCII range keeps the result independent of the locale and leaves the bytes
        // of UTF-8 names alone.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return sha1_hex(base);
}

std::string ResourceTree::record(const std::string& key, const std::string& storedName)
{
    // Records have no separators, so a field of another length would shift every record after it.
    if (key.size() != 40 || storedName.size() != 40)
        throw std::invalid_argument("ResourceTree::record: fields must be 40 characters");
    return key + storedName;
}

std::string ResourceTree::addShipped(const std::string& name, const std::string& content,
                                     const std::string& folder)
{
    // Any 40-character name will do; this one differs for every name and content.
    std::string stored = sha1_hex("shipped:" + name + ":" + content);
    shipped_.emplace_back(keyFor(name), stored);
    return dir_.write("res/" + folder + "/" + stored, content);
}

std::string ResourceTree::addOverride(const std::string& name, const std::string& content)
{
    // The name depends on the content alone: two names with equal content share one file but get a
    // record each.
    std::string stored = sha1_hex(content);
    overrides_.emplace_back(keyFor(name), stored);
    return dir_.write("writable/data/cache/media/" + stored, content);
}

std::string ResourceTree::addPlain(const std::string& relativePath, const std::string& content)
{
    return dir_.write("res/" + relativePath, content);
}

std::string ResourceTree::addUserFile(const std::string& relativePath,
                                      const std::string& content)
{
    return dir_.write("writable/data/" + relativePath, content);
}

void ResourceTree::writeTables(const std::string& trailing)
{
    std::string shipped, overrides;
    for (const auto& [key, stored] : shipped_)
        shipped += record(key, stored);
    for (const auto& [key, stored] : overrides_)
        overrides += record(key, stored);
    writeShippedTable(shipped + trailing);
    writeOverrideTable(overrides + trailing);
}

void ResourceTree::writeShippedTable(const std::string& bytes)
{
    dir_.write(std::string("res/data/") + kTableFileName, bytes);
}

void ResourceTree::writeOverrideTable(const std::string& bytes)
{
    dir_.write(std::string("writable/data/cache/media/") + kTableFileName, bytes);
}

std::unique_ptr<e2d::FileUtils> ResourceTree::makeFileUtils() const
{
    auto files = std::make_unique<e2d::FileUtils>();
    files->setDefaultResourceRootPath(resourceRoot_);
    files->setWritablePath(writablePath_);
    files->addSearchPath("data");
    files->addSearchPath(mediaCache_);
    return files;
}

std::string ResourceTree::makePng(unsigned width, unsigned height, unsigned char r,
                                  unsigned char g, unsigned char b, unsigned char a)
{
    // Zeroing the struct also clears its opaque pointer, which libpng requires before a write.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    png_alloc_size_t size = 0;
    // With a null buffer libpng only computes the size; the second call does the writing. A row
    // stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("ResourceTree::makePng: cannot size the image");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("ResourceTree::makePng: cannot write the image");
    out.resize(size);
    return out;
}

} // namespace vxtest

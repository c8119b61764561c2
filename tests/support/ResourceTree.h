#pragma once
// Builds a resource tree the way the game ships and caches its files, in a fresh temporary
// folder removed afterwards:
//
//   <root>/res/                 resource root: shipped files under 40-character stored names
//                               (in "data/" unless asked otherwise), plain files under their
//                               own names, and the shipped table "data/<table name>"
//   <root>/writable/            the writable path
//   <root>/writable/data/       the user folder (writable path + "data")
//   .../data/cache/media/       the media cache: override files under the SHA-1 of their
//                               content and the override table "<table name>"
//
// Tables are written only when asked (writeTables), so a test may also write its own bytes.
//
//   vxtest::ResourceTree tree;
//   tree.addShipped("stone.png", pngBytes);
//   tree.writeTables();
//   e2d::FileUtils::setDelegate(tree.makeFileUtils());

#include "TempDir.h"

#include "platform/FileUtils.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vxtest {

class ResourceTree {
public:
    // sha1_hex("resfiletable.bin"): the file name of both tables.
    static const char* const kTableFileName;

    ResourceTree();

    const std::string& resourceRoot() const { return resourceRoot_; }
    const std::string& writablePath() const { return writablePath_; } // with a trailing "/"
    const std::string& userFolder() const { return userFolder_; }
    const std::string& mediaCacheFolder() const { return mediaCache_; } // with a trailing "/"
    std::string shippedTablePath() const;
    std::string overrideTablePath() const;

    // Stores content under a 40-character name in folder (relative to the resource root) and
    // enters name in the shipped table. Returns the file's full path.
    std::string addShipped(const std::string& name, const std::string& content,
                           const std::string& folder = "data");
    // Stores content in the media cache under its SHA-1 and enters name in the override
    // table. Returns the file's full path.
    std::string addOverride(const std::string& name, const std::string& content);
    // Writes a file under its own name below the resource root. Returns its full path.
    std::string addPlain(const std::string& relativePath, const std::string& content);
    // Writes any file at a path relative to the user folder. Returns its full path.
    std::string addUserFile(const std::string& relativePath, const std::string& content);

    // Writes both tables from the entries added so far (in the order added), each followed
    // by trailing (bytes that do not make a whole record).
    void writeTables(const std::string& trailing = "");
    void writeShippedTable(const std::string& bytes);
    void writeOverrideTable(const std::string& bytes);

    // A table key: SHA-1 hex of the lower-cased (ASCII only) base name.
    static std::string keyFor(const std::string& name);
    // One 80-byte record.
    static std::string record(const std::string& key, const std::string& storedName);

    // A plain 2D file-utilities instance rooted at the resource root, with this tree's
    // writable path and the search paths "data" and the media cache folder.
    std::unique_ptr<e2d::FileUtils> makeFileUtils() const;

    // A PNG file of width x height pixels, all of one RGBA colour.
    static std::string makePng(unsigned width, unsigned height, unsigned char r,
                               unsigned char g, unsigned char b, unsigned char a = 255);

private:
    TempDir dir_;
    std::string resourceRoot_, writablePath_, userFolder_, mediaCache_;
    std::vector<std::pair<std::string, std::string>> shipped_, overrides_;
};

} // namespace vxtest

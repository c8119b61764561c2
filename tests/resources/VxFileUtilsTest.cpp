// Hashed-name resource lookup on real resource trees: case-insensitive base names, override
// and fallback tables, partial records, the world client's media names, and installation in
// front of the 2D file utilities.

#include "app/core/VxFileUtils.h"

#include "ResourceTree.h"
#include "util/sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using e2d::FileUtils;
using vxtest::ResourceTree;

class FakeMediaNames : public VxMediaNameSource {
public:
    bool hasMediaNames() const override { return !names.empty(); }
    std::string getHashFileName(const std::string& name) const override
    {
        auto it = names.find(name);
        return it == names.end() ? name : it->second;
    }
    std::map<std::string, std::string> names;
};

class VxFileUtilsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        VxFileUtils::setMediaNameSource(nullptr);
        // Dropping whatever is installed also drops a VxFileUtils and its inner instance.
        FileUtils::setDelegate(std::move(saved));
    }

    // Installs a plain instance over the tree, then VxFileUtils in front of it.
    VxFileUtils* install()
    {
        saved = FileUtils::setDelegate(tree.makeFileUtils());
        return VxFileUtils::create();
    }

    ResourceTree tree;
    std::unique_ptr<FileUtils> saved;
};

TEST_F(VxFileUtilsTest, TableFileNameIsTheSha1OfItsName)
{
    EXPECT_EQ(VxFileUtils::kTableFileName, sha1_hex("resfiletable.bin"));
}

TEST_F(VxFileUtilsTest, BaseNamesDifferingOnlyInCaseResolveToTheSameStoredFile)
{
    std::string stored = tree.addShipped("stone.png", "stone pixels");
    std::string accented = tree.addShipped("\xc3\x89t\xc3\xa9.png", "accented");
    tree.writeTables();
    install();
    FileUtils* files = FileUtils::getInstance();

    for (const char* name : {"stone.png", "STONE.PNG", "textures/Stone.png", "a/b/c/sTonE.pNg"}) {
        EXPECT_EQ(files->fullPathForFilename(name), stored) << name;
        EXPECT_EQ(files->getStringFromFile(name), "stone pixels") << name;
        EXPECT_TRUE(files->isFileExist(name)) << name;
    }
    // Only ASCII letters fold: the bytes of non-ASCII letters stay as they are.
    EXPECT_EQ(files->fullPathForFilename("\xc3\x89T\xc3\xa9.PNG"), accented);
    EXPECT_EQ(files->fullPathForFilename("\xc3\xa9t\xc3\xa9.png"), "");
    // The folder part never counts, and a name that is not in the table resolves to nothing.
    EXPECT_EQ(files->fullPathForFilename("stone.png/"), "");
    EXPECT_EQ(files->fullPathForFilename("stones.png"), "");
    EXPECT_FALSE(files->isFileExist("stones.png"));
}

TEST_F(VxFileUtilsTest, OverrideWinsThenShippedFileThenPlainName)
{
    std::string shipped = tree.addShipped("grass.png", "shipped grass");
    std::string cached = tree.addOverride("Grass.png", "downloaded grass");
    tree.addOverride("new.png", "only downloaded");
    tree.addPlain("data/grass.png", "plain grass");
    tree.writeTables();
    VxFileUtils* vx = install();
    EXPECT_EQ(vx->getMainTableSize(), 2u);
    EXPECT_EQ(vx->getFallbackTableSize(), 1u);
    FileUtils* files = FileUtils::getInstance();

    EXPECT_EQ(files->getStringFromFile("grass.png"), "downloaded grass");
    EXPECT_EQ(files->getStringFromFile("new.png"), "only downloaded");

    ASSERT_EQ(std::remove(cached.c_str()), 0);
    EXPECT_EQ(files->getStringFromFile("grass.png"), "shipped grass");
    EXPECT_EQ(files->fullPathForFilename("grass.png"), shipped);

    ASSERT_EQ(std::remove(shipped.c_str()), 0);
    EXPECT_EQ(files->getStringFromFile("grass.png"), "plain grass");
}

TEST_F(VxFileUtilsTest, OnlyWholeRecordsCountAndLaterRecordsWin)
{
    struct Case {
        size_t records;
        std::string trailing;
    } cases[] = {{0, ""}, {0, std::string(79, '0')}, {1, ""}, {2, "x"}, {2, std::string(79, 'y')}};
    for (const Case& c : cases) {
        ResourceTree local;
        std::string table;
        for (size_t i = 0; i < c.records; ++i) {
            std::string name = "file" + std::to_string(i) + ".txt";
            std::string stored = sha1_hex("stored" + std::to_string(i));
            local.addPlain("data/" + stored, name);
            table += ResourceTree::record(sha1_hex(name), stored);
        }
        local.writeShippedTable(table + c.trailing);

        std::unique_ptr<FileUtils> previous = FileUtils::setDelegate(local.makeFileUtils());
        VxFileUtils* vx = VxFileUtils::create();
        EXPECT_EQ(vx->getMainTableSize(), c.records) << table.size() + c.trailing.size();
        for (size_t i = 0; i < c.records; ++i) {
            EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("FILE" + std::to_string(i) + ".txt"),
                      "file" + std::to_string(i) + ".txt");
        }
        FileUtils::setDelegate(std::move(previous));
    }

    // Within one table the last record for a key wins.
    tree.addShipped("dup.txt", "first");
    tree.addShipped("dup.txt", "second");
    tree.writeTables();
    install();
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("dup.txt"), "second");
}

TEST_F(VxFileUtilsTest, A161ByteTableHoldsTwoRecords)
{
    std::string a = tree.addShipped("a.csv", "table a");
    std::string b = tree.addShipped("b.csv", "table b");
    tree.writeTables("!");
    ASSERT_EQ(std::filesystem::file_size(tree.shippedTablePath()), 161u);
    VxFileUtils* vx = install();
    EXPECT_EQ(vx->getMainTableSize(), 2u);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("conf/B.csv"), "table b");
    EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename("a.csv"), a);
}

TEST_F(VxFileUtilsTest, MissingTablesLeavePlainLookupWorking)
{
    tree.addPlain("data/plain.txt", "plain");
    VxFileUtils* vx = install();
    EXPECT_EQ(vx->getMainTableSize(), 0u);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("plain.txt"), "plain");
    EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename("missing.txt"), "");
    EXPECT_TRUE(FileUtils::getInstance()->getDataFromFile("missing.txt").empty());
}

TEST_F(VxFileUtilsTest, MediaNamesComeFirstThenPlainBaseNameThenTables)
{
    std::string menuStored = tree.addShipped("menu.png", "menu from table");
    tree.addPlain("data/menu.png", "menu plain");
    std::string hash = sha1_hex("downloaded stone");
    std::string downloaded = tree.addOverride("ignored-in-table.png", "downloaded stone");
    tree.writeTables();
    install();
    FileUtils* files = FileUtils::getInstance();

    FakeMediaNames media;
    VxFileUtils::setMediaNameSource(&media);
    // An empty media map is not consulted: the table decides.
    EXPECT_EQ(files->fullPathForFilename("menu.png"), menuStored);

    media.names["stone.png"] = hash;
    EXPECT_EQ(files->fullPathForFilename("textures/Stone.PNG"), downloaded);
    EXPECT_EQ(files->getStringFromFile("stone.png"), "downloaded stone");
    // A base name the client does not know is looked up by its plain name before the tables.
    EXPECT_EQ(files->getStringFromFile("menu.png"), "menu plain");
    // A recorded name whose file is gone falls through to the tables.
    media.names["menu.png"] = std::string(40, 'f');
    ASSERT_EQ(std::remove((tree.resourceRoot() + "/data/menu.png").c_str()), 0);
    EXPECT_EQ(files->getStringFromFile("menu.png"), "menu from table");

    VxFileUtils::setMediaNameSource(nullptr);
    EXPECT_EQ(files->fullPathForFilename("stone.png"), "");
}

TEST_F(VxFileUtilsTest, ExistingAbsolutePathIsNotSwappedForAShippedNamesake)
{
    tree.addShipped("conf/serverlist.json", "shipped list");
    std::string saved = tree.addUserFile("client/serverlist/serverlist.json", "saved list");
    tree.writeTables();
    install();
    FileUtils* files = FileUtils::getInstance();

    EXPECT_EQ(files->getStringFromFile(saved), "saved list");
    EXPECT_EQ(files->fullPathForFilename(saved), saved);
    EXPECT_EQ(files->getStringFromFile("conf/serverlist.json"), "shipped list");
    // An absolute path with nothing behind it still finds the resource by its base name.
    EXPECT_EQ(files->getStringFromFile(tree.userFolder() + "/nowhere/serverlist.json"),
              "shipped list");
}

TEST_F(VxFileUtilsTest, RelativeFileOfAStoredResourceIsFoundByItsOwnName)
{
    std::string plist = tree.addShipped("modtexpak.plist", "<plist/>");
    std::string png = tree.addShipped("modtexpak.png", "png");
    tree.writeTables();
    install();
    FileUtils* files = FileUtils::getInstance();
    EXPECT_EQ(files->fullPathFromRelativeFile("modtexpak.png", files->fullPathForFilename(
                                                                   "modtexpak.plist")),
              png);
    EXPECT_EQ(files->fullPathFromRelativeFile("other.png", plist),
              tree.resourceRoot() + "/data/other.png");
}

TEST_F(VxFileUtilsTest, ValueMapsFromFilesResolveHashedNamesAndTheRestForward)
{
    const std::string sheet = "<plist><dict><key>frames</key><dict><key>icon.png</key><dict/></dict></dict></plist>";
    tree.addShipped("items.plist", sheet);
    tree.addPlain("data/list.plist", "<plist><array><integer>7</integer></array></plist>");
    tree.writeTables();
    install();
    FileUtils* files = FileUtils::getInstance();

    for (const char* name : {"items.plist", "ui/ITEMS.plist"}) {
        e2d::ValueMap map = files->getValueMapFromFile(name);
        EXPECT_TRUE(map["frames"].has("icon.png")) << name;
    }
    // Sprite sheets load through the same call.
    EXPECT_TRUE(e2d::Plist::dictionaryFromFile("items.plist")["frames"].has("icon.png"));
    EXPECT_TRUE(files->getValueMapFromFile("other.plist").empty());
    EXPECT_EQ(files->getValueMapFromData(sheet.data(), sheet.size()).size(), 1u);
    ASSERT_EQ(files->getValueVectorFromFile("list.plist").size(), 1u);
    EXPECT_EQ(files->getValueVectorFromFile("list.plist")[0].asInt(), 7);
}

TEST_F(VxFileUtilsTest, InstallsInFrontOfThePreviousInstanceAndReinstatesItWhenDestroyed)
{
    saved = FileUtils::setDelegate(tree.makeFileUtils());
    FileUtils* original = FileUtils::getInstance();
    original->addSearchPath("ui");
    tree.addPlain("ui/button.png", "button");

    VxFileUtils* vx = VxFileUtils::create();
    ASSERT_EQ(FileUtils::getInstance(), vx);
    EXPECT_EQ(vx->getInner(), original);
    EXPECT_EQ(VxFileUtils::create(), vx) << "installed once";
    // Search paths added before installation stay in force; new ones go to the inner one.
    EXPECT_EQ(vx->getStringFromFile("button.png"), "button");
    vx->addSearchPath("extra");
    EXPECT_EQ(original->getSearchPaths().back(), tree.resourceRoot() + "/extra/");
    EXPECT_EQ(vx->getWritablePath(), tree.writablePath());

    FileUtils::destroyInstance();
    ASSERT_EQ(FileUtils::getInstance(), original);
    EXPECT_EQ(original->getStringFromFile("button.png"), "button");

    // Deleting an installed VxFileUtils directly reinstates its inner instance too.
    VxFileUtils* again = VxFileUtils::create();
    delete again;
    EXPECT_EQ(FileUtils::getInstance(), original);
}

} // namespace

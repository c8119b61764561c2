// The 2D engine's file utilities on a real folder tree: search order, resolution folders,
// absolute names, reading, atomic writes and replacement of the process-wide instance.

#include "platform/FileUtils.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using e2d::FileUtils;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.setDefaultResourceRootPath(root.path());
        root.write("a/x.txt", "from a");
        root.write("b/x.txt", "from b");
        root.write("b/only_b.txt", "b only");
        root.write("b/hd/x.txt", "from b/hd");
        root.write("a/hd/y.txt", "from a/hd");
        root.write("a/y.txt", "from a, not hd");
        root.write("data/table.bin", std::string("\x00\x01\x02", 3));
        root.mkdir("a/dir.txt"); // a folder named like a file is not a file
        root.write("b/dir.txt", "file in b");
    }

    vxtest::TempDir root;
    FileUtils files;
};

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheNameWins)
{
    files.addSearchPath("a");
    files.addSearchPath("b");
    files.addSearchPath("a"); // already there: stays in its place

    EXPECT_EQ(files.fullPathForFilename("x.txt"), root.file("a/x.txt"));
    EXPECT_EQ(files.fullPathForFilename("only_b.txt"), root.file("b/only_b.txt"));
    EXPECT_EQ(files.fullPathForFilename("dir.txt"), root.file("b/dir.txt"));
    EXPECT_EQ(files.fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files.fullPathForFilename(""), "");
    // The resource root is searched first, so names with folders resolve from it.
    EXPECT_EQ(files.fullPathForFilename("data/table.bin"), root.file("data/table.bin"));

    std::vector<std::string> expected = {root.path() + "/", root.file("a/"), root.file("b/")};
    EXPECT_EQ(files.getSearchPaths(), expected);

    files.addSearchPath("b", true); // b is already listed: no change
    EXPECT_EQ(files.fullPathForFilename("x.txt"), root.file("a/x.txt"));
    files.setSearchPaths({"b", "a"});
    EXPECT_EQ(files.fullPathForFilename("x.txt"), root.file("b/x.txt"));
    // The root is kept, at the end, when a new list leaves it out.
    EXPECT_EQ(files.getSearchPaths().back(), root.path() + "/");
    EXPECT_EQ(files.fullPathForFilename("data/table.bin"), root.file("data/table.bin"));
}

TEST_F(FileUtilsTest, ResolutionFoldersAreTriedInsideEachSearchPathInTurn)
{
    files.addSearchPath("a");
    files.addSearchPath("b");
    files.addSearchResolutionsOrder("hd", true);
    // a/hd/y.txt beats a/y.txt; a/x.txt beats b/hd/x.txt (search paths come first).
    EXPECT_EQ(files.fullPathForFilename("y.txt"), root.file("a/hd/y.txt"));
    EXPECT_EQ(files.fullPathForFilename("x.txt"), root.file("a/x.txt"));
    std::vector<std::string> expected = {"hd/", ""};
    EXPECT_EQ(files.getSearchResolutionsOrder(), expected);
}

TEST_F(FileUtilsTest, AbsoluteNamesAndSearchPathsAreTakenAsGiven)
{
    vxtest::TempDir elsewhere;
    elsewhere.write("cached.png", "png");
    files.addSearchPath(elsewhere.path());
    EXPECT_EQ(files.fullPathForFilename("cached.png"), elsewhere.file("cached.png"));

    EXPECT_EQ(files.fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_FALSE(files.isFileExist("/no/such/file"));
    EXPECT_TRUE(files.isFileExist(elsewhere.file("cached.png")));
    EXPECT_TRUE(files.isFileExist("cached.png"));
    EXPECT_FALSE(files.isFileExist("a")); // a folder
}

TEST_F(FileUtilsTest, ReadsBytesTextAndMallocBlocks)
{
    files.addSearchPath("a");
    EXPECT_EQ(files.getStringFromFile("x.txt"), "from a");
    e2d::Data bytes = files.getDataFromFile("data/table.bin");
    EXPECT_EQ(bytes, (e2d::Data{0, 1, 2}));

    ssize_t size = -1;
    unsigned char* block = files.getFileData("data/table.bin", "rb", &size);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(block[2], 2);
    std::free(block);

    size = -1;
    EXPECT_EQ(files.getFileData("missing", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(files.getDataFromFile("missing").empty());
    EXPECT_EQ(files.getStringFromFile("missing"), "");
}

TEST_F(FileUtilsTest, PropertyListsReadAsValueMapsAndVectors)
{
    const std::string sheet = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                              "<key>frames</key><dict><key>a.png</key><dict><key>rotated</key><true/></dict></dict>"
                              "<key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
                              "</dict></plist>";
    const std::string list = "<plist><array><string>one</string><integer>2</integer><dict/></array></plist>";
    root.write("a/sheet.plist", sheet);
    root.write("a/list.plist", list);
    root.write("a/broken.plist", "<plist><dict><key>k</key></plist>");
    files.addSearchPath("a");

    e2d::ValueMap map = files.getValueMapFromFile("sheet.plist");
    ASSERT_EQ(map.size(), 2u);
    EXPECT_TRUE(map["frames"]["a.png"]["rotated"].asBool());
    EXPECT_EQ(map["metadata"]["format"].asInt(), 2);
    EXPECT_EQ(files.getValueMapFromData(sheet.data(), sheet.size()).size(), 2u);

    e2d::ValueVector vector = files.getValueVectorFromFile("list.plist");
    ASSERT_EQ(vector.size(), 3u);
    EXPECT_EQ(vector[0].asString(), "one");
    EXPECT_EQ(vector[1].asInt(), 2);
    EXPECT_TRUE(vector[2].isDict());

    // Missing, malformed, empty or of the other kind: empty.
    for (const char* name : {"missing.plist", "broken.plist", "list.plist", "x.txt"})
        EXPECT_TRUE(files.getValueMapFromFile(name).empty()) << name;
    for (const char* name : {"missing.plist", "broken.plist", "sheet.plist", "x.txt"})
        EXPECT_TRUE(files.getValueVectorFromFile(name).empty()) << name;
    EXPECT_TRUE(files.getValueMapFromData(nullptr, 0).empty());
    EXPECT_TRUE(files.getValueMapFromData(list.data(), list.size()).empty());
}

TEST_F(FileUtilsTest, RelativeFileSitsBesideItsReference)
{
    EXPECT_EQ(files.fullPathFromRelativeFile("sheet.png", "/res/icon/sheet.plist"),
              "/res/icon/sheet.png");
    EXPECT_EQ(files.fullPathFromRelativeFile("sheet.png", "sheet.plist"), "sheet.png");
    EXPECT_EQ(files.fullPathFromRelativeFile("/abs.png", "/res/sheet.plist"), "/abs.png");
}

TEST_F(FileUtilsTest, WritablePathAlwaysEndsWithASlash)
{
    files.setWritablePath(root.path());
    EXPECT_EQ(files.getWritablePath(), root.path() + "/");
    files.setWritablePath(root.path() + "/");
    EXPECT_EQ(files.getWritablePath(), root.path() + "/");
}

TEST_F(FileUtilsTest, WritesReplaceWholeFilesAndLeaveNoTemporaries)
{
    std::string target = root.file("out/state.bin");
    EXPECT_FALSE(files.writeStringToFile("x", target)) << "the folder does not exist yet";
    ASSERT_TRUE(files.createDirectory(root.file("out/")));
    ASSERT_TRUE(files.createDirectory(root.file("deep/er/still")));
    EXPECT_TRUE(files.isDirectoryExist(root.file("deep/er/still")));

    ASSERT_TRUE(files.writeStringToFile("a long first version", target));
    ASSERT_TRUE(files.writeToFile(target, e2d::Data{'v', '2'}));
    EXPECT_EQ(root.read(target), "v2");

    // Writing over a folder fails, and neither the folder nor a temporary is left behind.
    std::string folder = root.mkdir("out/folder");
    EXPECT_FALSE(files.writeStringToFile("x", folder));
    EXPECT_TRUE(files.isDirectoryExist(folder));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root.file("out"))) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "state.bin and folder only";

    EXPECT_TRUE(files.removeFile(target));
    EXPECT_FALSE(files.removeFile(target));
    EXPECT_FALSE(files.isFileExist(target));
}

// A replacement that answers one name itself and forwards everything else to the instance
// it replaced, which it keeps alive.
class ForwardingFileUtils : public FileUtils {
public:
    explicit ForwardingFileUtils(std::unique_ptr<FileUtils> inner) : inner_(std::move(inner)) {}
    std::string fullPathForFilename(const std::string& name) const override
    {
        ++lookups;
        if (name == "alias.txt")
            return inner_->fullPathForFilename("x.txt");
        return inner_->fullPathForFilename(name);
    }
    void addSearchPath(const std::string& path, bool front) override
    {
        inner_->addSearchPath(path, front);
    }
    FileUtils* inner() const { return inner_.get(); }
    mutable int lookups = 0;

private:
    std::unique_ptr<FileUtils> inner_;
};

TEST(FileUtilsInstance, ReplacementKeepsThePreviousInstanceAliveAndForwards)
{
    vxtest::TempDir root;
    root.write("a/x.txt", "from a");

    std::unique_ptr<FileUtils> saved = FileUtils::setDelegate(std::make_unique<FileUtils>());
    FileUtils* original = FileUtils::getInstance();
    ASSERT_EQ(FileUtils::getInstance(), original) << "one instance until replaced";
    original->setDefaultResourceRootPath(root.path());
    original->addSearchPath("a"); // added before the replacement: must stay in force

    auto replacement = std::make_unique<ForwardingFileUtils>(FileUtils::setDelegate(nullptr));
    ForwardingFileUtils* forwarding = replacement.get();
    EXPECT_EQ(FileUtils::setDelegate(std::move(replacement)), nullptr);
    ASSERT_EQ(FileUtils::getInstance(), forwarding);
    EXPECT_EQ(forwarding->inner(), original);

    // Reads through the replacement use its lookup and the inner instance's search paths.
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("alias.txt"), "from a");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("x.txt"), "from a");
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("alias.txt"));
    EXPECT_GE(forwarding->lookups, 3);
    FileUtils::getInstance()->addSearchPath("b", false);
    EXPECT_EQ(original->getSearchPaths().back(), root.file("b/"));

    // Dropping the instance deletes it; the next use creates a fresh plain one.
    FileUtils::destroyInstance();
    FileUtils* fresh = FileUtils::getInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getStringFromFile("alias.txt"), "");

    FileUtils::setDelegate(std::move(saved));
}

} // namespace

// The 3D library reading through the 2D file utilities: a real null-driver device with
// VxFileArchive mounted loads textures stored under hashed names by their plain names.

#include "app/VxFileArchive.h"
#include "app/core/VxFileUtils.h"
#include "app/VxMemoryReadFile.h"

#include "ResourceTree.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <cstring>

namespace {

using e2d::FileUtils;
using vxtest::ResourceTree;

VxMemoryReadFile* fileOver(const std::string& bytes)
{
    void* block = std::malloc(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    return new VxMemoryReadFile(block, static_cast<long>(bytes.size()), "mem.bin", true);
}

TEST(VxMemoryReadFile, ReadsToTheEndAndThenNothing)
{
    VxMemoryReadFile* file = fileOver("abcdef");
    char buf[8] = {};
    EXPECT_EQ(file->read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(file->read(buf, 8), 2) << "only what is left";
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(file->getPos(), 6);
    EXPECT_EQ(file->read(buf, 8), 0);
    EXPECT_EQ(file->getSize(), 6);
    EXPECT_EQ(file->getFileName(), irr::io::path("mem.bin"));
    file->drop(); // frees the block (checked under the address sanitizer)
}

TEST(VxMemoryReadFile, SeekStaysWithinTheBlock)
{
    struct Case {
        long from;
        long to;
        bool relative;
        bool accepted;
        long position;
    } cases[] = {
            {0, 6, false, true, 6},   // exactly the size
            {0, 7, false, false, 0},  // one beyond
            {3, -1, false, false, 3}, // below 0
            {3, 0, false, true, 0},
            {3, 3, true, true, 6},
            {3, 4, true, false, 3},
            {3, -3, true, true, 0},
            {3, -4, true, false, 3},
            {3, 0x7fffffffffffffffL, true, false, 3}, // would overflow
    };
    for (const Case& c : cases) {
        VxMemoryReadFile* file = fileOver("abcdef");
        ASSERT_TRUE(file->seek(c.from));
        EXPECT_EQ(file->seek(c.to, c.relative), c.accepted) << c.from << " " << c.to;
        EXPECT_EQ(file->getPos(), c.position) << c.from << " " << c.to;
        file->drop();
    }
}

class VxFileArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = FileUtils::setDelegate(tree.makeFileUtils());
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(params);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        if (device)
            device->drop();
        FileUtils::setDelegate(std::move(saved));
    }

    // Mounts the archive the way the game's device does. Irrlicht 1.8's addFileArchive
    // takes over the caller's reference rather than grabbing one, so it is not dropped here.
    void mount()
    {
        VxFileArchive* archive = new VxFileArchive();
        EXPECT_STREQ(archive->getArchiveName(), "ombrix_fileutils");
        ASSERT_TRUE(device->getFileSystem()->addFileArchive(archive));
        EXPECT_EQ(archive->getReferenceCount(), 1);
    }

    ResourceTree tree;
    std::unique_ptr<FileUtils> saved;
    irr::IrrlichtDevice* device = nullptr;
};

TEST_F(VxFileArchiveTest, LoadsATextureStoredUnderAHashedNameByItsPlainName)
{
    std::string stored = tree.addShipped("textures/Dirt.png", ResourceTree::makePng(4, 2, 200, 100, 50));
    tree.writeTables();
    VxFileUtils::create();
    mount();
    irr::io::IFileSystem* fs = device->getFileSystem();
    irr::video::IVideoDriver* driver = device->getVideoDriver();

    // Without the archive the plain name would find nothing: only the stored name exists.
    ASSERT_EQ(stored.find("Dirt.png"), std::string::npos);
    EXPECT_TRUE(fs->existFile("dirt.png"));
    EXPECT_FALSE(fs->existFile("grass.png"));

    irr::video::IImage* image = driver->createImageFromFile("dirt.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getDimension(), irr::core::dimension2du(4, 2));
    irr::video::SColor pixel = image->getPixel(3, 1);
    EXPECT_EQ(pixel.getRed(), 200u);
    EXPECT_EQ(pixel.getGreen(), 100u);
    EXPECT_EQ(pixel.getBlue(), 50u);
    image->drop();

    // The null driver's textures carry no pixels, but one only exists when the file loaded.
    EXPECT_NE(driver->getTexture("DIRT.PNG"), nullptr);

    EXPECT_EQ(driver->getTexture("grass.png"), nullptr);
}

TEST_F(VxFileArchiveTest, OpenedFileCarriesTheRequestedNameAndOwnsItsBytes)
{
    tree.addShipped("model.b3d", "model bytes");
    tree.writeTables();
    VxFileUtils::create();
    VxFileArchive* archive = new VxFileArchive();

    irr::io::IReadFile* file = archive->createAndOpenFile("models/Model.b3d");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getFileName(), irr::io::path("models/Model.b3d"));
    EXPECT_EQ(file->getSize(), 11);
    char buf[16] = {};
    EXPECT_EQ(file->read(buf, sizeof(buf)), 11);
    EXPECT_EQ(std::string(buf, 11), "model bytes");
    file->drop();

    EXPECT_EQ(archive->createAndOpenFile("absent.b3d"), nullptr);
    EXPECT_EQ(archive->createAndOpenFile(0u), nullptr);
    const irr::io::IFileList* list = archive->getFileList();
    EXPECT_EQ(list->getFileCount(), 0u);
    EXPECT_EQ(list->findFile("MODEL.B3D"), 0);
    EXPECT_EQ(list->findFile("absent.b3d"), -1);
    archive->drop();
}

} // namespace

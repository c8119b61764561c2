// The files a 3D sprite reads lie in the search paths, the media cache among them, so they may
// come from a server: a damaged model gives no sprite and a picture the capped decoder refuses
// gives no texture, without the 3D library's own loaders seeing either.

#include "EngineFixtures.h"
#include "ImageBytes.h"
#include "ModelBytes.h"
#include "ResourceTree.h"

#include "platform/FileUtils.h"
#include "render/Sprite3D.h"

#include <irrlicht.h>

using namespace vxtest;

namespace {

class Sprite3DFiles : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        previous = e2d::FileUtils::setDelegate(tree.makeFileUtils());
        e2d::GLView::Options o;
        o.driver = e2d::GLView::DriverKind::Null;
        view = e2d::GLView::create(o);
        ASSERT_TRUE(view);
        view->attachToDirector(director);
    }
    void TearDown() override {
        director->setOpenGLView(nullptr);
        view.reset();
        e2d::FileUtils::setDelegate(std::move(previous));
        DirectorFixture::TearDown();
    }
    ResourceTree tree;
    std::unique_ptr<e2d::FileUtils> previous;
    std::unique_ptr<e2d::GLView> view;
};

TEST_F(Sprite3DFiles, DamagedModelsGiveNoSprite) {
    tree.addPlain("data/role_f.c3b", gameModel("role_f.c3b"));
    std::shared_ptr<e2d::Sprite3D> sound = e2d::Sprite3D::create("role_f.c3b");
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(e2d::Animation3D::create("role_f.c3b"), nullptr);
    const std::vector<DamagedModel> models = damagedModels();
    for (size_t i = 0; i < models.size(); ++i) {
        const std::string name = "damaged" + std::to_string(i) + ".c3b";
        tree.addPlain("data/" + name, models[i].bytes);
        EXPECT_EQ(e2d::Sprite3D::create(name), nullptr) << models[i].label;
        EXPECT_EQ(e2d::Animation3D::create(name), nullptr) << models[i].label;
    }
}

TEST_F(Sprite3DFiles, PicturesTheDecoderRefusesGiveNoTexture) {
    tree.addPlain("data/role_f.c3b", gameModel("role_f.c3b"));
    tree.addPlain("data/role_f.png", gameModel("role_f.png"));
    tree.addPlain("data/wide.png", pngOfZeros(8192, 8192));
    tree.addPlain("data/vast.tga", tgaFile(40000, 40000, 2, 32, 8, std::string(64, '\0')));
    tree.addPlain("data/green.bmp", bmpFile(1, 1, 24, std::string("\0\xff\0\0", 4)));
    std::shared_ptr<e2d::Sprite3D> sprite = e2d::Sprite3D::create("role_f.c3b");
    ASSERT_NE(sprite, nullptr);
    irr::video::IVideoDriver* driver = view->getVideoDriver();
    const irr::u32 textures = driver->getTextureCount();
    EXPECT_FALSE(sprite->setTexture("wide.png"));
    EXPECT_FALSE(sprite->setTexture("vast.tga"));
    EXPECT_EQ(textures, driver->getTextureCount());
    EXPECT_TRUE(sprite->setTexture("role_f.png"));
    EXPECT_TRUE(sprite->setTexture("green.bmp"));
    EXPECT_EQ(textures + 1, driver->getTextureCount()); // the first replaced by the second
}

} // namespace

// The preview node: buffers batched by their whole material, the references it takes
// over and gives back, and drawing whatever its box says (culling off).
#include <gtest/gtest.h>
#include <irrlicht/irrlicht.h>

#include "view/VxPreviewSceneNode.h"

using namespace irr;

namespace {

// Counts the frames it is drawn in.
class CountingNode : public VxPreviewSceneNode {
public:
    using VxPreviewSceneNode::VxPreviewSceneNode;
    void render() override
    {
        ++renders;
        VxPreviewSceneNode::render();
    }
    int renders = 0;
};

scene::SMeshBuffer* buffer(video::ITexture* texture, bool culling = true)
{
    auto* b = new scene::SMeshBuffer();
    b->Material.setTexture(0, texture);
    b->Material.BackfaceCulling = culling;
    return b;
}

struct NullDevice {
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    ~NullDevice() { device->drop(); }
};

} // namespace

TEST(PreviewNode, BuffersOfEqualMaterialShareABatchInArrivalOrder)
{
    NullDevice null;
    video::IVideoDriver* driver = null.device->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2));
    video::ITexture* a = driver->addTexture("a", image);
    video::ITexture* b = driver->addTexture("b", image);
    image->drop();

    scene::ISceneManager* smgr = null.device->getSceneManager();
    auto* node = new VxPreviewSceneNode(smgr->getRootSceneNode(), smgr);
    scene::SMeshBuffer* first = buffer(a);
    scene::SMeshBuffer* other = buffer(b);
    scene::SMeshBuffer* second = buffer(a);
    scene::SMeshBuffer* unculled = buffer(a, false);
    first->grab(); // kept by the test to watch its count
    node->addMeshBuffer(first);
    node->addMeshBuffer(other);
    node->addMeshBuffer(second);
    node->addMeshBuffer(unculled);
    ASSERT_EQ(node->getBatches().size(), 3u) << "texture a, texture b, texture a without culling";
    EXPECT_EQ(node->getBatches()[0].buffers, (std::vector<scene::IMeshBuffer*>{first, second}));
    EXPECT_EQ(node->getBatches()[1].buffers, (std::vector<scene::IMeshBuffer*>{other}));
    EXPECT_EQ(first->getReferenceCount(), 2) << "the node takes over the caller's reference";

    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    node->removeMeshBuffer();
    EXPECT_TRUE(node->getBatches().empty());
    EXPECT_EQ(first->getReferenceCount(), 1) << "and gives it back";
    node->removeMeshBuffer();
    EXPECT_TRUE(node->getBatches().empty()) << "emptying an empty node does nothing";

    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1)) << "buffers never change it";
    node->addMeshBuffer(first); // the test's reference goes to the node
    node->remove();
    node->drop(); // the destructor gives it back: nothing leaks (checked by the sanitizer build)
}

TEST(PreviewNode, DrawnEvenFarOutOfViewAndNotWhenHidden)
{
    NullDevice null;
    scene::ISceneManager* smgr = null.device->getSceneManager();
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    auto* node = new CountingNode(smgr->getRootSceneNode(), smgr);
    node->setPosition(core::vector3df(0, 0, -100000)); // far behind the camera
    EXPECT_EQ(node->getAutomaticCulling(), scene::EAC_OFF);

    null.device->getVideoDriver()->beginScene();
    smgr->drawAll();
    EXPECT_EQ(node->renders, 1);
    node->setVisible(false);
    smgr->drawAll();
    EXPECT_EQ(node->renders, 1);
    null.device->getVideoDriver()->endScene();
    node->drop();
}

// Outside bytes as a model medium (the world client's meshes and the 3D sprites are Milkshape
// files from the server), read by the checked reader on the null driver; what reads is used
// as the game uses it: posed and skinned over its frames, shown by an animated node with its
// joints, and lent as an action to the game's own boar, whose skeleton borrows keys by joint
// name. Nothing may read outside the input, hang, or take memory the input does not justify.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <irrlicht.h>

#include "GameModels.h"
#include "MS3DReader.h"

namespace {

using namespace irr;

struct Scene {
    Scene()
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        device = createDeviceEx(params);
        smgr = device->getSceneManager();
        for (const vxmodels::ModelFile& f : vxmodels::buildGameModels())
            if (f.name == "mob_boar.ms3d")
                boarBytes = f.bytes;
    }
    IrrlichtDevice* device;
    scene::ISceneManager* smgr;
    std::vector<unsigned char> boarBytes;
};

Scene& world()
{
    static Scene* s = new Scene();
    return *s;
}

void pose(scene::ISkinnedMesh* mesh)
{
    const f32 last = static_cast<f32>(mesh->getFrameCount());
    for (f32 frame : {0.f, 0.5f, last / 2, last, last + 3})
        mesh->animateMesh(frame, 1.f);
    mesh->skinMesh();
    mesh->getBoundingBox();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene& w = world();
    scene::ISkinnedMesh* mesh = scene::readMS3D(w.smgr, data, size);
    if (!mesh)
        return 0;
    pose(mesh);

    scene::IAnimatedMeshSceneNode* node = w.smgr->addAnimatedMeshSceneNode(mesh);
    node->setJointMode(scene::EJUOR_CONTROL);
    for (u32 i = 0; i < mesh->getJointCount() && i < 64; ++i)
        node->getJointNode(i);
    node->setCurrentFrame(static_cast<f32>(mesh->getFrameCount()) / 2);
    node->animateJoints();
    w.smgr->drawAll();
    node->remove();

    if (scene::ISkinnedMesh* boar = scene::readMS3D(w.smgr, w.boarBytes.data(), w.boarBytes.size())) {
        if (boar->useAnimationFrom(mesh))
            pose(boar);
        boar->drop();
    }
    mesh->drop();
    return 0;
}

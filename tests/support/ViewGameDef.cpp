/*
 * Supplies a game definition with node kinds, generated pictures and meshes held in memory. Kinds
 * are registered with define, which also makes a picture for the tile if there is none, and finish
 * then resolves the tile names through the texture source. The device is borrowed from the caller
 * and must outlive the object.
 */
#include "ViewGameDef.h"

#include "ContentMapBlock.h"
#include "Settings.h"
#include "app/VxDefaultSettings.h"

using namespace irr;

namespace vxtest {

IrrlichtDevice* makeDevice(video::E_DRIVER_TYPE type, unsigned w, unsigned h)
{
    SIrrlichtCreationParameters params;
    params.DriverType = type;
    params.LoggingLevel = ELL_NONE;
    params.WindowSize = core::dimension2d<u32>(w, h);
    // A driver that really draws gets the console device, so no desktop window is needed.
    if (type != video::EDT_NULL)
        params.DeviceType = EIDT_CONSOLE;
    return createDeviceEx(params);
}

ViewGameDef::ViewGameDef(IrrlichtDevice* d) : device(d)
{
    // This one setting tells whether the defaults are already loaded, so a second instance doesn't
    // apply them again.
    if (!g_settings->exists("texture_min_size"))
        set_default_settings(g_settings);
    tsrc = std::make_unique<TextureSource>(device);
}

ViewGameDef::~ViewGameDef()
{
    // Gives back the reference that addNodeMesh took.
    for (auto& entry : nodeMeshes)
        entry.second->drop();
    tsrc.reset();
}

scene::IMesh* ViewGameDef::getNodeMesh(const std::string& name)
{
    // Requests for unknown names count too.
    ++nodeMeshRequests;
    auto it = nodeMeshes.find(name);
    // The caller gets its own copy, so changing it doesn't alter the stored mesh.
    return it == nodeMeshes.end() ? nullptr : cloneStaticMesh(it->second);
}

void ViewGameDef::addNodeMesh(const std::string& name, scene::IMesh* mesh)
{
    mesh->grab();
    nodeMeshes[name] = mesh;
}

void ViewGameDef::addImage(const std::string& name, unsigned w, unsigned h, video::SColor c)
{
    addImage(name, w, h, [c](unsigned, unsigned) { return c; });
}

void ViewGameDef::addImage(const std::string& name, unsigned w, unsigned h,
                           const std::function<video::SColor(unsigned, unsigned)>& pixel)
{
    video::IImage* image = device->getVideoDriver()->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(w, h));
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            image->setPixel(x, y, pixel(x, y));
    tsrc->insertSourceImage(name, image);
    // Gives up the reference createImage returned, now that the picture has been inserted.
    image->drop();
}

content_t ViewGameDef::define(const std::string& name, NodeDrawType drawtype, video::SColor colour,
                              const std::function<void(ContentFeatures&)>& tweak)
{
    ContentFeatures f;
    f.name = name;
    f.drawtype = drawtype;
    const std::string tile = name + ".png";
    for (TileDef& t : f.tiledef)
        t.name = tile;
    // Kinds other than full cubes and liquids let light through and keep their light in param1.
    if (drawtype != NDT_NORMAL && drawtype != NDT_LIQUID) {
        f.param_type = CPT_LIGHT;
        f.light_propagates = true;
        f.sunlight_propagates = true;
    }
    if (drawtype == NDT_AIRLIKE) {
        f.walkable = false;
        f.pointable = false;
    }
    f.updateSolidness();
    // Runs after the solidness is worked out, so a tweak has the last word over every value set
    // above.
    if (tweak)
        tweak(f);
    // A picture added earlier is kept: calling addImage("stone.png", ...) before define("stone",
    // ...) leaves that picture in use.
    if (!tsrc->isKnownSourceImage(tile))
        addImage(tile, 16, 16, colour);
    return ndef.set(name, f);
}

void ViewGameDef::finish()
{
    ndef.updateTextures(this, nullptr, nullptr);
}

} // namespace vxtest

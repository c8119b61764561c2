// Texture names and the block atlas's sheet, as the server sends them (node tiles name
// textures with modifiers; the atlas sheet arrives as media): the first byte chooses.
//
//   0: the rest is a texture name, made into an image on a null driver (with a few source
//      pictures and a crack strip known) and looked up in a loaded atlas;
//   1: the rest is the atlas sheet, loaded over a known atlas picture, then names looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include <irrlicht.h>

#include "Settings.h"
#include "TextureSource.h"
#include "app/VxDefaultSettings.h"

namespace {

struct Source {
    irr::IrrlichtDevice* device;
    TextureSource* tsrc;
    Source()
    {
        set_default_settings(g_settings);
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(params);
        tsrc = new TextureSource(device);
        auto picture = [&](const char* name, unsigned w, unsigned h, irr::video::SColor c) {
            irr::video::IImage* img =
                device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(w, h));
            img->fill(c);
            tsrc->insertSourceImage(name, img);
            img->drop();
        };
        picture("a.png", 16, 16, irr::video::SColor(255, 200, 10, 10));
        picture("b.png", 8, 32, irr::video::SColor(128, 10, 200, 10));
        picture("crack_anylength.png", 16, 80, irr::video::SColor(200, 0, 0, 0));
        picture("modtexpak.png", 64, 32, irr::video::SColor(255, 90, 90, 90));
    }
};

Source& source()
{
    static Source s;
    return s;
}

const std::string kSheet =
    "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
    "<string>{{0,0},{16,16}}</string></dict></dict><key>metadata</key><dict><key>format</key>"
    "<integer>2</integer></dict></dict></plist>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Source& s = source();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        if (irr::video::IImage* img = s.tsrc->generateImage(rest))
            img->drop();
        s.tsrc->setModTexturePackPlistData(kSheet);
        s.tsrc->loadTexturePackPlist();
        (void)s.tsrc->getTextureCoords(rest);
        (void)s.tsrc->getTextureInPack(rest);
    } else {
        s.tsrc->setModTexturePackPlistData(rest);
        s.tsrc->loadTexturePackPlist();
        for (const char* name : {"a.png", "a.png^b.png", "x.png^[crack:1:2", ".png"})
            (void)s.tsrc->getTextureCoords(name);
    }
    // The images read for the names are not kept between runs.
    s.tsrc->updateTimelimit(10.0f);
    return 0;
}

/*
 * Turns stored node light into packed day and night words, for a face, a node's inside or a
 * smoothed corner, and turns light values into colours. Levels are decoded to brightness before
 * they are averaged, and pack applies the minimum last, so darkening cannot go below it. For
 * smooth light, getSmoothLight fills a SmoothLightSum, whose word method ends in smoothLightWord.
 */
#include "MeshLight.h"

#include <algorithm>

#include "CNodeDefManager.h"
#include "IGameDef.h"
#include "MeshMakeData.h"
#include "light.h"

namespace {
u8 floorLight(u8 v)
{
    return v < kMinVertexLight ? kMinVertexLight : v;
}

u16 pack(u8 day, u8 night)
{
    return u16(floorLight(day)) | (u16(floorLight(night)) << 8);
}
} // namespace

u16 getFaceLight(MapNode n, MapNode n2, v3s16 /*face_dir*/, const INodeDefManager* ndef)
{
    const u8 source = std::max(ndef->get(n).light_source, ndef->get(n2).light_source);
    u8 banks[2];
    for (int bank = 0; bank < 2; ++bank) {
        const LightBank b = bank == 0 ? LIGHTBANK_DAY : LIGHTBANK_NIGHT;
        u8 level = std::max(n.getLight(b, ndef), n2.getLight(b, ndef));
        level = std::max(level, std::min<u8>(source, LIGHT_MAX));
        banks[bank] = decode_light(level);
    }
    return pack(banks[0], banks[1]);
}

u16 getInteriorLight(MapNode n, s32 increment, const INodeDefManager* ndef)
{
    u8 banks[2];
    for (int bank = 0; bank < 2; ++bank) {
        const LightBank b = bank == 0 ? LIGHTBANK_DAY : LIGHTBANK_NIGHT;
        // Signed arithmetic lets a negative increment stop at 0 instead of wrapping round.
        const s32 level = std::max(0, std::min<s32>(LIGHT_MAX, s32(n.getLight(b, ndef)) + increment));
        banks[bank] = decode_light(u8(level));
    }
    return pack(banks[0], banks[1]);
}

void SmoothLightSum::add(const MapNode& n, const ContentFeatures& f)
{
    source = std::max(source, f.light_source);
    if (f.param_type == CPT_LIGHT) {
        day += decode_light(n.param1 & 0x0F);
        night += decode_light(n.param1 >> 4);
        ++lit;
    } else {
        ++solid;
    }
}

u16 getSmoothLight(v3s16 p, v3s16 corner, MeshMakeData* data)
{
    const INodeDefManager* ndef = data->m_gamedef->getNodeDefManager();
    SmoothLightSum sum;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the axes to step along: i = 5 moves in x and z but keeps p's y.
        const v3s16 q(p.X + ((i & 1) ? corner.X : 0), p.Y + ((i & 2) ? corner.Y : 0), p.Z + ((i & 4) ? corner.Z : 0));
        const MapNode n = data->getNode(q);
        // Ignore nodes count as neither lit nor solid, so they don't darken the corner.
        if (n.getContent() != CONTENT_IGNORE)
            sum.add(n, ndef->get(n));
    }
    return sum.word();
}

u16 smoothLightWord(u32 daySum, u32 nightSum, int lit, int solid, u8 source)
{
    u32 d = lit ? daySum / lit : 0;
    u32 nl = lit ? nightSum / lit : 0;
    // A corner more than half surrounded by solid nodes is darker (ambient occlusion).
    if (solid > 4) {
        // With three lit nodes summing to 600 and five solid ones, the mean of 200 drops to 150.
        d = d * 3 / 4;
        nl = nl * 3 / 4;
    }
    const u32 own = decode_light(std::min<u8>(source, LIGHT_MAX));
    // Applied after the darkening, so that a light source at the corner keeps its full brightness.
    if (source > 0) {
        d = std::max(d, own);
        nl = std::max(nl, own);
    }
    return pack(u8(std::min<u32>(d, 255)), u8(std::min<u32>(nl, 255)));
}

irr::video::SColor MapBlock_LightColor(u8 alpha, u16 light, u8 light_source)
{
    return irr::video::SColor(alpha, light & 0xFF, light >> 8, light_source);
}

void finalColorBlend(irr::video::SColor& result, u8 day, u8 night, u32 daynight_ratio)
{
    const u32 ratio = std::min<u32>(daynight_ratio, 1000);
    s32 rg = s32((day * ratio + night * (1000 - ratio)) / 1000);
    s32 b = rg;
    // Where the day is brighter than the night, the night's share looks like moonlight.
    const s32 moon = s32(day) - s32(night);
    if (moon > 0) {
        // At ratio 0 with day 255 and night 16, the difference of 239 adds 18 to blue and takes 10
        // from red and green: 34 against 6. At ratio 1000 both shifts vanish.
        b += moon / 13 * s32(1000 - ratio) / 1000;
        rg -= moon / 23 * s32(1000 - ratio) / 1000;
    }
    result.setRed(u32(std::max(0, std::min(255, rg))));
    result.setGreen(u32(std::max(0, std::min(255, rg))));
    result.setBlue(u32(std::max(0, std::min(255, b))));
}

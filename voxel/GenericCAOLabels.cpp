// The generic object's labels, bars and hits: text drawn into the world, the condition
// values behind the bars over heads, floating numbers when hp changes, the flash of a
// punched object.
#include "GenericCAO.h"

#include <algorithm>

#include "ClientEnvironment.h"
#include "IGameDef.h"
#include "IItemDefManager.h"
#include "IObjectClient.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "LocalPlayer.h"
#include "ToolCapabilities.h"

#include "WieldMeshSceneNode.h"
#include "text/TextImage.h"

#include <irrlicht.h>

using namespace irr;

namespace {
// Rounds up and leaves exact powers alone: 100 gives 128, 128 stays 128, and 0 gives 1. It holds
// for values up to 2^31.
u32 nextPowerOfTwo(u32 v)
{
    u32 p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Counts bytes, not characters: 512 bytes hold at most 170 characters of three bytes each.
constexpr size_t MAX_LABEL_BYTES = 512;

// Whole percent, rounded towards zero and capped at 100: 1 of 3 gives 33, 30 of 20 gives 100. A
// maximum of 0 gives 0 and avoids a division by zero.
int percent(int value, int max)
{
    if (max == 0)
        return 0;
    return std::min(100, value * 100 / max);
}
} // namespace

// Renders the text, copies it into the top left corner of a power-of-two image and makes a texture
// of that. usedW and usedH return the share of the texture the text covers, for use as texture
// coordinates; they stay 0 when null is returned. The pixel sizes are optional and written only on
// success.
video::ITexture* GenericCAO::constructLabelTexture(const std::string& text, float factor, float widthUnit,
                                                   scene::ISceneManager* smgr, float& usedW, float& usedH, u32 colour,
                                                   int fontSize, u32* pixelW, u32* pixelH)
{
    usedW = usedH = 0;
    if (!smgr || !smgr->getVideoDriver())
        return nullptr;
    e2d::TextImageDefinition def;
    def.fontSize = factor * fontSize;
    def.hAlign = e2d::TextHAlignment::CENTER;
    def.vAlign = e2d::TextVAlignment::CENTER;
    def.width = static_cast<int>(factor * widthUnit);
    def.height = 0;
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives 255, 128, 0. Its top byte is ignored and
    // the text is always opaque.
    def.fill = e2d::Color4B((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 255);
    e2d::Image picture;
    if (!e2d::renderTextToImage(text, def, picture) || picture.isEmpty())
        return nullptr;
    const u32 w = static_cast<u32>(picture.getWidth()), h = static_cast<u32>(picture.getHeight());
    video::IVideoDriver* driver = smgr->getVideoDriver();
    // RGBA bytes into the driver's A8R8G8B8 words.
    const u32 tw = nextPowerOfTwo(w), th = nextPowerOfTwo(h);
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(tw, th));
    if (!image)
        return nullptr;
    // A new image's pixels are not set, so the padding right of and below the text must be cleared
    // to transparent.
    image->fill(video::SColor(0, 0, 0, 0));
    const std::vector<uint8_t>& px = picture.getData();
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            // Rows lie end to end with four bytes a pixel: with w = 100, the pixel at x = 2, y = 1
            // starts at byte 408. SColor takes alpha first, hence p[3] in front.
            const uint8_t* p = &px[(y * w + x) * 4];
            image->setPixel(x, y, video::SColor(p[3], p[0], p[1], p[2]));
        }
    if (driver->findTexture("$label"))
        driver->removeTexture(driver->findTexture("$label"));
    video::ITexture* texture = driver->addTexture("$label", image);
    image->drop();
    if (!texture)
        return nullptr;
    // A picture of 100 by 30 sits in a texture of 128 by 32, giving 0.78125 and 0.9375.
    usedW = static_cast<float>(w) / tw;
    usedH = static_cast<float>(h) / th;
    if (pixelW)
        *pixelW = w;
    if (pixelH)
        *pixelH = h;
    return texture;
}

// Builds a flat quad showing the label. The textures list holds the text after a one-character
// prefix, then optionally the font size, the colour as a decimal number and the width. The first
// entry must exist and not be empty.
void GenericCAO::buildLabel()
{
    const std::vector<std::string>& t = m_prop.textures;
    // At most a sign's worth of text, cut at a character boundary.
    std::string text = t[0].substr(1);
    if (text.size() > MAX_LABEL_BYTES) {
        size_t cut = MAX_LABEL_BYTES;
        // UTF-8 continuation bytes have the form 10xxxxxx. If a three-byte character starts at
        // byte 511, byte 512 is a continuation, so the cut moves back to 511 and the whole
        // character is left out.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    // The sizes come from the server: kept to what a label on a sign can use, so a wild
    // value cannot ask for a picture of gigabytes.
    int fontSize = t.size() > 1 && !t[1].empty() ? std::atoi(t[1].c_str()) : 12;
    // Text that is not a number reads as 0 and becomes 1; 100 becomes 64.
    fontSize = std::max(1, std::min(fontSize, 64));
    const u32 colour = t.size() > 2 && !t[2].empty() ? static_cast<u32>(std::strtoul(t[2].c_str(), nullptr, 10)) : 0;
    float unit = (t.size() > 3 && !t[3].empty() ? static_cast<float>(std::atof(t[3].c_str())) : 0.8f) * 100.f;
    // Written as a negated comparison so that NaN, which atof can return, also ends up as 1; a
    // plain "less than" would let it through.
    if (!(unit >= 1.f))
        unit = 1.f;
    unit = std::min(unit, 1024.f);
    if (m_label_texture) {
        m_smgr->getVideoDriver()->removeTexture(m_label_texture);
        // Cleared at once so that no removed texture stays in the member while the new one is
        // made.
        m_label_texture = nullptr;
    }
    float usedW = 0, usedH = 0;
    u32 pw = 0, ph = 0;
    // The factor 2 renders at double size for sharper text: size 12 is drawn at 24, and the
    // default width of 80 at 160.
    m_label_texture = constructLabelTexture(text, 2.f, unit, m_smgr, usedW, usedH, colour, fontSize, &pw, &ph);
    if (!m_label_texture)
        return;
    // Half extents at 20 pixels to a world unit: 160 pixels give hw = 4, a quad 8 units wide.
    const float hw = pw / 40.f, hh = ph / 40.f;
    scene::SMesh* mesh = new scene::SMesh();
    scene::SMeshBuffer* buf = new scene::SMeshBuffer();
    const video::SColor white(255, 255, 255, 255);
    // The texture coordinates stop at usedW and usedH, so the transparent padding never stretches
    // over the quad.
    buf->Vertices.push_back(video::S3DVertex(hw, -hh, 0, 0, 0, -1, white, usedW, usedH));
    buf->Vertices.push_back(video::S3DVertex(-hw, -hh, 0, 0, 0, -1, white, 0, usedH));
    buf->Vertices.push_back(video::S3DVertex(-hw, hh, 0, 0, 0, -1, white, 0, 0));
    buf->Vertices.push_back(video::S3DVertex(hw, hh, 0, 0, 0, -1, white, usedW, 0));
    const u16 idx[] = {0, 1, 2, 2, 3, 0};
    for (u16 i : idx)
        buf->Indices.push_back(i);
    buf->Material.setTexture(0, m_label_texture);
    buf->recalculateBoundingBox();
    mesh->addMeshBuffer(buf);
    buf->drop();
    // The mesh's box is built from its buffers' boxes, so the buffer has to be recalculated before
    // it.
    mesh->recalculateBoundingBox();
    m_meshnode = m_smgr->addMeshSceneNode(mesh, nullptr);
    m_meshnode->grab();
    mesh->drop();
    m_meshnode->setMaterialFlag(video::EMF_LIGHTING, false);
    m_meshnode->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
    m_meshnode->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    m_meshnode->setMaterialFlag(video::EMF_FOG_ENABLE, true);
    m_meshnode->setMaterialFlag(video::EMF_ZWRITE_ENABLE, false);
    // Without culling the label shows from behind as well, mirrored.
    m_meshnode->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
}

int GenericCAO::getHpBar() const
{
    return percent(m_hp, m_prop.hp_max);
}

int GenericCAO::getEatFullBar() const
{
    return percent(m_eatfull, m_prop.eatfull_max);
}

int GenericCAO::getEatloveBar() const
{
    return percent(m_love, m_prop.love_max);
}

// Projects the top centre of the selection box onto the screen. It returns -1, -1 without a node
// or an active camera.
v2s32 GenericCAO::getHeadHungPointScreenPos()
{
    scene::ISceneNode* node = getSceneNode();
    if (!node || !m_smgr || !m_smgr->getActiveCamera())
        return v2s32(-1, -1);
    const v3f centre = m_selection_box.getCenter();
    // The offset is scaled by 10 and subtracted, because the scene is drawn relative to it while
    // getPosition is not.
    const v3f offset = v3f(m_camera_offset.X, m_camera_offset.Y, m_camera_offset.Z) * 10.f;
    const v3f head = getPosition() - offset + v3f(centre.X, m_selection_box.MaxEdge.Y, centre.Z);
    scene::ISceneCollisionManager* coll = m_smgr->getSceneCollisionManager();
    const core::position2di p = coll->getScreenCoordinatesFrom3DPosition(head, m_smgr->getActiveCamera());
    const core::dimension2du size = m_smgr->getVideoDriver()->getCurrentRenderTargetSize();
    // Y is flipped to count from the bottom edge: at height 600, a point at 100 from the top gives
    // 500.
    return v2s32(p.X, static_cast<s32>(size.Height) - p.Y);
}

v3f GenericCAO::getWieldMeshTopWorldPos()
{
    if (!m_held_wieldnode)
        return v3f(0, 0, 0);
    return m_held_wieldnode->getTopPointWorldPos();
}

bool GenericCAO::isNearLocalPlayer(float distance)
{
    LocalPlayer* player = localPlayer();
    return player && player->getPosition().getDistanceFrom(getPosition()) <= distance;
}

void GenericCAO::updateHPBar()
{
    if (m_damage != 0)
        playHpChangeEff();
}

void GenericCAO::playHpChangeEff()
{
    if (m_is_local_player) {
        m_last_hp = m_hp;
        return;
    }
    IObjectClient* c = client();
    const v2s32 head = getHeadHungPointScreenPos();
    // A last value of 0 counts as not known yet, so the first hp is stored without showing a
    // number.
    if (m_last_hp == 0) {
        m_last_hp = m_hp;
        return;
    }
    std::string text;
    // The message is the number, the screen position and a kind: falling from 20 to 15 at 320, 400
    // gives "-5^320,400^1", while a gain ends in 3.
    const std::string where = "^" + std::to_string(head.X) + "," + std::to_string(head.Y) + "^";
    if (m_hp < m_last_hp)
        text = "-" + std::to_string(m_last_hp - m_hp) + where + "1";
    else if (m_hp > m_last_hp)
        text = (c ? c->getStrData("life") : std::string("life")) + "+" + std::to_string(m_hp - m_last_hp) + where +
               "3";
    if (!text.empty() && c && isNearLocalPlayer(100.f))
        c->postObjectMessage(text);
    // Stored even when nothing was posted, so a change out of range is not added to a later
    // number.
    m_last_hp = m_hp;
    if (c)
        c->showSelectObjInfo();
}

bool GenericCAO::directReportPunch(v3f, const ItemStack* punchitem, float timeFromLastPunch)
{
    IItemDefManager* idef = m_gamedef ? m_gamedef->getItemDefManager() : nullptr;
    if (!idef)
        return false;
    const ItemDefinition& def = idef->get(punchitem ? punchitem->name : "");
    const ToolCapabilities* caps = &def.tool_capabilities;
    // An item without capabilities of its own hits with those of the entry that a null punchitem
    // selects.
    if (def.no_tool_capabilities)
        caps = &idef->get("").tool_capabilities;
    const HitParams hit = getHitParams(m_armor_groups, caps, timeFromLastPunch);
    if (hit.hp > 0) {
        // Harder hits flash longer: 1 hp gives 0.05, 4 hp give 0.25.
        m_reset_textures_timer = hit.hp < 2 ? 0.05f : 0.05f + 0.05f * hit.hp;
        updateTextures("^[brighten");
    }
    return false;
}

void GenericCAO::updateQuestArrow()
{
    if (!m_is_local_player || !m_smgr)
        return;
    IObjectClient* c = client();
    v3f target;
    if (!c || !c->getQuestArrowTargetPos(target)) {
        if (m_quest_arrow)
            m_quest_arrow->setVisible(false);
        return;
    }
    if (!m_quest_arrow) {
        // Remembers a failed load, so the file is not tried again on every call.
        if (m_quest_arrow_missing)
            return;
        scene::IAnimatedMesh* mesh = loadMesh("quest_arrow.ms3d");
        if (!mesh) {
            m_quest_arrow_missing = true;
            return;
        }
        m_quest_arrow = m_smgr->addAnimatedMeshSceneNode(mesh, nullptr);
        m_quest_arrow->grab();
        mesh->drop();
        m_quest_arrow->setMaterialFlag(video::EMF_LIGHTING, false);
        m_quest_arrow->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
        m_quest_arrow->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
        m_quest_arrow->setMaterialFlag(video::EMF_FOG_ENABLE, true);
        const float k = m_prop.visual_size.X * 0.5f;
        m_quest_arrow->setScale(v3f(k, k, k));
        m_quest_arrow->setMaterialTexture(0, texture("quest_arrow.png"));
    }
    const v3f pos = getPosition();
    v3f dir(target.X - pos.X, 0, target.Z - pos.Z);
    const float length = dir.getLength();
    // Directly above or below the target the length is 0; dir then stays zero instead of being
    // divided by it.
    if (length > 0)
        dir /= length;
    // The arrow floats 15 units towards the target and 5 up: from the origin with a target at 30,
    // 0, 40, dir is 0.6, 0, 0.8 and the arrow stands at 9, 5, 12.
    const v3f at = pos + dir * 15.f + v3f(0, 5, 0);
    // Only the node's position gets the camera offset; at itself stays in world coordinates,
    // because the angle below is taken against target, which is too.
    m_quest_arrow->setPosition(at - v3f(m_camera_offset.X, m_camera_offset.Y, m_camera_offset.Z) * 10.f);
    // Turn +Z onto the way to the target, after turning +X onto +Z: +X points at the target.
    core::matrix4 toTarget, xToZ;
    toTarget.setRotationDegrees((target - at).getHorizontalAngle());
    xToZ.setRotationDegrees(v3f(0, -90, 0));
    m_quest_arrow->setRotation((toTarget * xToZ).getRotationDegrees());
    m_quest_arrow->setVisible(true);
}

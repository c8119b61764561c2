// The game controller's pointed things: the search along a line for the object or node face
// the player points at, the centre-aim refresh, the outline boxes of the selection and their
// drawing, and the fishing lines of anglers.
#include "VxAppGame.h"

#include "VxEngineDevice.h"
#include "world/ClientPlacement.h"

#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "CNodeDefManager.h"
#include "ClientMap.h"
#include "GenericCAO.h"
#include "IGameDef.h"
#include "WieldMeshSceneNode.h"
#include "IItemDefManager.h"
#include "ItemDefinition.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "MapNode.h"
#include "Settings.h"
#include "constants.h"
#include "util/numeric.h"

#include "render/GLView.h"

#include <irrlicht/irrlicht.h>

#include <algorithm>
#include <cmath>

namespace {

using irr::core::aabbox3df;
using irr::core::line3d;

// The eyes above the player's feet, world units.
constexpr float kEyeHeight = 1.625f * BS;
// The length of a line through the view, world units.
constexpr float kRayLength = 10010.0f;

v3f toWorld(v3s16 node)
{
    return v3f(node.X * BS, node.Y * BS, node.Z * BS);
}

// The ends of a scan range (a near side of 1 node, the far side of `a` nodes toward the
// view) stay inside the node range: an upper end of 32767 becomes 32766, a lower end below
// the range its first node.
int clampEnd(int v)
{
    return std::min(v, 32766);
}
int clampStart(int v)
{
    return std::max(v, -32768);
}

// The face box of `box` on the side of `dir`: the box flattened to 0.01 units there.
aabbox3df faceBox(const aabbox3df& box, v3s16 dir)
{
    aabbox3df f = box;
    const float t = 0.01f;
    if (dir.X > 0)
        f.MinEdge.X = box.MaxEdge.X - t;
    else if (dir.X < 0)
        f.MaxEdge.X = box.MinEdge.X + t;
    else if (dir.Y > 0)
        f.MinEdge.Y = box.MaxEdge.Y - t;
    else if (dir.Y < 0)
        f.MaxEdge.Y = box.MinEdge.Y + t;
    else if (dir.Z > 0)
        f.MinEdge.Z = box.MaxEdge.Z - t;
    else if (dir.Z < 0)
        f.MaxEdge.Z = box.MinEdge.Z + t;
    return f;
}

} // namespace

ItemStack VxAppGame::wieldedStack() const
{
    VxWorldClient* world = playWorld();
    if (InventoryList* main = m_runData && m_runData->inventory ? m_runData->inventory->getList("main") : nullptr) {
        const u16 index = world ? world->getPlayerItem() : kNoPlayerItem;
        if (index < main->getSize())
            return main->getItem(index);
    }
    return ItemStack();
}

float VxAppGame::wieldedReach(const ItemDefinition& wielded) const
{
    VxWorldClient* world = playWorld();
    float reach = 4.0f;
    IItemDefManager* idef = world ? world->getGameDef()->getItemDefManager() : nullptr;
    if (wielded.range >= 0) {
        reach = wielded.range;
    } else if (idef) {
        const float hand = idef->get("").range;
        if (hand >= 0)
            reach = hand;
    }
    // The server sets the ranges; the search, run every frame while the player points,
    // looks at about (reach + 3) x (reach + 2)^2 nodes.
    return std::min(reach, kMaxReach);
}

// ---- The camera as the playing step sees it ----------------------------------------------

v3f VxAppGame::cameraPosition() const
{
    if (m_camera)
        return m_camera->getPosition();
    LocalPlayer* player = worldPlayer();
    return player ? player->getPosition() + v3f(0, kEyeHeight, 0) : v3f(0, 0, 0);
}

v3f VxAppGame::cameraDirection() const
{
    if (m_camera)
        return m_camera->getDirection();
    const float yaw = (m_runData ? m_runData->cam_yaw : 0.0f) * irr::core::DEGTORAD;
    const float pitch = (m_runData ? m_runData->cam_pitch : 0.0f) * irr::core::DEGTORAD;
    // As the camera turns: yaw 0 looks along +Z, yaw 90 along -X.
    return v3f(-std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
}

v3s16 VxAppGame::cameraOffset() const
{
    return m_camera ? m_camera->getOffset() : v3s16(0, 0, 0);
}

int VxAppGame::cameraMode() const
{
    return m_camera ? m_camera->getCameraMode() : 0;
}

v2f VxAppGame::getViewSize() const
{
    if (m_engineDevice && m_engineDevice->getView()) {
        const e2d::Size size = m_engineDevice->getView()->getDesignResolutionSize();
        if (size.width > 0 && size.height > 0)
            return v2f(size.width, size.height);
    }
    return v2f(1334.0f, 750.0f);
}

line3d<float> VxAppGame::rayFromScreen(v2f point) const
{
    const v2f view = getViewSize();
    // The ray through the eyes' view, from the camera as this frame placed it (the scene
    // camera's own frustum is only brought up to date when the scene is drawn), with the
    // scene camera's field of view when there is one.
    irr::scene::ISceneManager* smgr = getSceneManager();
    irr::scene::ICameraSceneNode* active = smgr ? smgr->getActiveCamera() : nullptr;
    v3f dir = cameraDirection();
    dir.normalize();
    v3f up = m_camera ? m_camera->getNodeUpVector() : v3f(0, 1, 0);
    v3f right = up.crossProduct(dir);
    if (right.getLengthSQ() < 1e-12f)
        right = v3f(1, 0, 0);
    right.normalize();
    up = dir.crossProduct(right);
    const float fov = active ? active->getFOV() : g_settings->getFloat("fov") * irr::core::DEGTORAD;
    const float tanY = std::tan(fov * 0.5f);
    const float tanX = tanY * view.X / view.Y;
    const float nx = 2.0f * point.X / view.X - 1.0f;
    const float ny = 1.0f - 2.0f * point.Y / view.Y;
    v3f ray = dir + right * (nx * tanX) + up * (ny * tanY);
    ray.normalize();
    const v3f from = cameraPosition();
    return line3d<float>(from, from + ray * kRayLength);
}

std::vector<v2s32> VxAppGame::aimAssistPoints(int n, v2f viewSize)
{
    std::vector<v2s32> points;
    if (n <= 0)
        return points;
    points.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int row = 0; row < n; ++row) {
        const float fy = 0.12f + static_cast<float>(row) * 0.76f / static_cast<float>(n);
        for (int col = 0; col < n; ++col) {
            const float fx = 0.12f + static_cast<float>(col) * 0.76f / static_cast<float>(n);
            points.emplace_back(static_cast<s32>(fx * viewSize.X), static_cast<s32>(fy * viewSize.Y));
        }
    }
    return points;
}

// ---- The search -----------------------------------------------------------------------------

PointedThing VxAppGame::getPointedThing(v3f playerPos, v3f cameraDir, v3f cameraPos, line3d<float> shootline, float d,
                                        bool liquidsPointable, bool lookForObject, v3s16 cameraOffset,
                                        std::vector<aabbox3df>& hilightBoxes, ClientActiveObject*& selectedObject)
{
    PointedThing result;
    hilightBoxes.clear();
    selectedObject = nullptr;
    VxWorldClient* world = playWorld();
    if (!world)
        return result;
    float smallest = 10010.0f;
    const v3f offsetWorld = toWorld(cameraOffset);

    if (lookForObject) {
        selectedObject = world->getSelectedActiveObject(d * BS, playerPos, shootline);
        if (selectedObject) {
            const v3f pos = selectedObject->getPosition();
            if (const aabbox3df* box = selectedObject->getSelectionBox())
                hilightBoxes.emplace_back(box->MinEdge + pos - offsetWorld, box->MaxEdge + pos - offsetWorld);
            smallest = (pos - cameraPos).getLength();
            result = PointedThing::object(static_cast<s16>(selectedObject->getId()));
        }
    }

    const INodeDefManager* ndef = world->getGameDef()->getNodeDefManager();
    if (!ndef)
        return result;
    ClientMap& map = *world->getEngineMap();
    const v3s16 p = nodePosOf(playerPos);
    const int a = saturatingCast<s16>(d);
    int y0, y1, z0, z1, x0, x1;
    if (cameraMode() == 1 && !m_centreAim) {
        y0 = p.Y - a;
        y1 = p.Y + a + 1;
        z0 = p.Z - a;
        z1 = p.Z + a;
        x0 = p.X - a;
        x1 = p.X + a;
    } else {
        y0 = p.Y - (cameraDir.Y < 0 ? a : 1);
        y1 = p.Y + 1 + (cameraDir.Y > 0 ? a : 1);
        z0 = p.Z - (cameraDir.Z < 0 ? a : 1);
        z1 = p.Z + (cameraDir.Z > 0 ? a : 1);
        x0 = p.X - (cameraDir.X < 0 ? a : 1);
        x1 = p.X + (cameraDir.X > 0 ? a : 1);
    }
    y0 = clampStart(y0);
    z0 = clampStart(z0);
    x0 = clampStart(x0);
    y1 = clampEnd(y1);
    z1 = clampEnd(z1);
    x1 = clampEnd(x1);

    const v3f middle = shootline.getMiddle();
    v3f direction = shootline.getVector();
    direction.normalize();
    const float halfLength = static_cast<float>(shootline.getLength() * 0.5);
    std::vector<aabbox3df> boxes;
    // Neighbouring nodes mostly share a block: the last block found is tried first.
    v3s16 blockPos(32767, 32767, 32767);
    MapBlock* block = nullptr;
    for (int y = y0; y <= y1; ++y)
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const v3s16 np(static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(z));
                const v3s16 bp = getNodeBlockPos(np);
                if (bp != blockPos) {
                    blockPos = bp;
                    block = map.getBlockNoCreateNoEx(bp);
                }
                if (!block)
                    continue;
                bool valid = false;
                const MapNode n = block->getNodeNoEx(np - block->getPosRelative(), &valid);
                if (!valid)
                    continue;
                const ContentFeatures& f = ndef->get(n);
                if (!f.pointable && !(liquidsPointable && f.isLiquid()))
                    continue;
                boxes.clear();
                n.getSelectionBoxes(ndef, boxes);
                const v3f npf = toWorld(np);
                for (const aabbox3df& local : boxes) {
                    const aabbox3df box(local.MinEdge + npf, local.MaxEdge + npf);
                    // Every face lies inside its box: a line that misses the box crosses none.
                    if (!box.intersectsWithLine(middle, direction, halfLength))
                        continue;
                    for (const v3s16& dir : g_6dirs) {
                        const aabbox3df face = faceBox(box, dir);
                        const float distance = (face.getCenter() - cameraPos).getLength();
                        if (distance >= smallest)
                            continue;
                        if (!face.intersectsWithLine(middle, direction, halfLength))
                            continue;
                        result = PointedThing::node(np, np + dir);
                        smallest = distance;
                        hilightBoxes.clear();
                        if (!m_enableNodeHighlighting) {
                            for (const aabbox3df& b : boxes)
                                hilightBoxes.emplace_back(b.MinEdge + npf - v3f(0.01f, 0.01f, 0.01f) - offsetWorld,
                                                          b.MaxEdge + npf + v3f(0.01f, 0.01f, 0.01f) - offsetWorld);
                        }
                    }
                }
            }
    return result;
}

void VxAppGame::showhightlight()
{
    VxWorldClient* world = playWorld();
    if (!m_centreAim || m_touchDown || m_tapPending || m_digReleased || m_runData->control.attack || !world)
        return;
    LocalPlayer* player = world->getEnginePlayer();
    if (!player)
        return;
    IItemDefManager* idef = world->getGameDef()->getItemDefManager();
    const ItemDefinition wielded = idef ? idef->get(wieldedStack().name) : ItemDefinition();
    const float d = wieldedReach(wielded);
    line3d<float> line;
    if (cameraMode() == 2) {
        line = line3d<float>(v3f(0, 0, 0), v3f(1, 1, 1));
    } else {
        const v2f view = getViewSize();
        line = rayFromScreen(v2f(view.X * 0.5f, view.Y * 0.5f));
        m_runData->shootline = line;
    }
    ClientActiveObject* selected = nullptr;
    const PointedThing pointed = getPointedThing(player->getPosition(), cameraDirection(), cameraPosition(), line, d,
                                                 wielded.liquids_pointable, true, cameraOffset(), m_hilightBoxes,
                                                 selected);
    m_runData->selectedObject = selected ? selected->getId() : 0;
    setSelectPointed(pointed);
    m_runData->pointedOld = pointed;
}

// ---- Outlines ---------------------------------------------------------------------------

void VxAppGame::updatePointedThingToSelectBox(const PointedThing& pointed, std::vector<aabbox3df>& boxes)
{
    VxWorldClient* world = playWorld();
    boxes.clear();
    if (pointed.type == POINTEDTHING_NOTHING || !world)
        return;
    LocalPlayer* player = world->getEnginePlayer();
    if (!player)
        return;
    ClientActiveObject* object = nullptr;
    v3f target;
    if (pointed.type == POINTEDTHING_OBJECT) {
        object = findObject(static_cast<u16>(pointed.object_id));
        if (!object) {
            setSelectPointed(PointedThing());
            return;
        }
        target = object->getPosition();
    } else {
        target = toWorld(pointed.node_undersurface);
    }
    if ((target - player->getPosition()).getLength() >= 7.0f * BS) {
        setSelectPointed(PointedThing());
        return;
    }
    if (object) {
        if (const aabbox3df* box = object->getSelectionBox())
            boxes.emplace_back(box->MinEdge + target, box->MaxEdge + target);
        return;
    }
    const MapNode n = world->getEngineMap()->getNodeNoEx(pointed.node_undersurface);
    if (n.getContent() == CONTENT_AIR) {
        setSelectPointed(PointedThing());
        return;
    }
    const INodeDefManager* ndef = world->getGameDef()->getNodeDefManager();
    if (!ndef)
        return;
    std::vector<aabbox3df> local;
    n.getSelectionBoxes(ndef, local);
    const v3f grow(0.01f, 0.01f, 0.01f);
    for (const aabbox3df& b : local)
        boxes.emplace_back(b.MinEdge + target - grow, b.MaxEdge + target + grow);
}

void VxAppGame::drawSelectionBoxes(std::vector<aabbox3df>& boxes)
{
    if (boxes.empty())
        return;
    irr::video::IVideoDriver* driver = m_engineDevice ? m_engineDevice->getVideoDriver() : nullptr;
    if (!driver)
        return;
    irr::video::SMaterial material;
    material.Thickness = 2.0f;
    material.Lighting = false;
    material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    // The 2D pass in between set its own view: the scene's camera sets it back.
    irr::scene::ISceneManager* smgr = getSceneManager();
    if (irr::scene::ICameraSceneNode* camera = smgr ? smgr->getActiveCamera() : nullptr) {
        driver->setTransform(irr::video::ETS_PROJECTION, camera->getProjectionMatrix());
        driver->setTransform(irr::video::ETS_VIEW, camera->getViewMatrix());
    }
    driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
    driver->setMaterial(material);
    LocalPlayer* player = worldPlayer();
    const bool swimming = player && player->in_liquid;
    const irr::video::SColor colour = swimming ? irr::video::SColor(0xFFFF0000) : irr::video::SColor(0xFF3232FF);
    // The boxes are in world units; the scene is drawn relative to the camera offset.
    const v3f offset = toWorld(cameraOffset());
    for (const aabbox3df& box : boxes)
        driver->draw3DBox(aabbox3df(box.MinEdge - offset, box.MaxEdge - offset), colour);
    // The 3D library keeps no material to hand back: the plain one goes in again.
    driver->setMaterial(irr::video::SMaterial());
}

void VxAppGame::drawFishingLine()
{
    LocalPlayer* player = worldPlayer();
    irr::video::IVideoDriver* driver = m_engineDevice ? m_engineDevice->getVideoDriver() : nullptr;
    if (!player || !driver)
        return;
    std::vector<DistanceSortedActiveObject> objects;
    playWorld()->getEngineEnv()->getActiveObjects(player->getPosition(), 120.0f * BS, objects);
    bool materialSet = false;
    for (const DistanceSortedActiveObject& entry : objects) {
        auto* angler = dynamic_cast<GenericCAO*>(entry.obj);
        if (!angler || !angler->isFishing())
            continue;
        if (!materialSet) {
            irr::video::SMaterial material;
            material.Thickness = 1.0f;
            material.Lighting = false;
            driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
            driver->setMaterial(material);
            materialSet = true;
        }
        // From the top of the wielded rod (the object itself without one) to the float; the
        // scene is drawn relative to the camera offset, as the wield mesh's node is. The
        // player's own line in first person starts where the hand's tool tip shows: that tip
        // lives in the hand's scene, so it is projected into the world's.
        const v3f offset = toWorld(cameraOffset());
        WieldMeshSceneNode* rod = angler->getWieldMeshSceneNode();
        v3f start = rod ? rod->getTopPointWorldPos() : angler->getPosition() - offset;
        if (angler->isLocalPlayer() && m_camera && cameraMode() == 0)
            start = m_camera->getCameraWieldNodePosProject(getSceneManager()) + m_camera->getPosition() - offset;
        driver->draw3DLine(start, angler->getFishingPos() - offset, irr::video::SColor(0xFFFFFFFF));
    }
}

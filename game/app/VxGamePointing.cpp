// The controller's pointed things: the search along a line for the object or node face the
// player points at, the centre-aim refresh, the outline boxes of the selection and their
// drawing, and the fishing lines of anglers.
#include "VxGamePointing.h"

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

// The scale is BS world units a node, ten by the header: node (2, 0, -1) becomes (20, 0, -10). The
// camera offset goes through here as well, because it is also counted in nodes.
v3f toWorld(v3s16 node)
{
    return v3f(node.X * BS, node.Y * BS, node.Z * BS);
}

// The ends of a scan range (a near side of 1 node, the far side of `a` nodes toward the
// view) stay inside the node range: an upper end of 32767 becomes 32766, a lower end below
// the range its first node.
int clampEnd(int v)
{
    // The search casts its loop counters to s16 and names the neighbour np + dir. With 32766 as
    // the last node, the neighbour above it is 32767 and still fits. A player at 32760 with a
    // reach of 64 would otherwise give 32824, which wraps in the cast.
    return std::min(v, 32766);
}
int clampStart(int v)
{
    // A player at -32760 with a reach of 64 gives -32824. Uncorrected, the cast to s16 would turn
    // that into 32712, at the opposite end of the world.
    return std::max(v, -32768);
}

// The face box of `box` on the side of `dir`: the box flattened to 0.01 units there.
aabbox3df faceBox(const aabbox3df& box, v3s16 dir)
{
    // Exactly one axis of `dir` is expected to be set, as in g_6dirs; the first non-zero one in
    // the order X, Y, Z decides, and a zero `dir` returns the whole box. A box from -5 to 5 in X
    // with dir (1, 0, 0) becomes a slab from 4.99 to 5, inside the original box. Its centre then
    // stands for the face when distances are compared.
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

// The stack is returned by value, so callers hold nothing that points into the inventory. An empty
// one comes back when the run data, the inventory or the list is missing, or when the index lies
// past the end of the list.
ItemStack VxGamePointing::wieldedStack() const
{
    VxWorldClient* world = m_game.playWorld();
    const GameRunDataEx* runData = m_game.getRunData();
    if (InventoryList* main = runData && runData->inventory ? runData->inventory->getList("main") : nullptr) {
        const u16 index = world ? world->getPlayerItem() : VxAppGame::kNoPlayerItem;
        if (index < main->getSize())
            return main->getItem(index);
    }
    return ItemStack();
}

// A negative range counts as not given, while 0 is a real range and is kept. With a range of -1
// and a hand of 5 the reach is 5; a range of 100 is cut to 64.
float VxGamePointing::wieldedReach(const ItemDefinition& wielded) const
{
    VxWorldClient* world = m_game.playWorld();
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

v3f VxGamePointing::cameraPosition() const
{
    if (VxCameraView* camera = m_game.getCamera())
        return camera->getPosition();
    LocalPlayer* player = m_game.worldPlayer();
    return player ? player->getPosition() + v3f(0, kEyeHeight, 0) : v3f(0, 0, 0);
}

// The fallback vector has unit length. A positive pitch looks down: pitch 90 gives (0, -1, 0)
// whatever the yaw.
v3f VxGamePointing::cameraDirection() const
{
    if (VxCameraView* camera = m_game.getCamera())
        return camera->getDirection();
    const GameRunDataEx* runData = m_game.getRunData();
    const float yaw = (runData ? runData->cam_yaw : 0.0f) * irr::core::DEGTORAD;
    const float pitch = (runData ? runData->cam_pitch : 0.0f) * irr::core::DEGTORAD;
    // As the camera turns: yaw 0 looks along +Z, yaw 90 along -X.
    return v3f(-std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
}

v3s16 VxGamePointing::cameraOffset() const
{
    VxCameraView* camera = m_game.getCamera();
    return camera ? camera->getOffset() : v3s16(0, 0, 0);
}

// Without a camera the mode is 0, the value drawFishingLine treats as first person.
int VxGamePointing::cameraMode() const
{
    VxCameraView* camera = m_game.getCamera();
    return camera ? camera->getCameraMode() : 0;
}

v2f VxGamePointing::getViewSize() const
{
    VxEngineDevice* device = m_game.getEngineDevice();
    if (device && device->getView()) {
        const e2d::Size size = device->getView()->getDesignResolutionSize();
        // An empty size must not get through, since rayFromScreen divides by both sides of the
        // view.
        if (size.width > 0 && size.height > 0)
            return v2f(size.width, size.height);
    }
    return v2f(1334.0f, 750.0f);
}

line3d<float> VxGamePointing::rayFromScreen(v2f point) const
{
    const v2f view = getViewSize();
    // The ray through the eyes' view, from the camera as this frame placed it (the scene
    // camera's own frustum is only brought up to date when the scene is drawn), with the
    // scene camera's field of view when there is one.
    irr::scene::ISceneManager* smgr = m_game.getSceneManager();
    irr::scene::ICameraSceneNode* active = smgr ? smgr->getActiveCamera() : nullptr;
    v3f dir = cameraDirection();
    dir.normalize();
    VxCameraView* camera = m_game.getCamera();
    v3f up = camera ? camera->getNodeUpVector() : v3f(0, 1, 0);
    // Looking along +Z with up at +Y, this gives +X, the right-hand side of the screen.
    v3f right = up.crossProduct(dir);
    // Looking straight along the up vector makes the cross product vanish, and a zero vector has
    // no direction to normalize. Any fixed horizontal axis keeps the ray defined there.
    if (right.getLengthSQ() < 1e-12f)
        right = v3f(1, 0, 0);
    right.normalize();
    // Up is derived again because the camera's own up vector need not be at a right angle to a
    // tilted view. From here dir, right and up are unit vectors perpendicular to one another.
    up = dir.crossProduct(right);
    const float fov = active ? active->getFOV() : g_settings->getFloat("fov") * irr::core::DEGTORAD;
    // The field of view is the vertical one, so the horizontal extent follows from the aspect
    // ratio. In a 1334 x 750 view tanX is about 1.78 times tanY.
    const float tanY = std::tan(fov * 0.5f);
    const float tanX = tanY * view.X / view.Y;
    // Design points become -1 to 1 on both axes, with y turned over because it runs down the view.
    // The corner (0, 0) gives (-1, 1), and the centre (667, 375) gives (0, 0), which leaves the
    // ray equal to dir.
    const float nx = 2.0f * point.X / view.X - 1.0f;
    const float ny = 1.0f - 2.0f * point.Y / view.Y;
    v3f ray = dir + right * (nx * tanX) + up * (ny * tanY);
    ray.normalize();
    const v3f from = cameraPosition();
    // The line runs far past what an item reaches. The reach is applied by the search, not by the
    // length of this line.
    return line3d<float>(from, from + ray * kRayLength);
}

// The step is 0.76 / n, so the last row and column stay short of 88 %. For n = 4 the fractions are
// 0.12, 0.31, 0.50 and 0.69, and in a view 1334 wide the first two columns lie at x = 160 and 413.
// A count of zero or less gives no points.
std::vector<v2s32> VxGamePointing::aimAssistPoints(int n, v2f viewSize)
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

PointedThing VxGamePointing::getPointedThing(v3f playerPos, v3f cameraDir, v3f cameraPos, line3d<float> shootline, float d,
                                        bool liquidsPointable, bool lookForObject, v3s16 cameraOffset,
                                        std::vector<aabbox3df>& hilightBoxes, ClientActiveObject*& selectedObject)
{
    PointedThing result;
    // Both outputs are emptied before the first return, so a search that ends early leaves nothing
    // of the previous one in them.
    hilightBoxes.clear();
    selectedObject = nullptr;
    VxWorldClient* world = m_game.playWorld();
    if (!world)
        return result;
    float smallest = 10010.0f;
    const v3f offsetWorld = toWorld(cameraOffset);

    if (lookForObject) {
        // The reach is counted in nodes and the object search takes world units, hence the factor
        // BS.
        selectedObject = world->getSelectedActiveObject(d * BS, playerPos, shootline);
        if (selectedObject) {
            const v3f pos = selectedObject->getPosition();
            if (const aabbox3df* box = selectedObject->getSelectionBox())
                hilightBoxes.emplace_back(box->MinEdge + pos - offsetWorld, box->MaxEdge + pos - offsetWorld);
            // The distance is taken to the object's position, not to where the line enters its
            // box. A node face replaces the object only if its centre is strictly nearer: with the
            // object at 30 units, a face at 29.9 wins and one at 30 does not.
            smallest = (pos - cameraPos).getLength();
            result = PointedThing::object(static_cast<s16>(selectedObject->getId()));
        }
    }

    const INodeDefManager* ndef = world->getGameDef()->getNodeDefManager();
    // An object found above is still returned when there are no node definitions to scan with.
    if (!ndef)
        return result;
    ClientMap& map = *world->getEngineMap();
    const v3s16 p = nodePosOf(playerPos);
    const int a = saturatingCast<s16>(d);
    int y0, y1, z0, z1, x0, x1;
    // In camera mode 1 without centre-aim the scan reaches `a` nodes to both sides of the player,
    // whatever the camera direction.
    if (cameraMode() == 1 && !m_centreAim) {
        y0 = p.Y - a;
        y1 = p.Y + a + 1;
        z0 = p.Z - a;
        z1 = p.Z + a;
        x0 = p.X - a;
        x1 = p.X + a;
    } else {
        // Otherwise the scan extends `a` nodes only toward the view and 1 node on the other side;
        // an axis the camera does not lean along gets 1 each way. With p.X = 10, a = 4 and a view
        // toward +X, x runs from 9 to 14. Y gets one more node on top because p is taken at the
        // feet and the eyes are 1.625 nodes higher: looking down from p.Y = 10, y runs from 6 to
        // 12.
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

    // The box test takes a line as its middle, unit direction and half length. These are the same
    // for every node, so they are worked out once before the loops.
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
                // The starting value of blockPos is far beyond the block position of any node, so
                // the first node always causes a lookup. A missing block is remembered too, as
                // null, and its other nodes in the same run cost no further lookups.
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
                // A liquid that is not pointable itself still counts when the wielded item can
                // point at liquids. Everything else that is not pointable is looked through, so
                // nodes behind it can be found.
                if (!f.pointable && !(liquidsPointable && f.isLiquid()))
                    continue;
                boxes.clear();
                n.getSelectionBoxes(ndef, boxes);
                const v3f npf = toWorld(np);
                // The selection boxes are relative to the node, and npf moves them into the world.
                // A node may have several, and each is tested by itself.
                for (const aabbox3df& local : boxes) {
                    const aabbox3df box(local.MinEdge + npf, local.MaxEdge + npf);
                    // Every face lies inside its box: a line that misses the box crosses none.
                    if (!box.intersectsWithLine(middle, direction, halfLength))
                        continue;
                    for (const v3s16& dir : g_6dirs) {
                        const aabbox3df face = faceBox(box, dir);
                        // The measure is the distance from the camera to the centre of the face,
                        // not to the crossing point. It is compared before the line test, so faces
                        // that could not win are dropped cheaply.
                        const float distance = (face.getCenter() - cameraPos).getLength();
                        if (distance >= smallest)
                            continue;
                        if (!face.intersectsWithLine(middle, direction, halfLength))
                            continue;
                        // The pair is the node and its neighbour across the crossed face. The top
                        // face of (3, 5, 3) gives (3, 5, 3) and (3, 6, 3).
                        result = PointedThing::node(np, np + dir);
                        smallest = distance;
                        // A nearer face discards the boxes of the earlier candidate, an object's
                        // included, while selectedObject stays as it was; the type of the result
                        // tells which one is pointed at. With node highlighting on, the list stays
                        // empty for a node. Otherwise all boxes of the node are listed, not just
                        // the crossed one, grown by 0.01 units so that they do not coincide with
                        // its surfaces.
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

// The refresh gives way to any input in progress, so the selection does not move under a touch or
// a held attack.
void VxGamePointing::showhightlight()
{
    VxWorldClient* world = m_game.playWorld();
    GameRunDataEx* runData = m_game.getRunData();
    const VxTouchState& touch = m_game.touch().state();
    if (!m_centreAim || !runData || touch.touchDown || touch.tapPending || touch.digReleased ||
        runData->control.attack_held || !world)
        return;
    if (!world->getEnginePlayer())
        return;
    IItemDefManager* idef = world->getGameDef()->getItemDefManager();
    const ItemDefinition wielded = idef ? idef->get(wieldedStack().name) : ItemDefinition();
    line3d<float> line;
    // In camera mode 2 a fixed line takes the place of the ray, and the run data's shootline keeps
    // its earlier value.
    if (cameraMode() == 2) {
        line = line3d<float>(v3f(0, 0, 0), v3f(1, 1, 1));
    } else {
        const v2f view = getViewSize();
        line = rayFromScreen(v2f(view.X * 0.5f, view.Y * 0.5f));
        runData->shootline = line;
    }
    const PointedThing pointed = searchAlong(line, wieldedReach(wielded), wielded.liquids_pointable);
    setSelectPointed(pointed);
    runData->pointedOld = pointed;
}

PointedThing VxGamePointing::searchAlong(const line3d<float>& line, float reach, bool liquidsPointable)
{
    LocalPlayer* player = m_game.worldPlayer();
    GameRunDataEx* runData = m_game.getRunData();
    // Returning here leaves the kept search boxes and the run data's selectedObject as the last
    // search set them.
    if (!player || !runData)
        return PointedThing();
    ClientActiveObject* selected = nullptr;
    const PointedThing pointed = getPointedThing(player->getPosition(), cameraDirection(), cameraPosition(), line,
                                                 reach, liquidsPointable, true, cameraOffset(), m_hilightBoxes,
                                                 selected);
    // Only the id is kept between searches, not the pointer; findObject turns it back into an
    // object and treats 0 as none.
    runData->selectedObject = selected ? selected->getId() : 0;
    return pointed;
}

void VxGamePointing::setSelectPointed(const PointedThing& pointed)
{
    m_selectedPointed = pointed;
    if (LocalPlayer* player = m_game.worldPlayer())
        player->pointedKind = pointed.type == POINTEDTHING_NODE     ? "node"
                              : pointed.type == POINTEDTHING_OBJECT ? "object"
                                                                    : "";
}

ClientActiveObject* VxGamePointing::findObject(u16 id) const
{
    VxWorldClient* world = m_game.playWorld();
    if (!world || id == 0)
        return nullptr;
    return world->getEngineEnv()->getActiveObject(id);
}

// The value is read only here, so a change of the setting has no effect on the search until this
// is called again.
void VxGamePointing::readSettings()
{
    m_enableNodeHighlighting = g_settings->getBool("enable_node_highlighting");
}

// Centre-aim mode and the cached setting survive a reset. The selection is written directly, not
// through setSelectPointed, so the local player's pointedKind is not touched.
void VxGamePointing::reset()
{
    m_selectedPointed = PointedThing();
    m_selectionBoxes.clear();
    m_hilightBoxes.clear();
}

// ---- Outlines ---------------------------------------------------------------------------

void VxGamePointing::updatePointedThingToSelectBox(const PointedThing& pointed, std::vector<aabbox3df>& boxes)
{
    VxWorldClient* world = m_game.playWorld();
    // Clearing first means that every early return below leaves nothing to outline.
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
            // `pointed` may be a reference to m_selectedPointed, as it is from
            // updateSelectionBoxes, and this call then overwrites it. Nothing may read `pointed`
            // after the selection is cleared, which is why each such call is followed by a return.
            setSelectPointed(PointedThing());
            return;
        }
        target = object->getPosition();
    } else {
        target = toWorld(pointed.node_undersurface);
    }
    // The distance runs from the player's position, not from the camera, to the object's position
    // or the node's. At 10 units a node the limit is 70 units, and exactly 70 already clears the
    // selection.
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
    // The selection holds a position, not the node itself, so the map is asked on each rebuild.
    // Once the node has been dug, the next rebuild drops the selection.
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
    // These boxes stay in plain world units, unlike the search's own, and drawSelectionBoxes takes
    // the camera offset off. Subtracting it here as well would shift the outline.
    for (const aabbox3df& b : local)
        boxes.emplace_back(b.MinEdge + target - grow, b.MaxEdge + target + grow);
}

void VxGamePointing::drawSelectionBoxes(std::vector<aabbox3df>& boxes)
{
    if (boxes.empty())
        return;
    VxEngineDevice* device = m_game.getEngineDevice();
    irr::video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    if (!driver)
        return;
    irr::video::SMaterial material;
    material.Thickness = 2.0f;
    material.Lighting = false;
    material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    // The 2D pass in between set its own view: the scene's camera sets it back.
    irr::scene::ISceneManager* smgr = m_game.getSceneManager();
    if (irr::scene::ICameraSceneNode* camera = smgr ? smgr->getActiveCamera() : nullptr) {
        driver->setTransform(irr::video::ETS_PROJECTION, camera->getProjectionMatrix());
        driver->setTransform(irr::video::ETS_VIEW, camera->getViewMatrix());
    }
    // The boxes already hold absolute positions, so a world transform left by an earlier draw
    // would displace them.
    driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
    driver->setMaterial(material);
    LocalPlayer* player = m_game.worldPlayer();
    const bool swimming = player && player->in_liquid;
    // The outline is red while the player is in liquid and blue otherwise.
    const irr::video::SColor colour = swimming ? irr::video::SColor(0xFFFF0000) : irr::video::SColor(0xFF3232FF);
    // The boxes are in world units; the scene is drawn relative to the camera offset.
    const v3f offset = toWorld(cameraOffset());
    for (const aabbox3df& box : boxes)
        driver->draw3DBox(aabbox3df(box.MinEdge - offset, box.MaxEdge - offset), colour);
    // The 3D library keeps no material to hand back: the plain one goes in again.
    driver->setMaterial(irr::video::SMaterial());
}

void VxGamePointing::drawFishingLine()
{
    LocalPlayer* player = m_game.worldPlayer();
    VxEngineDevice* device = m_game.getEngineDevice();
    irr::video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    if (!player || !driver)
        return;
    VxCameraView* camera = m_game.getCamera();
    std::vector<DistanceSortedActiveObject> objects;
    // Anglers up to 120 nodes from the player are considered, far more than the 7 nodes within
    // which a selection is kept.
    m_game.playWorld()->getEngineEnv()->getActiveObjects(player->getPosition(), 120.0f * BS, objects);
    bool materialSet = false;
    for (const DistanceSortedActiveObject& entry : objects) {
        // The list holds active objects of any kind; the cast gives null for those that are not a
        // GenericCAO, and they are passed over.
        auto* angler = dynamic_cast<GenericCAO*>(entry.obj);
        if (!angler || !angler->isFishing())
            continue;
        // The material and transform are set at the first angler found, once for all lines. A
        // frame in which nobody fishes leaves the driver's state alone.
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
        // The rod's tip already comes relative to the camera offset, while the object's position
        // is absolute and needs the offset taken off. Both ends of the line must be in the same
        // frame.
        v3f start = rod ? rod->getTopPointWorldPos() : angler->getPosition() - offset;
        // The projected tip is relative to the camera, so the camera's position is added before
        // the offset is taken off. This replaces the start chosen above, and only for the local
        // player in mode 0.
        if (angler->isLocalPlayer() && camera && cameraMode() == 0)
            start = camera->getCameraWieldNodePosProject(m_game.getSceneManager()) + camera->getPosition() - offset;
        driver->draw3DLine(start, angler->getFishingPos() - offset, irr::video::SColor(0xFFFFFFFF));
    }
}

// The game controller's player interaction: once per playing frame it decides what the
// player points at and turns the touch flags (VxAppGameTouch.cpp) and the HUD's attack
// button into digging with crack progress, hits, places with a local prediction, item use,
// the bow's draw and release, and node forms.
#include "VxAppGame.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxRandom.h"
#include "VxSoundMaker.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIServerForm.h"

#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "CNodeDefManager.h"
#include "ClientMap.h"
#include "ui/VxUINotes.h"
#include "GenericCAO.h"
#include "IGameDef.h"
#include "IItemDefManager.h"
#include "ItemDefinition.h"
#include "LocalPlayer.h"
#include "MapNode.h"
#include "NodeMetadata.h"
#include "ParticleManager.h"
#include "Settings.h"
#include "ToolCapabilities.h"
#include "constants.h"
#include "log.h"
#include "porting.h"

#include "packet_toclient.pb.h"

#include <cmath>

namespace {

// A dig that takes this long (seconds) cannot be done.
constexpr float kNotDiggable = 10000000.0f;
// Dig times at or above this take the cannot-dig path in handleDigging(). kNotDiggable lies a
// hundred times higher, so a node marked with it can never be cracked.
constexpr float kDigLimit = 100000.0f;

// Sneak does not count as movement, so a sneaking player can still begin to draw a bow.
bool anyMovement(const PlayerControl& c)
{
    return c.up || c.down || c.left || c.right || c.forward2;
}

} // namespace

// ---- Small parts ----------------------------------------------------------------------------

VxWorldClient* VxAppGame::playWorld() const
{
    // Non-null only once the client has its environment, which is why callers use getEngineEnv()
    // on the result without another check.
    return m_client && m_client->getEngineEnv() ? m_client.get() : nullptr;
}

LocalPlayer* VxAppGame::worldPlayer() const
{
    VxWorldClient* world = playWorld();
    return world ? world->getEnginePlayer() : nullptr;
}

// Id 0 stands for no object: the step stores 0 in rd.selectedObject when its scan selects none.
ClientActiveObject* VxAppGame::findObject(u16 id) const
{
    VxWorldClient* world = playWorld();
    if (!world || id == 0)
        return nullptr;
    return world->getEngineEnv()->getActiveObject(id);
}

GenericCAO* VxAppGame::avatarObject() const
{
    LocalPlayer* player = worldPlayer();
    return player ? dynamic_cast<GenericCAO*>(player->avatar) : nullptr;
}

// Takes percent of the dig time, or -1 when there is no progress to report. The value can pass
// 100, because a dig finishes somewhat later than its nominal time (see the crack index in
// handleDigging()).
void VxAppGame::postDigProgress(int percent)
{
    postNotification(notes::playerDigProgress, percent);
}

// The position is part of the test, so moving on to another undiggable node tells the player
// again. handleDigging() clears the flag when a new attempt starts.
void VxAppGame::postCannotDig(v3s16 nodePos)
{
    // Once per attempt: the banner's show animation would replay with every post.
    if (m_cannotDigTold && m_cannotDigPos == nodePos)
        return;
    m_cannotDigTold = true;
    m_cannotDigPos = nodePos;
    postNotification(notes::uiShow, "show_hidemsg");
    postNotification(notes::uiItemDefMessage, getStrData("can_not_dig"));
}

// Refuses until a region packet has arrived. A region without a name allows digging; a named one
// needs its interact flag or the admin privilege. The caller must already hold a valid world.
bool VxAppGame::regionAllowsDigging() const
{
    const auto* region = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_REGION>();
    if (!region)
        return false;
    if (!region->regionname().empty() && !region->interact() && !playWorld()->checkLocalPrivilege("admin"))
        return false;
    return true;
}

void VxAppGame::setSelectPointed(const PointedThing& pointed)
{
    m_selectedPointed = pointed;
    if (LocalPlayer* player = worldPlayer())
        player->pointedKind = pointed.type == POINTEDTHING_NODE     ? "node"
                              : pointed.type == POINTEDTHING_OBJECT ? "object"
                                                                    : "";
}

// Sends the stored selection as it stands and does no scan of its own, so the target may date from
// an earlier frame.
void VxAppGame::sendFastBuild()
{
    if (VxWorldClient* world = playWorld())
        world->interact(proto::INTERACT_ACTION_PLACE, m_selectedPointed, 0);
}

// Both delays run down until they first drop below zero and then rest there. The punch timer only
// grows here; handlePointingAtObject() sets it back to zero after reporting a punch.
void VxAppGame::updateInteractTimers(float dtime)
{
    if (!m_runData)
        return;
    if (m_runData->noDigDelay >= 0)
        m_runData->noDigDelay -= dtime;
    if (m_runData->hitDelay >= 0)
        m_runData->hitDelay -= dtime;
    m_runData->timeSinceLastPunch += dtime;
}

// Needs a world and m_runData, both unchecked here. It works on rd.pointedOld, the target of the
// last completed step, because the current selection may already be something else. Clearing
// m_stopDigRequest makes one request stop once.
void VxAppGame::stopDigging()
{
    VxWorldClient* world = playWorld();
    GameRunDataEx& rd = *m_runData;
    world->setHighlighted(rd.pointedOld.node_undersurface, false);
    world->interact(proto::INTERACT_ACTION_STOP_DIG, rd.pointedOld, 0);
    world->setCrack(-1, v3s16(0, 0, 0));
    rd.digTime = 0;
    rd.digging = false;
    rd.control.dig = false;
    m_stopDigRequest = false;
    postDigProgress(-1);
    if (LocalPlayer* player = world->getEnginePlayer())
        player->isAttacking = false;
}

// ---- The step -------------------------------------------------------------------------------

void VxAppGame::processPlayerInteraction(float dtime)
{
    // The order matters: stop requests and releases come first, then the bow, the scan for a
    // target, the update of the selection and item use. Only what is left reaches the node or
    // object handler, and many stages end the frame early.
    VxWorldClient* world = playWorld();
    if (!world || !m_runData)
        return;
    GameRunDataEx& rd = *m_runData;
    LocalPlayer* player = world->getEnginePlayer();
    if (!player)
        return;

    showhightlight();

    // Detects the moment the attack button is let go: the latch is set while it is held, and the
    // first frame without it asks for one stop.
    if (rd.control.attack) {
        m_attackLatch = true;
    } else if (m_attackLatch) {
        m_attackLatch = false;
        m_stopDigRequest = true;
    }
    // Has to run before the idle return below. When the attack button is let go with no finger
    // down, that return would leave the dig running.
    if (m_stopDigRequest)
        stopDigging();

    // m_digReleased is in the test because a release arrives when no finger may be down any more,
    // and it still has to be handled.
    if (!m_touchDown && !m_tapPending && !m_digReleased && !rd.control.attack)
        return;

    const ItemStack stack = wieldedStack();
    IItemDefManager* idef = world->getGameDef()->getItemDefManager();
    if (!idef)
        return;
    const ItemDefinition wielded = idef->get(stack.name);
    ItemDefinition definitionCopy = wielded;
    const float d = wieldedReach(wielded);

    // Centre aim casts through the middle of the view. In all other cases the stored rd.shootline
    // is used unchanged.
    if (m_centreAim && cameraMode() != 2) {
        rd.shootline = rayFromScreen(getViewSize() * 0.5f);
    }
    irr::core::line3d<float> shootline = rd.shootline;

    if (m_digReleased) {
        if (m_bowDrawing) {
            // The draw time goes out in milliseconds, so 1.2 seconds is sent as 1200. It must be
            // read before stopDigging() below zeroes rd.digTime.
            world->interact(proto::INTERACT_ACTION_USE_ITEM, PointedThing(),
                            static_cast<int>(rd.digTime * 1000.0f));
            if (m_camera)
                m_camera->playHandAnimation("first_idle.ms3d", true, 10.0f);
            if (GenericCAO* avatar = avatarObject())
                avatar->resetToolAnimation();
        }
        stopDigging();
        m_digReleased = false;
        if (m_camera)
            m_camera->resetToolAnimation();
        m_bowDrawing = false;
        return;
    }

    // For items with a use time, rd.digTime counts how long the finger is held. After half a
    // second without dragging or walking the draw begins, and that half second is part of the time
    // sent on release.
    const int useTimeMax = TooldamageGroup_get(wielded.tool_capabilities, "usetimemax");
    if (useTimeMax > 0 && m_touchDown) {
        rd.digTimeComplete = static_cast<float>(useTimeMax);
        if (!m_bowDrawing && !m_dragRotating && rd.digTime > 0.5f && !anyMovement(rd.control)) {
            m_bowDrawing = true;
            if (m_camera) {
                m_camera->playToolAnimation();
                m_camera->playHandAnimation("first_archer.ms3d", true, 10.0f);
            }
            if (GenericCAO* avatar = avatarObject())
                avatar->playToolAnimation();
            m_digActive = true;
        }
        // Before the draw begins, the frame goes on to normal pointing; once it has begun, the
        // return keeps the held finger from digging or hitting.
        rd.digTime += dtime;
        if (m_bowDrawing)
            return;
    }

    // The scan below overwrites rd.selectedObject, while m_selectedPointed may stay as it is this
    // frame. The old id is kept so that the two can be matched up again afterwards.
    u16 remembered = 0;
    if (!m_centreAim && m_selectedPointed.type == POINTEDTHING_OBJECT)
        remembered = rd.selectedObject;

    GenericCAO* avatar = avatarObject();
    PointedThing result;
    bool aimFound = false;
    // Aim assist tries several screen points while attack is held and takes the first ray that
    // meets an object; nodes are passed over. It pauses while the avatar's attack animation plays.
    if (player->aimMode && cameraMode() != 2 && rd.control.attack && !(avatar && avatar->isPlayAttackAnimation()) &&
        !m_centreAim) {
        const int n = cameraMode() == 1 ? 10 : 5;
        for (const v2s32& point : aimAssistPoints(n, getViewSize())) {
            const irr::core::line3d<float> ray = rayFromScreen(v2f(static_cast<float>(point.X), static_cast<float>(point.Y)));
            ClientActiveObject* selected = nullptr;
            const PointedThing found = getPointedThing(player->getPosition(), cameraDirection(), cameraPosition(), ray, d,
                                                       wielded.liquids_pointable, true, cameraOffset(), m_hilightBoxes,
                                                       selected);
            if (found.type == POINTEDTHING_OBJECT) {
                result = found;
                rd.selectedObject = selected ? selected->getId() : 0;
                shootline = ray;
                // Storing the ray lets later plain scans follow the same line until something
                // replaces it.
                rd.shootline = ray;
                aimFound = true;
                break;
            }
        }
    }
    if (!aimFound) {
        ClientActiveObject* selected = nullptr;
        result = getPointedThing(player->getPosition(), cameraDirection(), cameraPosition(), shootline, d,
                                 wielded.liquids_pointable, true, cameraOffset(), m_hilightBoxes, selected);
        rd.selectedObject = selected ? selected->getId() : 0;
    }

    // With finger aim, the selection changes only on a tap or after 100 ms of touch, so a brief
    // contact does not move it. If only the attack button is held and aim assist finds nothing,
    // the earlier selection stays.
    if (m_centreAim || aimFound) {
        setSelectPointed(result);
    } else {
        if (m_touchDown && getRealTime() - m_touchStartMs > 100)
            setSelectPointed(result);
        if (m_tapPending)
            setSelectPointed(result);
    }

    // The stored selection is still an object but this scan met none, so its id is put back;
    // otherwise handlePointingAtObject() would look up id 0 and hit nothing.
    if (!m_centreAim && rd.selectedObject == 0 && m_selectedPointed.type == POINTEDTHING_OBJECT)
        rd.selectedObject = remembered;

    if (m_selectedPointed.type != POINTEDTHING_OBJECT && avatar && avatar->isPlayAttackAnimation())
        avatar->playActionByName("NO_ANIM", 1.0f);

    if (m_digActive)
        player->isAttacking = m_selectedPointed.type == POINTEDTHING_OBJECT;

    // A usable item consumes the tap whatever it does with it. The flag asks for confirmation
    // first, and an item with a use time sends nothing here because it is used on release.
    if (wielded.usable && m_tapPending) {
        if (stack.name == "teleport:flag1") {
            confirmTeleportFlag(stack);
        } else if (useTimeMax == 0) {
            world->interact(proto::INTERACT_ACTION_USE_ITEM, result, 0);
            if (wielded.type == ITEM_TOOL && m_camera)
                m_camera->setDigging(0);
        }
        m_tapPending = false;
        return;
    }

    // A tap into empty space is dropped; left pending, it would keep the step running and act on
    // whatever is pointed at later.
    if (m_tapPending && result.type == POINTEDTHING_NOTHING)
        m_tapPending = false;

    if (m_selectedPointed.type == POINTEDTHING_NOTHING) {
        postDigProgress(-1);
        return;
    }

    // Usable items were handled above, so this privilege only guards digging, hitting and placing.
    if (!world->checkLocalPrivilege("interact"))
        return;

    // The attack button starts at once, a finger only after 500 ms with no tap waiting. Nothing
    // starts while the camera position control is active.
    if (!m_cameraPosControl.isActive() &&
        (rd.control.attack ||
         (!m_digActive && !m_tapPending && m_touchDown && getRealTime() - m_touchStartMs > 500))) {
        m_digActive = true;
        rd.control.dig = true;
        if (m_selectedPointed.type == POINTEDTHING_OBJECT)
            player->isAttacking = true;
    }

    // When the target changes in mid-dig, the server is told to stop on the old one. Clearing
    // rd.digging makes handleDigging() send a fresh start for the new one.
    if (result != rd.pointedOld) {
        if (m_digActive && rd.digging) {
            world->interact(proto::INTERACT_ACTION_STOP_DIG, rd.pointedOld, 0);
            rd.digging = false;
        }
        world->setHighlighted(result.node_undersurface, result.type == POINTEDTHING_NODE);
    }

    if (!wielded.usable) {
        if (m_selectedPointed.type == POINTEDTHING_NODE) {
            // An item without tool capabilities of its own digs with those of the hand.
            const ItemDefinition& hand = idef->get("");
            const ToolCapabilities& toolcaps =
                wielded.no_tool_capabilities ? hand.tool_capabilities : wielded.tool_capabilities;
            handlePointingAtNode(m_selectedPointed, wielded, toolcaps, dtime);
        } else if (m_selectedPointed.type == POINTEDTHING_OBJECT) {
            postDigProgress(-1);
            handlePointingAtObject(m_selectedPointed, stack, player->getPosition(), false, definitionCopy);
        }
    }

    // Must stay last, since the comparison above needs the previous target. Early returns leave
    // the older value in place.
    rd.pointedOld = m_selectedPointed;
}

// ---- Nodes ----------------------------------------------------------------------------------

void VxAppGame::handlePointingAtNode(const PointedThing& pointed, const ItemDefinition& definition,
                                     const ToolCapabilities& toolcaps, float dtime)
{
    VxWorldClient* world = playWorld();
    const v3s16 nodePos = pointed.node_undersurface;
    const v3s16 neighbourPos = pointed.node_abovesurface;
    ClientMap& map = *world->getEngineMap();
    NodeMetadata* meta = map.getNodeMetadata(nodePos);

    // Until the region packet is there, taps are held back as well as digging.
    if (!clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_REGION>())
        return;

    if (m_digActive) {
        // Only digging is subject to the region's rule here; taps go on to the code below without
        // it.
        if (regionAllowsDigging())
            handleDigging(pointed, nodePos, toolcaps, dtime);
        return;
    }
    if (!m_tapPending)
        return;
    // Cleared before the branches, so each of them uses up the tap and none can act on it twice.
    m_tapPending = false;

    // Sneaking skips the form, which lets a player place against a node that has one. The return
    // covers a form that was not opened too, so such a tap never becomes a place.
    if (meta && !meta->getString("formspec").empty() && !m_runData->control.sneak) {
        infostream << "Launching custom inventory view" << std::endl;
        if (meta->getString("infotext") != "Furnace out of fuel" || world->checkLocalPrivilege("admin"))
            VxUIFormSpec::getInstance()->showUImgr(meta->getString("formspec"), nodePos);
        return;
    }

    if (m_camera)
        m_camera->setDigging(1);
    // One place per tap. A prediction the client refused (into the player, onto a solid
    // neighbour, of an unknown node) is not sent: the server would refuse it too. An item
    // that predicts nothing leaves the place to the server, and a node that can be clicked
    // always hears of the click.
    const bool placed = world->predictNodePlacement(definition, nodePos, neighbourPos);
    if (m_soundMaker)
        m_soundMaker->m_player_rightpunch_sound = placed ? definition.sound_place : SimpleSoundSpec("", 1.0f);
    const INodeDefManager* ndef = world->getGameDef()->getNodeDefManager();
    const bool clickable = ndef && ndef->get(map.getNodeNoEx(nodePos)).rightclickable;
    if (placed || definition.node_placement_prediction.empty() || clickable)
        world->interact(proto::INTERACT_ACTION_PLACE, pointed, 0);
}

void VxAppGame::handleDigging(const PointedThing& pointed, v3s16 nodePos, const ToolCapabilities& toolcaps, float dtime)
{
    VxWorldClient* world = playWorld();
    GameRunDataEx& rd = *m_runData;
    // Start is sent once per target, not per frame; rd.digging stays true until completion, a stop
    // or a change of target.
    if (!rd.digging) {
        infostream << "Started digging" << std::endl;
        world->interact(proto::INTERACT_ACTION_START_DIG, pointed, 0);
        rd.digging = true;
        // A new attempt: "can_not_dig" may be told again.
        m_cannotDigTold = false;
    }
    ClientMap& map = *world->getEngineMap();
    const INodeDefManager* ndef = world->getGameDef()->getNodeDefManager();
    IItemDefManager* idef = world->getGameDef()->getItemDefManager();
    const MapNode n = map.getNodeNoEx(nodePos);
    const ContentFeatures& f = ndef->get(n);

    // If the held tool cannot dig the node, the hand gets a try, so a wrong tool is never worse
    // than none.
    DigParams params = getDigParams(f.groups, &toolcaps);
    if (!params.diggable && idef)
        params = getDigParams(f.groups, &idef->get("").tool_capabilities);

    ParticleManager* particles = world->getParticleManager();
    if (!params.diggable) {
        rd.digTimeComplete = kNotDiggable;
    } else {
        rd.digTimeComplete = params.time;
        if (m_enableParticles && particles)
            particles->addPunchingParticles(nodePos, f.tiles);
    }

    // With a crack length of 5 and a dig time of 2 s, 1 s of digging gives 2.5, cut to index 2.
    // Completion needs index 6, reached at 2.4 s rather than 2 s. Times below 0.001 s skip the
    // division and complete at once.
    const u32 crackLength = static_cast<u32>(m_crackAnimationLength);
    const u32 crackIndex = rd.digTimeComplete >= 0.001f
                               ? static_cast<u32>(static_cast<float>(crackLength) * rd.digTime / rd.digTimeComplete)
                               : crackLength + 1;

    if (!f.sound_dig.name.empty() && params.diggable && m_soundMaker) {
        if (f.sound_dig.name == "__group") {
            // A main group of "cracky" gives "default_dig_cracky". With no main group, the sound
            // set earlier is left alone.
            if (!params.main_group.empty())
                m_soundMaker->m_player_leftpunch_sound = SimpleSoundSpec("default_dig_" + params.main_group, 0.5f);
        } else {
            m_soundMaker->m_player_leftpunch_sound = f.sound_dig;
        }
    }

    if (rd.digTimeComplete < kDigLimit) {
        if (crackIndex > crackLength) {
            infostream << "Digging completed" << std::endl;
            world->interact(proto::INTERACT_ACTION_COMPLETED_DIG, pointed, 0);
            world->setCrack(-1, v3s16(0, 0, 0));
            bool valid = false;
            // The node is removed locally without waiting for an answer, but only if the map
            // reports the position as valid.
            map.getNodeNoEx(nodePos, &valid);
            if (valid) {
                map.addRemovingNode(nodePos);
                world->removeNode(nodePos);
            }
            if (m_enableParticles && particles)
                particles->addDiggingParticles(nodePos, f.tiles);
            // m_digActive is left set, so holding on digs the next node, with a new start message.
            rd.digTime = 0;
            rd.digging = false;
            rd.noDigDelay = 1.0f;
        } else {
            world->setCrack(static_cast<int>(crackIndex), nodePos);
        }
    }

    if (rd.digTimeComplete > 0 && rd.digTimeComplete < kDigLimit) {
        rd.digTime += dtime;
        // Digs shorter than half a second report no progress.
        if (rd.digTimeComplete >= 0.5f)
            postDigProgress(static_cast<int>(rd.digTime * 100.0f / rd.digTimeComplete));
    } else if (rd.digTimeComplete >= kDigLimit) {
        // rd.digging stays true here, so holding on to an undiggable node repeats neither the
        // start message nor the banner.
        rd.digTime = 0;
        world->setCrack(-1, nodePos);
        postDigProgress(-1);
        postCannotDig(nodePos);
    }
}

// ---- Objects --------------------------------------------------------------------------------

void VxAppGame::handlePointingAtObject(const PointedThing& pointed, const ItemStack& stack, v3f playerPos, bool,
                                       ItemDefinition&)
{
    VxWorldClient* world = playWorld();
    GameRunDataEx& rd = *m_runData;
    if (m_digActive) {
        if (rd.hitDelay > 0)
            return;
        LocalPlayer* player = world->getEnginePlayer();
        const int attackSpeed = player ? player->attackSpeed : 10000;
        // Integer division gives whole seconds: speed 10000 waits 1 s, 5000 waits 2 s and 3000
        // waits 3 s. Speeds above 10000 give 0 and fall back to 1 s, as does a speed of 0.
        const int quotient = attackSpeed != 0 ? 10000 / attackSpeed : 0;
        rd.hitDelay = quotient > 0 ? static_cast<float>(quotient) : 1.0f;
        // Looked up by id on each hit, because the object may be gone by now. The delay is already
        // set, so a miss costs the same wait.
        ClientActiveObject* object = findObject(rd.selectedObject);
        if (!object)
            return;
        v3f direction = object->getPosition() - playerPos;
        direction.normalize();
        // The object may keep the punch to itself.
        const bool keep = object->directReportPunch(direction, &stack, rd.timeSinceLastPunch);
        // Reset only after the report, which needs the time since the previous punch.
        rd.timeSinceLastPunch = 0;
        if (keep)
            return;
        world->interact(proto::INTERACT_ACTION_START_DIG, pointed, 0);
        if (cameraMode() == 0 && m_camera)
            m_camera->setDigging(0);
        GenericCAO* avatar = avatarObject();
        if (avatar && !avatar->isPlayAttackAnimation()) {
            static const char* const kAttacks[] = {"ATTACK_1_ANIM", "ATTACK_2_ANIM", "ATTACK_3_ANIM"};
            // Playback speed follows attack speed: 5000 plays at half speed, in line with its 2 s
            // delay.
            avatar->playActionByName(kAttacks[VxRandom::getInstance().next() % 3],
                                     static_cast<float>(attackSpeed) / 10000.0f);
        }
    } else if (m_tapPending) {
        // A tap on an object is sent as a place action, whereas a hit goes out as a dig start.
        m_tapPending = false;
        world->interact(proto::INTERACT_ACTION_PLACE, pointed, 0);
    }
}

// The controller's player interaction: the step of each playing frame, then digging,
// placing and node forms, and hitting objects.
#include "VxGameInteraction.h"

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
// Dig times at or above this count as undiggable. kNotDiggable lies far above it, so handleDigging
// can test with a plain comparison instead of float equality.
constexpr float kDigLimit = 100000.0f;

bool anyMovement(const PlayerControl& c)
{
    return c.up || c.down || c.left || c.right || c.stick_move;
}

} // namespace

// ---- Small parts ----------------------------------------------------------------------------

void VxGameInteraction::readSettings()
{
    m_enableParticles = g_settings->getBool("enable_particles");
}

GenericCAO* VxGameInteraction::avatarObject() const
{
    // The cast gives null both for a missing avatar and for one of another type, so callers need
    // only one test.
    LocalPlayer* player = m_game.worldPlayer();
    return player ? dynamic_cast<GenericCAO*>(player->avatar) : nullptr;
}

// The percentage is of the current dig time; -1 is posted whenever no dig is under way, such as
// after a stop or with nothing selected.
void VxGameInteraction::postDigProgress(int percent)
{
    postNotification(notes::playerDigProgress, percent);
}

// handleDigging gets here on each step that holds on an undiggable node. Flag and position are
// compared together, so moving to another node tells the player again.
void VxGameInteraction::postCannotDig(v3s16 nodePos)
{
    // Once per attempt: the banner's show animation would replay with every post.
    if (m_cannotDigTold && m_cannotDigPos == nodePos)
        return;
    m_cannotDigTold = true;
    m_cannotDigPos = nodePos;
    postNotification(notes::uiShow, "show_hidemsg");
    postNotification(notes::uiItemDefMessage, getStrData("can_not_dig"));
}

// Without a region message the answer is no, so digging waits for the server's first one.
bool VxGameInteraction::regionAllowsDigging() const
{
    const auto* region = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_REGION>();
    if (!region)
        return false;
    // Refusal needs all three: a named region, interaction switched off there, and a player
    // without "admin". An unnamed region does not restrict digging.
    if (!region->regionname().empty() && !region->interact() && !m_game.playWorld()->checkLocalPrivilege("admin"))
        return false;
    return true;
}

void VxGameInteraction::sendFastBuild()
{
    if (VxWorldClient* world = m_game.playWorld())
        world->interact(proto::INTERACT_ACTION_PLACE, m_game.pointing().getSelectPointed(), 0);
}

void VxGameInteraction::updateInteractTimers(float dtime)
{
    GameRunDataEx* runData = m_game.getRunData();
    if (!runData)
        return;
    // Each delay runs until it drops below zero and then rests. A hitDelay of 1.0 with steps of
    // 0.25 is 0 after four steps, stops at -0.25 after the fifth, and handlePointingAtObject hits
    // again once it is no longer above 0.
    if (runData->noDigDelay >= 0)
        runData->noDigDelay -= dtime;
    if (runData->hitDelay >= 0)
        runData->hitDelay -= dtime;
    runData->timeSinceLastPunch += dtime;
}

// Ends the attempt on the server and on screen. It names pointedOld, the target of the last
// completed step, because the current selection may already be another one. World and run data
// must exist, and digTime is lost here, so whoever needs it must read it first.
void VxGameInteraction::stopDigging()
{
    VxWorldClient* world = m_game.playWorld();
    GameRunDataEx& rd = *m_game.getRunData();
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

void VxGameInteraction::processPlayerInteraction(float dtime)
{
    VxWorldClient* world = m_game.playWorld();
    // The steps below use the world and the run data without testing them, so this guard has to
    // come first.
    if (!world || !m_game.getRunData() || !world->getEnginePlayer())
        return;
    VxGamePointing& pointing = m_game.pointing();

    pointing.showhightlight();
    // Must run before the input test: in the step where the button is let go attack_held is
    // already false, and without other input the return below would skip the stop.
    followAttackButton();
    if (!anyInput())
        return;
    Wielded wielded;
    if (!readWielded(wielded))
        return;
    const irr::core::line3d<float> shootline = shootingLine();
    if (m_game.touch().state().digReleased) {
        releaseTouch();
        return;
    }
    // While a tool is being drawn the step ends here, so the held touch neither selects, digs nor
    // hits.
    if (drawTool(wielded, dtime))
        return;

    // Outside centre-aim mode a selected object is kept while the search finds none.
    const bool keepObject = !pointing.isCentreAim() && pointing.getSelectPointed().type == POINTEDTHING_OBJECT;
    // Taken before the search, because select() puts the id back only when selectedObject is 0
    // afterwards. A remembered 0 means there is nothing to keep.
    const u16 remembered = keepObject ? m_game.getRunData()->selectedObject : 0;
    bool aimFound = false;
    const PointedThing result = searchPointed(wielded, shootline, aimFound);
    select(result, aimFound, remembered);

    if (useItem(wielded, result))
        return;
    VxTouchState& touch = m_game.touch().state();
    // A tap that met nothing is dropped. Left pending, it would act later on whatever came under
    // the aim.
    if (touch.tapPending && result.type == POINTEDTHING_NOTHING)
        touch.tapPending = false;
    // Tests the selection, not this step's result: outside centre-aim mode the two can differ,
    // since select() may leave an earlier target in place.
    if (pointing.getSelectPointed().type == POINTEDTHING_NOTHING) {
        postDigProgress(-1);
        return;
    }
    if (!world->checkLocalPrivilege("interact"))
        return;
    // The order matters: startDigging sets digActive, which the next two steps read, and
    // pointedOld changes last because followPointedChange compares against it and a later
    // stopDigging reports it to the server.
    startDigging();
    followPointedChange(result);
    actOnSelection(wielded, dtime);
    m_game.getRunData()->pointedOld = pointing.getSelectPointed();
}

// Detects the release of the attack button. Held, held, released gives latch on, latch on, then
// latch off with a stop request, which stopDigging carries out and clears in the same call, so one
// release stops once.
void VxGameInteraction::followAttackButton()
{
    if (m_game.getRunData()->control.attack_held) {
        m_attackLatch = true;
    } else if (m_attackLatch) {
        m_attackLatch = false;
        m_stopDigRequest = true;
    }
    if (m_stopDigRequest)
        stopDigging();
}

bool VxGameInteraction::anyInput() const
{
    const VxTouchState& touch = m_game.touch().state();
    // digReleased has to count as input, because the release is only handled further down the
    // step, in releaseTouch.
    return touch.touchDown || touch.tapPending || touch.digReleased || m_game.getRunData()->control.attack_held;
}

// Fills the fields in order of need: the stack's name finds the definition, and the definition
// gives the reach and the use time. On false the step ends and the contents are not used.
bool VxGameInteraction::readWielded(Wielded& wielded) const
{
    IItemDefManager* idef = m_game.playWorld()->getGameDef()->getItemDefManager();
    if (!idef)
        return false;
    const VxGamePointing& pointing = m_game.pointing();
    wielded.stack = pointing.wieldedStack();
    wielded.definition = idef->get(wielded.stack.name);
    wielded.reach = pointing.wieldedReach(wielded.definition);
    wielded.useTimeMax = TooldamageGroup_get(wielded.definition.tool_capabilities, "usetimemax");
    return true;
}

irr::core::line3d<float> VxGameInteraction::shootingLine()
{
    VxGamePointing& pointing = m_game.pointing();
    GameRunDataEx& rd = *m_game.getRunData();
    // Only centre aim outside camera mode 2 builds a new ray, through the middle of the view (640,
    // 360 for 1280 x 720). Otherwise the ray last stored in the run data is used, which may be one
    // aimAssist left there.
    if (pointing.isCentreAim() && pointing.cameraMode() != 2)
        rd.shootline = pointing.rayFromScreen(pointing.getViewSize() * 0.5f);
    return rd.shootline;
}

void VxGameInteraction::releaseTouch()
{
    VxWorldClient* world = m_game.playWorld();
    VxCameraView* camera = m_game.getCamera();
    if (m_bowDrawing) {
        // The draw time goes out in milliseconds, so 1.25 s is sent as 1250, with an empty target.
        // This must come before stopDigging below, which sets digTime to 0.
        world->interact(proto::INTERACT_ACTION_USE_ITEM, PointedThing(),
                        static_cast<int>(m_game.getRunData()->digTime * 1000.0f));
        if (camera)
            camera->playHandAnimation("first_idle.ms3d", true, 10.0f);
        if (GenericCAO* avatar = avatarObject())
            avatar->resetToolAnimation();
    }
    stopDigging();
    // Cleared so that one release is handled once; while it is set, each step would end in
    // releaseTouch.
    m_game.touch().state().digReleased = false;
    if (camera)
        camera->resetToolAnimation();
    m_bowDrawing = false;
}

// Returns true once the draw has begun, which ends the caller's step. Before that it only adds up
// the holding time, and the step goes on as usual.
bool VxGameInteraction::drawTool(const Wielded& wielded, float dtime)
{
    VxTouchState& touch = m_game.touch().state();
    GameRunDataEx& rd = *m_game.getRunData();
    if (wielded.useTimeMax <= 0 || !touch.touchDown)
        return false;
    rd.digTimeComplete = static_cast<float>(wielded.useTimeMax);
    // Turning or walking prevents the draw from starting but does not cancel one already begun.
    // The time is tested before dtime is added: from 0 with steps of 0.25, and nothing else
    // changing digTime, the draw begins in the fourth step, at 0.75.
    if (!m_bowDrawing && !touch.dragRotating && rd.digTime > 0.5f && !anyMovement(rd.control)) {
        m_bowDrawing = true;
        if (VxCameraView* camera = m_game.getCamera()) {
            camera->playToolAnimation();
            camera->playHandAnimation("first_archer.ms3d", true, 10.0f);
        }
        if (GenericCAO* avatar = avatarObject())
            avatar->playToolAnimation();
        touch.digActive = true;
    }
    rd.digTime += dtime;
    return m_bowDrawing;
}

PointedThing VxGameInteraction::searchPointed(const Wielded& wielded, irr::core::line3d<float> shootline,
                                              bool& aimFound)
{
    PointedThing result;
    // The assist goes first, and the normal ray is tried only if it finds no object. aimFound lets
    // select() take the object without waiting for the touch.
    aimFound = aimAssist(wielded, result);
    if (!aimFound)
        result = m_game.pointing().searchAlong(shootline, wielded.reach, wielded.definition.liquids_pointable);
    return result;
}

bool VxGameInteraction::aimAssist(const Wielded& wielded, PointedThing& result)
{
    VxGamePointing& pointing = m_game.pointing();
    LocalPlayer* player = m_game.worldPlayer();
    GenericCAO* avatar = avatarObject();
    // The assist works only with the attack button held in aim mode, and pauses while an attack
    // animation plays, so the target does not change in the middle of a blow.
    if (!player->aimMode || pointing.cameraMode() == 2 || !m_game.getRunData()->control.attack_held ||
        (avatar && avatar->isPlayAttackAnimation()) || pointing.isCentreAim())
        return false;
    const int n = pointing.cameraMode() == 1 ? 10 : 5;
    for (const v2s32& point : VxGamePointing::aimAssistPoints(n, pointing.getViewSize())) {
        const irr::core::line3d<float> ray =
            pointing.rayFromScreen(v2f(static_cast<float>(point.X), static_cast<float>(point.Y)));
        const PointedThing found = pointing.searchAlong(ray, wielded.reach, wielded.definition.liquids_pointable);
        // The first ray that meets an object wins, so the order of the points decides between
        // several objects; nodes are passed over. The ray is stored so that later steps without
        // centre aim keep using it.
        if (found.type == POINTEDTHING_OBJECT) {
            result = found;
            m_game.getRunData()->shootline = ray;
            return true;
        }
    }
    return false;
}

void VxGameInteraction::select(const PointedThing& result, bool aimFound, u16 remembered)
{
    VxGamePointing& pointing = m_game.pointing();
    const VxTouchState& touch = m_game.touch().state();
    GameRunDataEx& rd = *m_game.getRunData();
    if (pointing.isCentreAim() || aimFound) {
        pointing.setSelectPointed(result);
    } else {
        // A touch moves the selection only after more than 100 ms: one begun at 1000 does so from
        // 1101 on. A tap below selects at once.
        if (touch.touchDown && m_game.getRealTime() - touch.touchStartMs > 100)
            pointing.setSelectPointed(result);
        if (touch.tapPending)
            pointing.setSelectPointed(result);
    }
    const PointedThing& selected = pointing.getSelectPointed();
    if (!pointing.isCentreAim() && rd.selectedObject == 0 && selected.type == POINTEDTHING_OBJECT)
        rd.selectedObject = remembered;

    GenericCAO* avatar = avatarObject();
    // An attack animation must not play on after the target is no longer an object.
    if (selected.type != POINTEDTHING_OBJECT && avatar && avatar->isPlayAttackAnimation())
        avatar->playActionByName("NO_ANIM", 1.0f);
    if (touch.digActive)
        m_game.worldPlayer()->isAttacking = selected.type == POINTEDTHING_OBJECT;
}

// Returns true when it has used up the tap, and the caller then ends the step, so the same tap
// cannot also place or open a form.
bool VxGameInteraction::useItem(const Wielded& wielded, const PointedThing& result)
{
    VxTouchState& touch = m_game.touch().state();
    if (!wielded.definition.usable || !touch.tapPending)
        return false;
    // This item goes to the controller, and no use is sent to the server from here.
    if (wielded.stack.name == "teleport:flag1") {
        m_game.confirmTeleportFlag(wielded.stack);
    } else if (wielded.useTimeMax == 0) {
        m_game.playWorld()->interact(proto::INTERACT_ACTION_USE_ITEM, result, 0);
        VxCameraView* camera = m_game.getCamera();
        if (wielded.definition.type == ITEM_TOOL && camera)
            camera->setDigging(0);
    }
    touch.tapPending = false;
    return true;
}

void VxGameInteraction::startDigging()
{
    VxTouchState& touch = m_game.touch().state();
    GameRunDataEx& rd = *m_game.getRunData();
    if (m_game.touch().cameraPosControl().isActive())
        return;
    // A finger must rest for more than 500 ms before it digs, which keeps taps and short swipes
    // apart from digging. The attack button needs no such wait.
    const bool held = !touch.digActive && !touch.tapPending && touch.touchDown &&
                      m_game.getRealTime() - touch.touchStartMs > 500;
    if (!rd.control.attack_held && !held)
        return;
    touch.digActive = true;
    rd.control.dig = true;
    // select() ran before digActive was set in this step, so the first step of a hit has to mark
    // the player as attacking here.
    if (m_game.pointing().getSelectPointed().type == POINTEDTHING_OBJECT)
        m_game.worldPlayer()->isAttacking = true;
}

void VxGameInteraction::followPointedChange(const PointedThing& result)
{
    VxWorldClient* world = m_game.playWorld();
    GameRunDataEx& rd = *m_game.getRunData();
    if (result == rd.pointedOld)
        return;
    // Moving to another target in mid-dig ends the old dig on the server. With digging false,
    // handleDigging sends a new start for the next node.
    if (m_game.touch().state().digActive && rd.digging) {
        world->interact(proto::INTERACT_ACTION_STOP_DIG, rd.pointedOld, 0);
        rd.digging = false;
    }
    world->setHighlighted(result.node_undersurface, result.type == POINTEDTHING_NODE);
}

void VxGameInteraction::actOnSelection(Wielded& wielded, float dtime)
{
    // Usable items act through useItem and drawTool and neither dig, hit nor place.
    if (wielded.definition.usable)
        return;
    const PointedThing& selected = m_game.pointing().getSelectPointed();
    if (selected.type == POINTEDTHING_NODE) {
        IItemDefManager* idef = m_game.playWorld()->getGameDef()->getItemDefManager();
        const ItemDefinition& hand = idef->get("");
        // An item marked as having no tool capabilities digs with those of the hand.
        const ToolCapabilities& toolcaps =
            wielded.definition.no_tool_capabilities ? hand.tool_capabilities : wielded.definition.tool_capabilities;
        handlePointingAtNode(selected, wielded.definition, toolcaps, dtime);
    } else if (selected.type == POINTEDTHING_OBJECT) {
        postDigProgress(-1);
        handlePointingAtObject(selected, wielded.stack, m_game.worldPlayer()->getPosition(), false,
                               wielded.definition);
    }
}

// ---- Nodes ----------------------------------------------------------------------------------

void VxGameInteraction::handlePointingAtNode(const PointedThing& pointed, const ItemDefinition& definition,
                                             const ToolCapabilities& toolcaps, float dtime)
{
    VxWorldClient* world = m_game.playWorld();
    VxTouchState& touch = m_game.touch().state();
    const v3s16 nodePos = pointed.node_undersurface;
    const v3s16 neighbourPos = pointed.node_abovesurface;
    ClientMap& map = *world->getEngineMap();
    NodeMetadata* meta = map.getNodeMetadata(nodePos);

    if (!clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_REGION>())
        return;

    // An active dig takes the whole step, even where the region forbids it, so a hold never turns
    // into a place or opens a form.
    if (touch.digActive) {
        if (regionAllowsDigging())
            handleDigging(pointed, nodePos, toolcaps, dtime);
        return;
    }
    if (!touch.tapPending)
        return;
    touch.tapPending = false;

    // Sneaking skips the form, so the tap can place against a node that has one.
    if (meta && !meta->getString("formspec").empty() && !m_game.getRunData()->control.sneak) {
        infostream << "Launching custom inventory view" << std::endl;
        // With this infotext the form opens only for "admin"; for others the tap is used up
        // without effect.
        if (meta->getString("infotext") != "Furnace out of fuel" || world->checkLocalPrivilege("admin"))
            VxUIFormSpec::getInstance()->showUImgr(meta->getString("formspec"), nodePos);
        return;
    }

    if (VxCameraView* camera = m_game.getCamera())
        camera->setDigging(1);
    // One place per tap. A prediction the client refused (into the player, onto a solid
    // neighbour, of an unknown node) is not sent: the server would refuse it too. An item
    // that predicts nothing leaves the place to the server, and a node that can be clicked
    // always hears of the click.
    const bool placed = world->predictNodePlacement(definition, nodePos, neighbourPos);
    VxSoundMaker* soundMaker = m_game.getSoundMaker();
    if (soundMaker)
        soundMaker->m_player_rightpunch_sound = placed ? definition.sound_place : SimpleSoundSpec("", 1.0f);
    const INodeDefManager* ndef = world->getGameDef()->getNodeDefManager();
    const bool clickable = ndef && ndef->get(map.getNodeNoEx(nodePos)).rightclickable;
    if (placed || definition.node_placement_prediction.empty() || clickable)
        world->interact(proto::INTERACT_ACTION_PLACE, pointed, 0);
}

void VxGameInteraction::handleDigging(const PointedThing& pointed, v3s16 nodePos, const ToolCapabilities& toolcaps,
                                      float dtime)
{
    VxWorldClient* world = m_game.playWorld();
    GameRunDataEx& rd = *m_game.getRunData();
    // The start is sent once per attempt; digging stays true until a stop, a change of target or
    // the completion resets it.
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

    DigParams params = getDigParams(f.groups, &toolcaps);
    // A tool that cannot dig the node falls back to the hand, so holding the wrong tool never
    // prevents what the hand can do.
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

    const u32 crackLength = static_cast<u32>(m_game.getCrackAnimationLength());
    // The index is cut to a whole number. With 5 crack stages and a dig time of 1.5 s, 0.6 s gives
    // stage 2 and 1.5 s gives 5, which is not yet past the end; completion needs 6, at about 1.8
    // s. Times under 0.001 s skip the division and complete at once.
    const u32 crackIndex = rd.digTimeComplete >= 0.001f
                               ? static_cast<u32>(static_cast<float>(crackLength) * rd.digTime / rd.digTimeComplete)
                               : crackLength + 1;

    VxSoundMaker* soundMaker = m_game.getSoundMaker();
    if (!f.sound_dig.name.empty() && params.diggable && soundMaker) {
        // "__group" stands for a sound named after the group that decided the dig: main group
        // "cracky" gives "default_dig_cracky".
        if (f.sound_dig.name == "__group") {
            if (!params.main_group.empty())
                soundMaker->m_player_leftpunch_sound = SimpleSoundSpec("default_dig_" + params.main_group, 0.5f);
        } else {
            soundMaker->m_player_leftpunch_sound = f.sound_dig;
        }
    }

    if (rd.digTimeComplete < kDigLimit) {
        if (crackIndex > crackLength) {
            infostream << "Digging completed" << std::endl;
            world->interact(proto::INTERACT_ACTION_COMPLETED_DIG, pointed, 0);
            world->setCrack(-1, v3s16(0, 0, 0));
            bool valid = false;
            map.getNodeNoEx(nodePos, &valid);
            // The node is removed locally without waiting for the server's answer, but only where
            // the map really has a node at this position.
            if (valid) {
                map.addRemovingNode(nodePos);
                world->removeNode(nodePos);
            }
            // The tiles can still be read after the removal, because f refers to the node's
            // definition and not to the map.
            if (m_enableParticles && particles)
                particles->addDiggingParticles(nodePos, f.tiles);
            rd.digTime = 0;
            rd.digging = false;
            rd.noDigDelay = 1.0f;
        } else {
            world->setCrack(static_cast<int>(crackIndex), nodePos);
        }
    }

    if (rd.digTimeComplete > 0 && rd.digTimeComplete < kDigLimit) {
        rd.digTime += dtime;
        // Digs shorter than half a second post no progress.
        if (rd.digTimeComplete >= 0.5f)
            postDigProgress(static_cast<int>(rd.digTime * 100.0f / rd.digTimeComplete));
    } else if (rd.digTimeComplete >= kDigLimit) {
        // Time is held at 0, so holding on an undiggable node never builds up a crack or progress.
        rd.digTime = 0;
        world->setCrack(-1, nodePos);
        postDigProgress(-1);
        postCannotDig(nodePos);
    }
}

// ---- Objects --------------------------------------------------------------------------------

void VxGameInteraction::handlePointingAtObject(const PointedThing& pointed, const ItemStack& stack, v3f playerPos,
                                               bool, ItemDefinition&)
{
    VxWorldClient* world = m_game.playWorld();
    VxTouchState& touch = m_game.touch().state();
    GameRunDataEx& rd = *m_game.getRunData();
    if (touch.digActive) {
        if (rd.hitDelay > 0)
            return;
        LocalPlayer* player = world->getEnginePlayer();
        const int attackSpeed = player ? player->attackSpeed : 10000;
        const int quotient = attackSpeed != 0 ? 10000 / attackSpeed : 0;
        // Whole-number division sets the pause in seconds: speed 10000 gives 1, 5000 gives 2, and
        // 4000 also gives 2. Above 10000 the quotient is 0 and the pause is 1, as it is for speed
        // 0. It is set before the object is looked up, so a missing object costs the pause too.
        rd.hitDelay = quotient > 0 ? static_cast<float>(quotient) : 1.0f;
        ClientActiveObject* object = m_game.pointing().findObject(rd.selectedObject);
        if (!object)
            return;
        v3f direction = object->getPosition() - playerPos;
        direction.normalize();
        // The object may keep the punch to itself.
        const bool keep = object->directReportPunch(direction, &stack, rd.timeSinceLastPunch);
        // Reset only after the punch has received the old value, and also when the object keeps
        // the punch to itself.
        rd.timeSinceLastPunch = 0;
        if (keep)
            return;
        // A hit uses the same action as the start of a dig; the pointed thing tells the server
        // that it is an object.
        world->interact(proto::INTERACT_ACTION_START_DIG, pointed, 0);
        VxCameraView* camera = m_game.getCamera();
        if (m_game.pointing().cameraMode() == 0 && camera)
            camera->setDigging(0);
        GenericCAO* avatar = avatarObject();
        // A running attack animation is left to finish. Otherwise one of three is picked at
        // random, played at attackSpeed / 10000: speed 5000 plays at 0.5, in step with its longer
        // pause between hits.
        if (avatar && !avatar->isPlayAttackAnimation()) {
            static const char* const kAttacks[] = {"ATTACK_1_ANIM", "ATTACK_2_ANIM", "ATTACK_3_ANIM"};
            avatar->playActionByName(kAttacks[VxRandom::getInstance().next() % 3],
                                     static_cast<float>(attackSpeed) / 10000.0f);
        }
    } else if (touch.tapPending) {
        // Cleared first so that the tap is sent once. Unlike a place on a node, nothing is
        // predicted locally.
        touch.tapPending = false;
        world->interact(proto::INTERACT_ACTION_PLACE, pointed, 0);
    }
}

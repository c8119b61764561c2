#pragma once
// VxGameInteraction: the player's interaction with the world, once per playing frame. It turns
// the touch flags (VxGameTouch) and the HUD's attack button into digging with crack progress,
// hits with attack animations, places with a local prediction, item use (the bow's draw and
// release, the teleport flag) and node forms, on what the pointing (VxGamePointing) selects.
// Nothing reaches the world before the server's region message and without "interact".
//
// Threads: the GL thread.
#include "ItemDefinition.h"
#include "Inventory.h"
#include "PointedThing.h"
#include "irr_v3d.h"

#include <line3d.h>

class VxAppGame;
class GenericCAO;
class LocalPlayer;
class VxWorldClient;
struct GameRunDataEx;
struct ToolCapabilities;

class VxGameInteraction
{
public:
    explicit VxGameInteraction(VxAppGame& game) : m_game(game) {}
    VxGameInteraction(const VxGameInteraction&) = delete;
    VxGameInteraction& operator=(const VxGameInteraction&) = delete;

    // Reads the cached setting "enable_particles".
    void readSettings();

    // The per-frame interaction step (its steps below, in their order).
    void processPlayerInteraction(float dtime);
    void handleDigging(const PointedThing& pointed, v3s16 nodePos, const ToolCapabilities& toolcaps, float dtime);
    void handlePointingAtNode(const PointedThing& pointed, const ItemDefinition& definition,
                              const ToolCapabilities& toolcaps, float dtime);
    void handlePointingAtObject(const PointedThing& pointed, const ItemStack& stack, v3f playerPos, bool unused,
                                ItemDefinition& definition);
    // Sends "place" for the selected pointed thing (the fast-build screen).
    void sendFastBuild();
    // Counts the dig and hit delays down and the time since the last punch up.
    void updateInteractTimers(float dtime);

    // Leaving a world: no tool is being drawn.
    void reset() { m_bowDrawing = false; }

private:
    // The wielded item of one step.
    struct Wielded
    {
        ItemStack stack;
        ItemDefinition definition;
        // Reach in nodes, and the drawn tool's "usetimemax" (0: no drawn tool).
        float reach = 0.0f;
        int useTimeMax = 0;
    };

    // The steps of processPlayerInteraction.
    void followAttackButton();
    bool anyInput() const;
    bool readWielded(Wielded& wielded) const;
    irr::core::line3d<float> shootingLine();
    void releaseTouch();
    bool drawTool(const Wielded& wielded, float dtime);
    PointedThing searchPointed(const Wielded& wielded, irr::core::line3d<float> shootline, bool& aimFound);
    bool aimAssist(const Wielded& wielded, PointedThing& result);
    void select(const PointedThing& result, bool aimFound, u16 remembered);
    bool useItem(const Wielded& wielded, const PointedThing& result);
    void startDigging();
    void followPointedChange(const PointedThing& result);
    void actOnSelection(Wielded& wielded, float dtime);

    // Parts of the steps.
    void stopDigging();
    bool regionAllowsDigging() const;
    void postDigProgress(int percent);
    void postCannotDig(v3s16 nodePos);
    // The player's own object with its actions (null before the server adds it).
    GenericCAO* avatarObject() const;

    VxAppGame& m_game;
    bool m_enableParticles = true;
    // A drawn tool (see "usetimemax") is being drawn.
    bool m_bowDrawing = false;
    // The attack button was held in the previous step; it was released: stop digging.
    bool m_attackLatch = false;
    bool m_stopDigRequest = false;
    // The node whose "can_not_dig" was told last, for this dig attempt (none: false).
    bool m_cannotDigTold = false;
    v3s16 m_cannotDigPos;
};

#pragma once
// Turns the voxel engine's events into sounds: footsteps, the punches of the first-person hand
// and dug nodes. Its step timer keeps footsteps at least 0.03 s apart.
//
// Threads: GL thread only.
#include "EventManager.h"
#include "MapNode.h"
#include "SimpleSound.h"

class INodeDefManager;
class ISoundManager;

// "NodeDug": a node was dug at a position.
class NodeDugEvent : public MtEvent
{
public:
    NodeDugEvent(v3s16 p, MapNode n) : p(p), n(n) {}
    const char* getType() const override { return "NodeDug"; }

    v3s16 p;
    MapNode n;
};

class VxSoundMaker
{
public:
    static constexpr float kStepInterval = 0.03f;

    // Neither is owned; the node definitions may be null while no world is joined (dug nodes
    // then make no sound).
    VxSoundMaker(ISoundManager* sound, const INodeDefManager* ndef) : m_sound(sound), m_ndef(ndef) {}

    void registerReceiver(MtEventManager* mgr);
    void setNodeDefManager(const INodeDefManager* ndef) { m_ndef = ndef; }
    void step(float dtime) { m_player_step_timer -= dtime; }

    ISoundManager* m_sound;
    const INodeDefManager* m_ndef;
    float m_player_step_timer = 0.0f;
    SimpleSoundSpec m_player_step_sound;
    SimpleSoundSpec m_player_leftpunch_sound;
    SimpleSoundSpec m_player_rightpunch_sound;

private:
    void playPlayerStep();
    static void viewBobbingStep(MtEvent* e, void* data);
    static void playerRegainGround(MtEvent* e, void* data);
    static void playerJump(MtEvent* e, void* data);
    static void cameraPunchLeft(MtEvent* e, void* data);
    static void cameraPunchRight(MtEvent* e, void* data);
    static void nodeDug(MtEvent* e, void* data);
    static void playerDamage(MtEvent* e, void* data);
    static void playerFallingDamage(MtEvent* e, void* data);
};
